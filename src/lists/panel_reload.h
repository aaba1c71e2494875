#pragma once
// A panel's tags and scroll position carried across the replacement of its
// list, for both panels' loaders.
#include <string>
#include <string_view>

#include "lists/tag_memory.h"

namespace lists {

class PanelReload {
 public:
  // Remembers the tagged entries of panel window `panel` (16 or 17) and its
  // top and bar. Without `keep` (a fresh load) nothing is remembered.
  PanelReload(int panel, bool keep);

  // Pre-condition: the panel's list was replaced, its entries untagged and
  // its length total summed. Sets the window's count; puts top and bar
  // where they were, pulled in so that no row past the end shows and the
  // bar stays on an entry (a fresh load, or an empty list: the first line);
  // tags the entries that match remembered ones; sorts the list in the
  // current order.
  void settle();

  // Top and bar (1-based) for a list of `count` entries shown in `rows`
  // rows, from the top and bar before: the top never past the last full
  // page, the bar never past the last entry.
  struct Position {
    int top, bar;
    friend bool operator==(const Position&, const Position&) = default;
  };
  static Position clamped(Position before, int count, int rows);

 private:
  int panel_;
  bool keep_;
  Position before_;
  TagMemory tags_;
};

// The stored name of the entry under panel window `panel`'s bar; empty for
// an empty panel.
std::string highlightedName(int panel);
// Puts panel `panel`'s bar on its entry stored as `name`, when there is
// one, on the row it stands on where the list allows; in a window of `rows` rows.
void highlightNamed(int panel, std::string_view name, int rows);

}  // namespace lists
