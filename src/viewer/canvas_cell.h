#pragma once
// The cell of the ANSI canvas.
#include <cstdint>

namespace viewer {

// A cell of the canvas: a code page 437 character and its attribute,
// background * 16 + foreground with backgrounds 0..15 (bit 7 is a bright
// background, never blink). Two bytes, as the fast paths write them.
struct CanvasCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const CanvasCell&, const CanvasCell&) = default;
};
static_assert(sizeof(CanvasCell) == 2);

}  // namespace viewer
