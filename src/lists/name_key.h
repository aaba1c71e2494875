#pragma once
// The name order as one byte string per entry. Everything the panels' name
// order knows about names is here: the sort compares these keys bytewise
// and nothing else, so a change of what names sort by (wider folding,
// decoded text) is a change of this file alone.
//
// The key of a name is three parts, each closed so that no part is the
// start of a longer one: the base name folded, the extension folded, then
// the name's own bytes, which order names the folding made equal. A part's
// bytes stand as they are, a 0 byte as 0 0xFF, and 0 0 closes it; so a part
// that is the start of another sorts first, and keys compare part by part.
// Two keys are equal exactly when the names are, and a key that ends where
// another goes on sorts first.
#include <cstddef>

#include "lists/panel_line.h"

namespace lists {

// ASCII letters to lower case, every other byte as it is.
inline unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Bytes [from, from + size) of the name key of `entry` into `out`, 0 where
// the key has ended. Returns whether the key goes on after them. Costs
// the key's first from + size bytes, not the whole key.
bool nameKeyBytes(const PanelEntry& entry, std::size_t from, unsigned char* out, std::size_t size);

}  // namespace lists
