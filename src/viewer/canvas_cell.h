#pragma once
// The cell of the ANSI canvas.
#include <cstdint>

namespace viewer {

// A cell of the canvas: a code page 437 character and its attribute,
// background * 16 + foreground with backgrounds 0..15. Bit 7 (SGR 5, or a
// bright colour of 48;5;n) blinks, or is a bright background where the
// picture asks for iCE colours (Sauce::iceColours). Two bytes, as the fast
// paths write them.
struct CanvasCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const CanvasCell&, const CanvasCell&) = default;
};
static_assert(sizeof(CanvasCell) == 2);

}  // namespace viewer
