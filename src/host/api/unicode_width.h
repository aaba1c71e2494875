#pragma once
// How many screen columns a character takes, as terminals draw it.
#include <cstdint>

namespace host {

enum class WidthClass : std::uint8_t {
  kNarrow,  // one column
  kMark,    // no column: a combining mark joins the character before it
  kFormat,  // no column and nothing drawn (zero-width spaces, bidirectional controls, the BOM)
  kWide,    // two columns: East Asian wide and full-width characters
};

// Pre-condition: c is a character (not a surrogate, at most U+10FFFF).
WidthClass widthClass(char32_t c) noexcept;

}  // namespace host
