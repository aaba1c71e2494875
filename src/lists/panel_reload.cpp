#include "lists/panel_reload.h"

#include <algorithm>

#include "frame/screen.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"

namespace lists {

PanelReload::PanelReload(int panel, bool keep)
    : panel_(panel),
      keep_(keep),
      before_{windowTop[static_cast<std::size_t>(panel)], windowCursor[static_cast<std::size_t>(panel)]} {
  if (keep_) tags_.remember(panelList(panel_));
}

PanelReload::Position PanelReload::clamped(Position before, int count, int rows) {
  if (count <= 0) return {0, 1};
  // With 20 entries in 17 rows, top 10 becomes 3 and bar 17 stays. The inner max keeps the upper
  // bound from going below 0 for short lists.
  return {std::clamp(before.top, 0, std::max(count - rows, 0)), std::clamp(before.bar, 1, std::min(rows, count))};
}

void PanelReload::settle() {
  FileList& list = panelList(panel_);
  const auto w = static_cast<std::size_t>(panel_);
  const int count = list.count();
  const Position p = keep_ ? clamped(before_, count, frame::layout().panelRows()) : Position{0, 1};
  windowCount[w] = count;
  windowTop[w] = p.top;
  windowCursor[w] = p.bar;
  if (count == 0) return;
  if (!tags_.empty()) tags_.restore(list);
  sortPanel(panel_);
}

std::string highlightedName(int panel) {
  const FileList& list = panelList(panel);
  const int index = highlightedIndex(panel);
  if (index < 0 || index >= list.count()) return {};
  return std::string(list.entries[static_cast<std::size_t>(index)].storedName());
}

void highlightNamed(int panel, std::string_view name, int rows) {
  const FileList& list = panelList(panel);
  if (name.empty()) return;
  for (int i = 0; i < list.count(); ++i) {
    if (list.entries[static_cast<std::size_t>(i)].storedName() != name) continue;
    const auto w = static_cast<std::size_t>(panel);
    const int top = std::clamp(i - (windowCursor[w] - 1), 0, std::max(list.count() - rows, 0));
    windowTop[w] = std::min(top, i);
    windowCursor[w] = i - windowTop[w] + 1;
    return;
  }
}

}  // namespace lists
