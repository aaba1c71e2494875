#include "frame/choice_list.h"

#include "frame/colours.h"
#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"

namespace frame {

namespace {

// The box, its frame lines included, in the dialogs' frame.
Rect boxOf(const ChoiceList& list) {
  return {list.top, list.top + static_cast<int>(list.lines.size()) + 1, (host::kColumns - list.width) / 2, list.width};
}

Rect lineOf(const Layout& layout, const ChoiceList& list, std::size_t index) {
  const Rect box = layout.inDialog(boxOf(list));
  const int row = box.top + 1 + static_cast<int>(index);
  return {row, row, box.left + 1, box.width - 2};
}

void draw(const Layout& layout, const ChoiceList& list, std::size_t bar) {
  const Rect box = layout.inDialog(boxOf(list));
  drawBox(box, role::kDialog, kPlainBox);
  putText(list.page, list.title, box.top, box.left + (box.width - static_cast<int>(list.title.size())) / 2,
          role::kPromptTitle);
  putText(list.page, list.help, box.bottom, box.left + (box.width - static_cast<int>(list.help.size())) / 2,
          role::kDialog);
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    const Rect r = lineOf(layout, list, i);
    const Colours colours = i == bar ? role::kDialogListBar : role::kDialog;
    fillArea(list.page, r.top, r.left, r.top, r.right(), colours);
    host::CellText cells = list.lines[i];
    host::cutCells(cells, r.width);
    putCellText(list.page, cells, r.top, r.left, colours);
  }
}

}  // namespace

std::optional<std::size_t> chooseFromList(const ChoiceList& list) {
  if (list.lines.empty()) return std::nullopt;
  const std::size_t count = list.lines.size();
  std::size_t bar = list.current < count ? list.current : 0;
  ShellState& st = state;
  st.drawPage = list.page;
  const Layer shown(list.page, [&](const Layout& layout) { draw(layout, list, bar); });
  shown.paint();
  for (;;) {
    getEvent({.place = Place::Panels, .wheel = Wheel::AsArrows});
    if (st.mouseButtons == 1) {
      for (std::size_t i = 0; i < count; ++i) {
        const Rect r = lineOf(layout(), list, i);
        if (st.mouseRow == r.top && st.mouseColumn >= r.left && st.mouseColumn <= r.right()) return i;
      }
      return std::nullopt;
    }
    if (st.lastKey == host::kResizeEvent) continue;
    switch (host::scanOf(static_cast<std::uint16_t>(st.lastKey))) {
      case host::scan::kEsc: return std::nullopt;
      case host::scan::kEnter: return bar;
      case host::scan::kUp: bar = (bar + count - 1) % count; break;
      case host::scan::kDown: bar = (bar + 1) % count; break;
      case host::scan::kHome:
      case host::scan::kPgUp: bar = 0; break;
      case host::scan::kEnd:
      case host::scan::kPgDn: bar = count - 1; break;
      default: continue;
    }
    shown.paint();
  }
}

}  // namespace frame
