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

namespace detail {
// The classes of the Basic Multilingual Plane, two bits a character.
const std::uint8_t* planeWidths() noexcept;
WidthClass widthBeyondPlane(char32_t c) noexcept;
}  // namespace detail

// Pre-condition: c is a character (not a surrogate, at most U+10FFFF).
// Inline, as the viewer asks it for every character it measures.
inline WidthClass widthClass(char32_t c) noexcept {
  if (c < 0x300) return WidthClass::kNarrow;
  if (c >= 0x10000) return detail::widthBeyondPlane(c);
  static const std::uint8_t* const plane = detail::planeWidths();
  return static_cast<WidthClass>((plane[c / 4] >> (2 * (c % 4))) & 3);
}

}  // namespace host
