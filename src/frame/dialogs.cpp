#include "frame/dialogs.h"

#include <algorithm>
#include <string>

#include "frame/input.h"
#include "frame/layers.h"
#include "frame/line_editor.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"

namespace frame {

namespace {

constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3', kTeeLeft = '\xC3', kTeeRight = '\xB4';

// The buttons of an OK/Cancel box, on the row below its nominal bottom.
constexpr std::string_view kOk = "   OK   ", kCancel = " Cancel ";
int okColumn(int left) { return left + 1; }
// Both columns serve the drawing and the click areas, so the two agree. With left 5 and width 70,
// OK covers columns 6 to 13 and Cancel 66 to 73, inside the border at 74.
int cancelColumn(int left, int width) { return left + width - 1 - static_cast<int>(kCancel.size()); }

// The message box's line of text.
constexpr int kMessageWidth = 66;

// The prompt box and its field.
constexpr int kPromptLeft = 5, kPromptWidth = 70;

void frameLine(int page, int row, int left, int width, char first, char last, Colours colours) {
  // At least two cells, because front() and back() are written below and need a place each.
  std::string line(static_cast<std::size_t>(std::max(width, 2)), kHorizontal);
  line.front() = first;
  line.back() = last;
  putText(page, line, row, left, colours);
}

// `panelFrame`: a panel's frame line only, no shadow, the interior kept.
void drawFrame(int page, const Rect& box, Colours colours, int style, bool panelFrame) {
  const int top = box.top, bottom = box.bottom, left = box.left, width = box.width;
  // The real bottom row. A prompt at top 5 has its nominal bottom at 9, the buttons on row 10 and
  // the lower border on row 11.
  const int last = bottom + (style == kOkCancelBox ? 2 : 0);
  const int right = box.right();
  if (!panelFrame) {
    paintArea(page, top + 1, left + width, last + 1, left + width, role::kShadow);
    paintArea(page, last + 1, left + 1, last + 1, left + width, role::kShadow);
    fillArea(page, top + 1, left + 1, last - 1, right - 1, colours);
  }
  frameLine(page, top, left, width, kTopLeft, kTopRight, colours);
  frameLine(page, last, left, width, kBottomLeft, kBottomRight, colours);
  const char side[1] = {kVertical};
  for (int r = top + 1; r < last; ++r) {
    putText(page, std::string_view(side, 1), r, left, colours);
    putText(page, std::string_view(side, 1), r, right, colours);
  }
  // The separators come after the side loop, as their tee characters replace the vertical bars
  // already set on these rows.
  if (style == kTitledBox) frameLine(page, top + 2, left, width, kTeeLeft, kTeeRight, role::kDialog);
  if (style == kOkCancelBox) {
    frameLine(page, top + 2, left, width, kTeeLeft, kTeeRight, role::kDialog);
    frameLine(page, bottom, left, width, kTeeLeft, kTeeRight, role::kDialog);
    putText(page, kOk, bottom + 1, okColumn(left), role::kButton);
    putText(page, kCancel, bottom + 1, cancelColumn(left, width), role::kButton);
  }
}

}  // namespace

void drawBox(const Rect& box, Colours colours, int style) { drawFrame(state.drawPage, box, colours, style, false); }

void drawPanelFrame(const Rect& box, Colours colours) { drawFrame(1, box, colours, kPlainBox, true); }

void showMessage(std::string_view text) {
  // Names in the text show with their own characters.
  host::CellText shown = host::nameCells(text, host::NameEncoding::kUtf8);
  host::truncateCells(shown, kMessageWidth);
  const Layer box(state.drawPage, [&shown](const Layout& l) {
    drawBox(l.inDialog({18, 21, 6, 68}), role::kMessageBox, kPlainBox);
    const int length = static_cast<int>(shown.size());
    putCellText(state.drawPage, shown, l.dialogRow(19), l.dialogColumn(7 + (kMessageWidth - length) / 2),
                role::kMessageBox);
    putText(state.drawPage, " Press any key to continue ", l.dialogRow(21), l.dialogColumn(26), role::kMessageBox);
  });
  box.paint();
  waitAnyKeyOrClick();
}

int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked) {
  return prompt(host::nameCells(title, host::NameEncoding::kUtf8), buffer, maxLength, top, acceptEmpty, masked);
}

int prompt(host::CellText shownTitle, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked) {
  const int buttonRow = top + 5;
  host::truncateCells(shownTitle, kPromptWidth - 2);
  const Layer box(state.drawPage, [&shownTitle, top](const Layout& l) {
    drawBox(l.inDialog({top, top + 4, kPromptLeft, kPromptWidth}), role::kDialog, kOkCancelBox);
    putCellText(state.drawPage, shownTitle, l.dialogRow(top + 1), l.dialogColumn(kPromptLeft + 1), role::kPromptTitle);
  });
  box.paint();
  const int ok = okColumn(kPromptLeft), cancel = cancelColumn(kPromptLeft, kPromptWidth);
  const ClickArea buttons[] = {
      {buttonRow, ok, ok + static_cast<int>(kOk.size()) - 1, host::scan::kEnter},
      {buttonRow, cancel, cancel + static_cast<int>(kCancel.size()) - 1, host::scan::kEsc},
  };
  const int key =
      editLine(buffer, top + 3, kPromptLeft + 1, maxLength, role::kInputField, masked, buttons, Origin::Dialog);
  // The password mode: an answer with a blank becomes an empty answer.
  // Elsewhere blanks are ordinary characters of names.
  if (acceptEmpty && buffer.find(' ') != std::string::npos) buffer.clear();
  if (key == host::scan::kEsc) return -1;
  if (buffer.empty() && !acceptEmpty) return -1;
  return 0;
}

}  // namespace frame
