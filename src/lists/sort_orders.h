#pragma once
// The panels' sort orders. Each order is a stable sort on one key with ties
// in name order; entries equal in both keep their previous order. Keys are
// the entries' real data: names ignoring case (then by bytes; the host's
// names ASCII case, archive members the case of every letter), numeric
// lengths and full timestamps.
#include <string_view>
#include <vector>

#include "lists/panel_line.h"

namespace lists {

enum SortOrder : int { kByName = 0, kByExtension = 1, kByLength = 2, kByDate = 3 };

// The extension of a name: the part after its last "."; a leading "." is
// part of the name, so ".profile" has none.
std::string_view extensionOf(std::string_view name);
// The name without its extension and the dot before it.
std::string_view baseOf(std::string_view name);
// <0, 0, >0: ASCII case folded first, then the bytes (unsigned).
int compareText(std::string_view a, std::string_view b);

// Sorts entries by `order` (stable); member paths move with their lines.
// The name order is that of lists/name_key.h: base names ignoring case
// (Folding), then extensions alike, then the names' bytes.
void sortEntries(std::vector<PanelEntry>& entries, int order);
// The same on up to `threads` threads (the calling one among them), with
// the same result for any number; the one above takes what the list's
// length is worth.
void sortEntries(std::vector<PanelEntry>& entries, int order, unsigned threads);
// Sorts panel 16 or 17 by sortOrder.
void sortPanel(int panel);

}  // namespace lists
