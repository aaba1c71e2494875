#include "viewer/text_keys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frame/choice_list.h"
#include "frame/screen.h"
#include "host/api/code_page.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

int widthOfRow(const Viewer& v, int row) { return v.rowWidth[static_cast<std::size_t>(row - 1)]; }
// An empty row has width 0; the cursor then stands in column 0, not -1.
int lastColumnOf(const Viewer& v, int row) { return std::max(widthOfRow(v, row) - 1, 0); }

std::uint8_t blankAttribute() { return static_cast<std::uint8_t>(colours.textBackground * 16); }

// Expands line `line` of the block onto screen index s and draws it.
void drawLineAt(Viewer& v, std::int64_t line, int s) {
  ShownLine shown;
  showLine(v, line, shown);
  drawTextLine(v, shown, s);
}

PageCursor cursorOf(Viewer& v) { return {v.cursorRow, v.cursorColumn, shownLines(v), 0}; }

int textRight(Viewer& v) {
  return cursorRight(cursorOf(v), [&](int row) { return lastColumnOf(v, row); });
}

int textLeft(Viewer& v) {
  return cursorLeft(cursorOf(v), [&](int row) { return lastColumnOf(v, row); });
}

BlockPlace placeOf(Viewer& v) { return {v.currentBlock, v.topLine, v.lineCount, v.lastBlock, pageLines(v)}; }

int readNext(Viewer& v) { return advanceBlock(v, LoadReason::Move); }

int readPrevious(Viewer& v) {
  --v.currentBlock;
  return loadBlock(v, v.currentBlock, LoadReason::Move);
}

void scroll(Viewer& v, bool up) {
  const auto widths = v.rowWidth.begin();
  const int last = pageLines(v) - 1;
  if (up) {
    frame::scrollWindowUp(kPage, 1, 0, last + 1, v.page.columns - 1, 1, blankAttribute());
    std::copy(widths + 1, v.rowWidth.end(), widths);
    drawLineAt(v, v.topLine + last, last);
  } else {
    frame::scrollWindowDown(kPage, 1, 0, last + 1, v.page.columns - 1, 1, blankAttribute());
    std::copy_backward(widths, v.rowWidth.end() - 1, v.rowWidth.end());
    drawLineAt(v, v.topLine, 0);
  }
}

const BlockRows kTextRows{placeOf, cursorOf, lastColumnOf, readNext, readPrevious, scroll, drawTextPage};

int textHome(Viewer& v) {
  v.cursorRow = 1;
  v.cursorColumn = 0;
  if (v.currentBlock == 0 && v.topLine == 0) return 0;
  if (v.currentBlock != 0) {
    v.currentBlock = 0;
    if (loadBlock(v, 0, LoadReason::Move) != 0) return -1;
  }
  v.topLine = 0;
  drawTextPage(v);
  return 0;
}

int textEnd(Viewer& v) {
  if (!(v.currentBlock == v.lastBlock && v.topLine >= lastTextPage(v))) {
    if (v.lastBlock >= 0) {
      if (v.lastBlock != v.currentBlock) {
        v.currentBlock = v.lastBlock;
        if (loadBlock(v, v.currentBlock, LoadReason::End) != 0) return -1;
      }
    } else if (farAhead(v)) {
      const BlockGoal toTheEnd = [](std::int64_t, std::int64_t, std::int64_t) { return false; };
      v.currentBlock = reachBlock(v, toTheEnd, LoadReason::End);
      if (v.currentBlock < 0) return -1;
    } else {
      // The furthest block read so far is the nearest start.
      if (v.currentBlock != v.furthestBlock) {
        v.currentBlock = v.furthestBlock;
        if (loadBlock(v, v.currentBlock, LoadReason::End) != 0) return -1;
      }
      while (v.currentBlock != v.lastBlock)
        if (advanceBlock(v, LoadReason::End) != 0) return -1;
    }
    v.topLine = lastTextPage(v);
    drawTextPage(v);
  }
  v.cursorRow = std::max(shownLines(v), 1);
  v.cursorColumn = lastColumnOf(v, v.cursorRow);
  return 0;
}

}  // namespace

const MovementKeys kTextMovement = blockMovement<kTextRows>(textRight, textLeft, textHome, textEnd);

namespace {

// The decodings U offers, in its list's order: code page 437, UTF-8, then
// the other code pages.
std::vector<Decoding> decodings() {
  std::vector<Decoding> out = {Decoding::Cp437, Decoding::Utf8};
  for (const host::CodePage page : host::kCodePages)
    if (page != host::CodePage::kCp437) out.push_back(decodingOf(page));
  return out;
}

}  // namespace

std::optional<Decoding> chooseDecoding(Decoding current) {
  const std::vector<Decoding> all = decodings();
  frame::ChoiceList list;
  list.page = kPage;
  list.top = 5;
  list.width = 40;
  list.title = " Read the text as ";
  list.help = " Enter chooses, Esc leaves ";
  for (const Decoding d : all) {
    if (d == current) list.current = list.lines.size();
    const std::optional<host::CodePage> page = codePageOf(d);
    std::string line = " ";
    line += d == Decoding::Cp437  ? host::codePageName(host::CodePage::kCp437)
            : d == Decoding::Utf8 ? std::string_view("UTF-8")
                                  : host::codePageName(*page);
    line.resize(9, ' ');
    line += d == Decoding::Cp437  ? host::codePageDescription(host::CodePage::kCp437)
            : d == Decoding::Utf8 ? std::string_view("Unicode")
                                  : host::codePageDescription(*page);
    list.lines.push_back(host::cp437Cells(line));
  }
  const std::optional<std::size_t> at = frame::chooseFromList(list);
  if (!at) return std::nullopt;
  return all[*at];
}

int switchDecoding(Viewer& v) {
  if (v.altPending || v.viewMode != ViewMode::Text) return 0;
  if (ensureCurrentBlock(v, LoadReason::Command) != 0) return -1;
  TextAnchor anchor = anchorOf(v);
  anchor.cursorColumn = 0;
  anchor.found = -1;
  const std::optional<Decoding> chosen = chooseDecoding(v.decoding);
  if (!chosen || *chosen == v.decoding) {
    drawTextPage(v);
    return 0;
  }
  v.decoding = *chosen;
  // The lines are others now: the tables are made again from the start, up
  // to the block that holds the top line's first byte.
  resetTextPlace(v);
  if (placeText(v, anchor, LoadReason::Command) != 0) return -1;
  drawTextPage(v);
  return 0;
}

}  // namespace viewer
