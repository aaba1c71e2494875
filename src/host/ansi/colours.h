#pragma once
// From the program's palette (16 entries in BIOS colour order, 6-bit levels)
// to SGR colour parameters in 24-bit, 256-colour or 16-colour terminals.
#include <cstdint>
#include <string>

#include "host/ansi/capabilities.h"
#include "host/api/cells.h"

namespace host::ansi {

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// 6-bit DAC level to 8-bit (0 -> 0, 42 -> 170, 63 -> 255).
Rgb8 toRgb8(Rgb6 c) noexcept;

// The nearest entry of the 6x6x6 cube (16..231) or the grey ramp (232..255);
// never 0..15, whose colours follow the user's theme.
int nearestXterm256(Rgb8 c) noexcept;

// The BIOS colour (0..15) of the standard VGA text palette nearest to `c`.
int nearestStandardColour(Rgb6 c) noexcept;
int nearestStandardColour(Rgb8 c) noexcept;

// The colour of xterm's 256-colour index `index` (0..255): 0..15 the
// standard VGA colours in ANSI order, then the 6x6x6 cube and the grey ramp.
Rgb8 xterm256Colour(int index) noexcept;

// BIOS order (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright) to ANSI
// order (bit 0 red, bit 1 green, bit 2 blue, bit 3 bright).
constexpr int biosToAnsi(int bios) noexcept { return ((bios & 1) << 2) | (bios & 2) | ((bios & 4) >> 2) | (bios & 8); }

// How a colour is expressed on the wire, resolved once per palette.
struct ColourCode {
  ColourMode mode = ColourMode::Ansi16;
  int index = 0;  // Ansi16: ANSI colour 0..15; Cube256: 16..255
  Rgb8 rgb{};     // TrueColour
  friend bool operator==(const ColourCode&, const ColourCode&) = default;
};

// The wire colour of BIOS colour `bios` under `palette`. On the Linux
// console the palette itself is loaded, so colours keep their slots.
ColourCode resolveColour(ColourMode mode, bool paletteLoaded, const Palette& palette, int bios) noexcept;

// Appends the SGR parameters for `c` as foreground or background, without
// the leading CSI or the final 'm'. `boldForBright` expresses bright
// foregrounds as SGR 1 (the Linux console) rather than 90..97.
void appendSgrColour(std::string& out, const ColourCode& c, bool background, bool boldForBright);

// Linux console: OSC P sequences loading `palette` into the console's 16
// slots (console_codes(4): ESC ] P n rr gg bb, slots in ANSI order).
std::string consolePaletteSequence(const Palette& palette);

}  // namespace host::ansi
