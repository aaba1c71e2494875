/*
 * Translates palette entries into colours a terminal understands and writes them as escape
 * parameters. resolveColour picks the form for the terminal's mode, searching for the nearest
 * fixed colour where exact values cannot be sent, and appendSgrColour turns the result into text.
 * Where the terminal's own palette can be replaced, consolePaletteSequence loads it and
 * resolveColour then keeps slot numbers. The functions hold no state.
 */
#include "host/ansi/colours.h"

#include <array>
#include <climits>
#include <cstdlib>

namespace host::ansi {
namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The standard VGA text palette in 6-bit levels, BIOS order.
// clang-format off
constexpr std::array<Rgb6, 16> kStandard = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63},
}};
// clang-format on

int square(int v) { return v * v; }

// The result is a squared distance, good only for comparison. Its maximum, 9 * 255 * 255 = 585225,
// fits an int.
int distance(Rgb8 a, Rgb8 b) {
  // Weighted for the eye's sensitivity (a cheap stand-in for a perceptual metric).
  return 3 * square(a.red - b.red) + 4 * square(a.green - b.green) + 2 * square(a.blue - b.blue);
}

// The strict comparison keeps the lower level on a tie: 115 is 20 away from both 95 and 135 and
// gives index 1, level 95.
int nearestLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - v) <
        std::abs(kCubeLevels[static_cast<std::size_t>(best)] - v)) {
      best = i;
    }
  }
  return best;
}

void appendNumber(std::string& out, int v) { out += std::to_string(v); }

const char kHex[] = "0123456789abcdef";

}  // namespace

Rgb8 toRgb8(Rgb6 c) noexcept {
  // Bits above the sixth are dropped, and adding 31 rounds to nearest: 32 becomes 8191 / 63 = 130,
  // where plain truncation would give 129.
  auto level = [](std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); };
  return {level(c.red), level(c.green), level(c.blue)};
}

// The distance is a sum of per-channel terms, so picking the nearest level for each channel gives
// the best cube entry without trying all 216. The greys are then compared with it: (85, 85, 85)
// finds cube entry 59 at distance 900, but grey 88 at distance 81, and returns 240.
int nearestXterm256(Rgb8 c) noexcept {
  const int r = nearestLevel(c.red), g = nearestLevel(c.green), b = nearestLevel(c.blue);
  const Rgb8 cube{static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(r)]),
                  static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(g)]),
                  static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(b)])};
  int best = 16 + 36 * r + 6 * g + b;
  int bestDistance = distance(c, cube);
  for (int i = 0; i < 24; ++i) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * i);
    const int d = distance(c, Rgb8{level, level, level});
    // On a tie the cube entry, or the darker grey, stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = 232 + i;
    }
  }
  return best;
}

int nearestStandardColour(Rgb6 c) noexcept { return nearestStandardColour(toRgb8(c)); }

int nearestStandardColour(Rgb8 c) noexcept {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const int d = distance(c, toRgb8(kStandard[static_cast<std::size_t>(i)]));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

Rgb8 xterm256Colour(int index) noexcept {
  index &= 255;
  // The table is in BIOS order, so the ANSI index is converted first: index 1 reads entry 4, red.
  if (index < 16) return toRgb8(kStandard[static_cast<std::size_t>(biosToAnsi(index))]);
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  const int cube = index - 16;
  auto level = [](int i) { return static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i)]); };
  // The offset is a three-digit number in base 6, red first: index 208 gives 192, digits 5, 2, 0,
  // so (255, 135, 0).
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

ColourCode resolveColour(ColourMode mode, bool paletteLoaded, const Palette& palette, int bios) noexcept {
  const Rgb6 entry = palette[static_cast<std::size_t>(bios & 15)];
  ColourCode code;
  code.mode = mode;
  switch (mode) {
    case ColourMode::TrueColour: code.rgb = toRgb8(entry); break;
    case ColourMode::Cube256: code.index = nearestXterm256(toRgb8(entry)); break;
    // Without a loaded palette the slot number says nothing about the colour shown, so the entry's
    // value is matched instead: dark grey (21, 21, 21) in slot 2 becomes ANSI 8. With the palette
    // loaded, slot 2 stays 2.
    case ColourMode::Ansi16: code.index = biosToAnsi(paletteLoaded ? (bios & 15) : nearestStandardColour(entry)); break;
  }
  return code;
}

void appendSgrColour(std::string& out, const ColourCode& c, bool background, bool boldForBright) {
  switch (c.mode) {
    case ColourMode::TrueColour:
      out += background ? "48;2;" : "38;2;";
      appendNumber(out, c.rgb.red);
      out += ';';
      appendNumber(out, c.rgb.green);
      out += ';';
      appendNumber(out, c.rgb.blue);
      return;
    case ColourMode::Cube256:
      out += background ? "48;5;" : "38;5;";
      appendNumber(out, c.index);
      return;
    case ColourMode::Ansi16: {
      const bool bright = (c.index & 8) != 0;
      const int base = c.index & 7;
      if (boldForBright) {
        appendNumber(out, (background ? 40 : 30) + base);
        // A normal foreground sends 22 to end the bold a bright one may have left on: colour 9
        // gives "31;1", colour 1 "31;22". A bright background falls back to its base colour in
        // this form.
        if (!background) out += bright ? ";1" : ";22";
      } else {
        // Colour 9 gives 91 as foreground and 101 as background.
        appendNumber(out, (background ? (bright ? 100 : 40) : (bright ? 90 : 30)) + base);
      }
      return;
    }
  }
}

std::string consolePaletteSequence(const Palette& palette) {
  std::string out;
  for (int ansi = 0; ansi < 16; ++ansi) {
    const int bios = biosToAnsi(ansi);  // the mapping is its own inverse
    const Rgb8 c = toRgb8(palette[static_cast<std::size_t>(bios)]);
    // Each sequence has a fixed length of seven hex digits after the P, so no terminator follows.
    // An entry of (42, 0, 0) in BIOS slot 4 is sent as slot 1 with aa0000.
    out += "\x1b]P";
    out += kHex[ansi];
    for (std::uint8_t v : {c.red, c.green, c.blue}) {
      out += kHex[v >> 4];
      out += kHex[v & 15];
    }
  }
  return out;
}

}  // namespace host::ansi
