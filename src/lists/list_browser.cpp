#include "lists/list_browser.h"

#include <algorithm>
#include <cstdint>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/browse_state.h"
#include "lists/menu_texts.h"
#include "lists/window_positions.h"

namespace lists {

namespace {

constexpr int kPage = 1;
constexpr char kUpArrow = 0x18, kDownArrow = 0x19, kTrack = static_cast<char>(0xB0), kThumb = 0x09;

namespace scan = host::scan;
using frame::window::kArchivePanel;
using frame::window::kDirectoryPanel;

// Window numbers are ints but index the per-window arrays, so this cast keeps signed-to-unsigned
// conversions in one place.
std::size_t at(int w) { return static_cast<std::size_t>(w); }

}  // namespace

// ---- drawing --------------------------------------------------------------

void BrowseState::drawRecord(int index, int row, bool highlighted) const {
  host::CellText cells = (*records)(index);
  host::fitCells(cells, area.width);
  frame::putCellText(kPage, cells, row, area.left, highlighted ? barColours : normal);
}

RecordSource textRecords(std::function<std::string_view(int index)> texts) {
  return [texts = std::move(texts)](int index) { return host::cp437Cells(texts(index)); };
}

// top counts entries from 0 and bar counts rows from 1, hence the - 1: with top 10 and bar 3 the
// bar is on entry 12, in the area's third row.
void BrowseState::drawBarEntry(bool highlighted) const { drawRecord(top + bar - 1, area.top + bar - 1, highlighted); }

void BrowseState::drawList() const {
  if (isDialogList()) frame::fillArea(kPage, area.top, area.left, area.bottom, area.right(), frame::role::kDialogList);
  // An empty list still draws record 0, which lets the source supply a line such as a panel's
  // placeholder.
  const int limit = std::max(count, 1);
  for (int r = 0; r < height && top + r < limit; ++r) drawRecord(top + r, area.top + r, false);
  drawBarEntry(true);
}

void BrowseState::drawTrack() const {
  const int c = area.right() + 1;
  // The view is given length 1 explicitly because a lone char has no terminator to stop at.
  frame::putText(kPage, std::string_view(&kUpArrow, 1), area.top, c, frame::role::kScrollBar);
  for (int r = area.top + 1; r < area.bottom; ++r)
    frame::putText(kPage, std::string_view(&kTrack, 1), r, c, frame::role::kScrollBar);
  frame::putText(kPage, std::string_view(&kDownArrow, 1), area.bottom, c, frame::role::kScrollBar);
}

void BrowseState::drawThumb() {
  // With fewer than three rows there is no track left between the two arrows for a thumb to stand
  // on.
  if (!hasScrollBar() || height < 3) return;
  // The row is remembered for eraseThumb and for scrollBarClick, which compares clicks with it.
  thumbRow = area.top + 1 + thumbOffset(top, bar, count, height);
  frame::putText(kPage, std::string_view(&kThumb, 1), thumbRow, area.right() + 1, frame::role::kScrollBar);
}

void BrowseState::eraseThumb() {
  // A negative row means that no thumb is on screen, so a second erase, as after selectRow, does
  // nothing.
  if (thumbRow < 0) return;
  frame::putText(kPage, std::string_view(&kTrack, 1), thumbRow, area.right() + 1, frame::role::kScrollBar);
  thumbRow = -1;
}

void BrowseState::selectRow(int row) {
  drawBarEntry(false);
  eraseThumb();
  bar = row;
  windowCursor[at(window)] = bar;
  if (isPanel()) drawPositionIndicator(frame::layout(), window);
}

// Scales the 1-based entry number to the height - 2 track rows. Both ends are set apart, so the
// thumb touches an end of the track for the first and last entry. Example: top 10, bar 5, count
// 100, height 17 gives (15 * 15 - 7) / 100 = 2, within 0 to 14.
int thumbOffset(int top, int bar, int count, int height) {
  const long long h2 = height - 2;
  long long k;
  if (top == 0 && bar == 1) {
    k = 0;
  } else if (top + bar == count) {
    k = h2 - 1;
  } else {
    k = count > 0 ? ((static_cast<long long>(top) + bar) * h2 - h2 / 2) / count : 0;
  }
  return static_cast<int>(std::clamp(k, 0LL, std::max(h2 - 1, 0LL)));
}

void drawPositionIndicator(const frame::Layout& layout, int panel) {
  if (panel != kDirectoryPanel && panel != kArchivePanel) return;
  const int n = windowCount[at(panel)];
  if (n < 1) return;
  // The field drawn: "[0000]" and, left of it, the first five columns of
  // the column heads, which a number of more than four digits grows into.
  // All of it is drawn every time, so that a shorter number leaves no digit
  // of a longer one behind.
  constexpr std::size_t kHeads = 5;
  std::string field = std::string(kColumnHeads.substr(0, kHeads)) + "[0000]";
  std::string number = std::to_string(static_cast<long long>(highlightedIndex(panel)) + 1);
  if (number.size() > field.size() - 1) number.erase(0, number.size() - (field.size() - 1));
  field.replace(field.size() - 1 - number.size(), number.size(), number);
  frame::putText(kPage, field, frame::Layout::kHeadsRow, layout.panel(panel).lineLeft(), frame::role::kPanelFrame);
}

void drawPathLine(const frame::Layout& layout, int panel) {
  const int row = layout.pathRow, columns = layout.page.columns;
  frame::fillArea(kPage, row, 0, row, layout.lastColumn(), frame::role::kPathLine);
  // The room for the path: its limits at 80 columns, widened with the row.
  const auto room = [columns](int at80) { return columns - host::kColumns + at80; };
  host::CellText text = host::cp437Cells("Path => ");
  const PanelEntry* highlighted = windowCount[at(panel)] > 0 ? highlightedEntry(panel) : nullptr;
  if (highlighted != nullptr) {
    const PanelEntry& e = *highlighted;
    if (panel == kDirectoryPanel) {
      const std::string& dir = frame::state.currentDir;
      host::append(text, host::shortenPath(shownName(dir), room(58), room(55)));
      if (dir != "/") text.push_back(host::Cell{'/'});
      host::append(text, shownName(e.name()));
    } else {
      const host::CellText member = shownName(e.path());
      host::CellText shown = host::shortenPath(member, room(70), room(67));
      // A tail from exactly length - 67 would end past the last column: one "/" later keeps it on the row.
      if (static_cast<int>(text.size() + shown.size()) > room(79))
        shown = host::shortenPath(member, room(71), room(66));
      host::append(text, shown);
    }
  }
  // The row ends at its last column, or before the help key's name.
  const bool help = layout.pathHelpColumn >= 0;
  host::truncateCells(text, help ? layout.pathHelpColumn - 2 : room(79));
  frame::putCellText(kPage, text, row, 1, frame::role::kPathLine);
  if (help) frame::putText(kPage, frame::kPathHelpText, row, layout.pathHelpColumn, frame::role::kPathLine);
}

// ---- the browser ------------------------------------------------------------

namespace {

void writeBack(const BrowseState& s) {
  windowTop[at(s.window)] = s.top;
  windowCursor[at(s.window)] = s.bar;
}

void redrawAfterMove(BrowseState& s) {
  writeBack(s);
  if (s.isPanel()) drawPositionIndicator(frame::layout(), s.window);
}

void downMove(BrowseState& s) {
  const int n = s.count, h = s.height;
  // At the bottom row with more entries below, the screen is scrolled by one and the bar keeps its
  // row. The row uncovered is blank until browse draws the bar there. The old bar must already be
  // in normal colours, or its highlight would scroll along with the text.
  if (s.bar == h && h < n && s.top + h < n) {
    frame::scrollWindowUp(kPage, s.area.top, s.area.left, s.area.bottom, s.area.right(), 1, frame::attr(s.normal));
    ++s.top;
  }
  if (s.bar < h && n - s.top > s.bar) {
    ++s.bar;
  } else if (s.isMenu()) {
    // A menu wraps from its last item to the first; other lists stay where they are.
    s.bar = 1;
  }
  redrawAfterMove(s);
}

void upMove(BrowseState& s) {
  const int n = s.count, h = s.height;
  if (s.bar == 1 && h < n && s.top > 0) {
    frame::scrollWindowDown(kPage, s.area.top, s.area.left, s.area.bottom, s.area.right(), 1, frame::attr(s.normal));
    --s.top;
  } else if (s.bar > 1) {
    --s.bar;
  } else if (s.isMenu()) {
    s.bar = std::max(n, 1);
  }
  redrawAfterMove(s);
}

// The page moves; true when anything changed.
bool pageMove(BrowseState& s, int key) {
  const int n = s.count, h = s.height;
  const int oldTop = s.top, oldBar = s.bar;
  switch (key) {
    case scan::kPgDn:
      if (s.bar < h && n > 0) {
        s.bar = std::min(h, n);
      } else if (n - h > s.top) {
        s.top = std::min(s.top + h, n - h);
      }
      break;
    case scan::kPgUp:
      if (s.bar > 1) {
        s.bar = 1;
      } else if (s.top > 0) {
        s.top = std::max(s.top - h, 0);
      }
      break;
    case scan::kHome:
      if (!(s.top == 0 && s.bar <= 1)) s.top = 0, s.bar = 1;
      break;
    case scan::kEnd:
      if ((s.bar < h && n > 0) || n - h > s.top) {
        s.bar = std::min(h, n);
        s.top = std::max(n - h, 0);
      }
      break;
    default: break;
  }
  // A bar below the last entry of a short list never stays there.
  if (n > 0) s.bar = std::clamp(s.bar, 1, std::max(1, std::min(h, n - s.top)));
  return s.top != oldTop || s.bar != oldBar;
}

void tagKey(BrowseState& s, int key) {
  PanelEntry& e = s.panel->entries[static_cast<std::size_t>(s.top + s.bar - 1)];
  if (key == scan::kT && !e.tagged()) {
    e.setTagged(true);
    ++s.panel->tagCount;
  } else if (key == scan::kU && e.tagged()) {
    e.setTagged(false);
    --s.panel->tagCount;
  }
  s.drawBarEntry(false);
  downMove(s);
  frame::putText(kPage, counterTagsText(s.panel->tagCount), s.area.bottom + 1,
                 s.area.left + s.area.width - kCounterTagsWidth, frame::role::kPanelFrame);
}

// A switch the archive type does not offer (-1) stays hidden: its key must
// not bring it back as "off" and then "ON" for a type that cannot use it.
void toggle(int& option) {
  if (option != -1) option = option == 0 ? 1 : 0;
}

// True when the key makes the browser return.
bool act(BrowseState& s, int key) {
  frame::ShellState& st = frame::state;
  const int w = s.window;
  switch (key) {
    case scan::kPgDn:
    case scan::kPgUp:
    case scan::kHome:
    case scan::kEnd:
      if (pageMove(s, key)) {
        redrawAfterMove(s);
        s.drawList();
      }
      return false;
    case scan::kDown:
      if (s.isDirectoryButton()) return true;
      downMove(s);
      return false;
    case scan::kUp:
      if (s.isDirectoryButton()) return true;
      upMove(s);
      return false;
    case scan::kTab:
      if (!s.isPanel()) return false;  // Tab switches panels as Left and Right do
      [[fallthrough]];
    case scan::kLeft:
    case scan::kRight:
      if (s.isMenu()) {
        const int menus = static_cast<int>(frame::kMenus.size());
        st.currentWindow = key == scan::kLeft ? (w + menus - 1) % menus : (w + 1) % menus;
      } else if (s.isPanel()) {
        writeBack(s);
        const int other = w == kDirectoryPanel ? kArchivePanel : kDirectoryPanel;
        st.focusedPanel = other;
        st.currentWindow = other;
      }
      return true;
    case scan::kT:
    case scan::kU:
      if (s.isPanel() && s.count > 0 && s.panel != nullptr && s.panel->count() >= s.count) tagKey(s, key);
      return false;
    case scan::kD: toggle(st.optDirectory); return true;
    case scan::kR: toggle(st.optRecursion); return true;
    case scan::kP: toggle(st.optPassword); return true;
    case scan::kA: toggle(st.optAuthenticity); return true;
    case scan::kV:
    case scan::kF1:
    case scan::kF9: return s.isPanel();
    case scan::kCtrlPgDn:
    case scan::kCtrlPgUp: return w == kArchivePanel;
    case scan::kC: return s.window == kArchivePanel;  // the archive's code page
    case scan::kF10:
    case scan::kEnter:
    case scan::kEsc: return true;
    default: return false;
  }
}

void browse(BrowseState& s) {
  frame::ShellState& st = frame::state;
  const int w = s.window;
  s.area = frame::layout().rectFrom(s.origin, s.place);
  s.count = std::max(windowCount[at(w)], 0);
  s.height = s.area.height();
  s.top = std::max(windowTop[at(w)], 0);
  s.bar = windowCursor[at(w)];
  // Positions that no longer fit the list (its owner replaced it) are pulled in.
  if (s.count == 0) {
    s.top = 0, s.bar = 1;
  } else {
    s.top = std::min(s.top, s.count - 1);
    s.bar = std::clamp(s.bar, 1, std::max(1, std::min(s.height, s.count - s.top)));
  }
  writeBack(s);

  s.drawList();
  if (s.mode == BrowseMode::Shown) {
    if (s.hasScrollBar()) {
      s.drawTrack();
      s.drawThumb();
    }
    return;
  }
  if (s.mode == BrowseMode::DrawOnly || s.mode == BrowseMode::DrawWithTrack) {
    if (s.mode == BrowseMode::DrawWithTrack) s.drawTrack();
    s.drawBarEntry(false);
    return;
  }
  st.currentWindow = w;
  if (s.hasScrollBar()) s.drawTrack();

  int describedPlace = -1;
  // The panels and menus take Alt as the menu bar's key; the dialogs do not.
  frame::EventOptions wait{.place = s.isPanel() || s.isMenu() ? frame::Place::Panels : frame::Place::Dialog,
                           .wheel = s.takesWheel() ? frame::Wheel::AsArrows : frame::Wheel::Ignored,
                           .reportsFileChanges = s.isPanel()};
  for (;;) {
    if (s.isPanel()) drawPathLine(frame::layout(), w);
    if (s.isMenu() && s.bar - 1 != describedPlace) {
      describedPlace = s.bar - 1;
      drawMenuDescription(frame::layout(), lists::shownItem(st.archiveType, frame::window::menuIn(w), describedPlace));
    }
    s.drawThumb();
    frame::showMouse();
    const frame::Delivered got = frame::getEvent(wait);
    frame::hideMouse();
    writeBack(s);

    wait.heldClick = 0;
    if (st.lastKey == host::kFilesChangedEvent) return;  // the panels' caller reads them again
    if (st.lastKey == host::kResizeEvent) {
      if (s.isPanel()) return;  // the caller lays the panels out again
      // The layers under it are drawn again: the list follows them.
      s.area = frame::layout().rectFrom(s.origin, s.place);
      s.thumbRow = -1;
      s.drawList();
      if (s.hasScrollBar()) s.drawTrack();
      describedPlace = -1;
      continue;
    }
    if (st.mouseButtons == 1) {
      translateClick(frame::layout(), s);
      if (st.lastKey == host::kAltEvent || s.requestedField != kNoField) return;
      wait.heldClick = st.lastKey;  // a held button repeats the key it stands for
    } else if (st.lastKey == host::kAltEvent) {
      // An open menu drops a chord; Alt alone closes it. In a panel the
      // chord's letter opens its menu, anything else the Extract menu; so
      // does the letter of an Alt press that opened the bar itself and is
      // still held (a polled console).
      const std::optional<frame::Menu> lettered = got.altChord ? frame::menuOfLetter(got.character) : std::nullopt;
      const bool gesture = got.sameHold && lettered;
      if (s.isMenu() && got.altChord && !gesture) continue;
      st.currentWindow =
          s.isMenu() && !gesture ? st.focusedPanel : frame::window::ofMenu(lettered.value_or(frame::Menu::kExtract));
      return;
    } else {
      st.lastKey /= 256;
      // Esc alone in a panel stands for the Alt key, which many terminals do not report.
      if (s.isPanel() && st.lastKey == scan::kEsc) {
        st.lastKey = host::kAltEvent;
        st.currentWindow = frame::window::ofMenu(frame::Menu::kExtract);
        return;
      }
    }

    s.eraseThumb();
    s.drawBarEntry(false);
    const bool leave = act(s, st.lastKey);
    // A notch of the wheel in a list is the arrow key three times (once in a menu).
    for (int i = 1; got.wheel && !s.isMenu() && i < frame::kWheelLines; ++i) {
      s.drawBarEntry(false);
      act(s, st.lastKey);
    }
    if (st.currentWindow != w) return;  // another panel or menu takes over
    s.drawThumb();
    s.drawBarEntry(true);
    writeBack(s);
    if (leave) return;
  }
}

}  // namespace

int browseList(int window, const RecordSource& records, const frame::Rect& area, frame::Colours normal,
               frame::Colours bar, BrowseMode mode, SelectionDialog dialog) {
  BrowseState s;
  s.window = window;
  s.mode = mode;
  s.dialog = dialog;
  s.records = &records;
  s.place = area;
  s.origin = dialog == SelectionDialog::None ? frame::Origin::Page : frame::Origin::Dialog;
  s.normal = normal, s.barColours = bar;
  if (s.isPanel()) s.panel = &panelList(s.window);
  browse(s);
  return s.requestedField;
}

int browseList(int window, FileList& list, const frame::Rect& area, frame::Colours normal, frame::Colours bar,
               BrowseMode mode) {
  const RecordSource records = [&list, width = area.width](int index) { return list.lineAt(index, width).cells; };
  BrowseState s;
  s.window = window;
  s.mode = mode;
  s.records = &records;
  s.panel = &list;
  s.place = area;
  s.normal = normal, s.barColours = bar;
  browse(s);
  return s.requestedField;
}

}  // namespace lists
