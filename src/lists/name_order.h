#pragma once
// The panels' name order, computed: the order of the entries' name keys
// (lists/name_key.h), entries with equal names in their previous order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lists/panel_line.h"

namespace lists {

// The entries' indices in name order, sorted on up to `threads` threads
// (the calling one among them); the result is the same for any number.
std::vector<std::uint32_t> nameOrder(const std::vector<PanelEntry>& entries, unsigned threads);
// The threads worth starting to sort `count` entries: 1 for a short list.
unsigned sortThreads(std::size_t count);

}  // namespace lists
