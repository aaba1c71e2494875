/*
 * Answers width queries from one list of ranges, unpacked into a lookup table below 0x10000 and
 * searched by bisection from there on.
 */
#include "host/api/unicode_width.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace host {

namespace {

struct WidthRange {
  char32_t first, last;
  WidthClass width;
};

// Must be sorted by `first` for the bisection, and free of overlaps, as OR-ing kMark and kFormat
// in one slot would read as kWide.
constexpr WidthRange kRanges[] = {
#include "host/api/unicode_width_table.inc"
};

// The Basic Multilingual Plane looked up directly, two bits a character.
struct PlaneTable {
  // Zero bits mean kNarrow, so characters outside the ranges need no entry. 0x301 lies in byte
  // 0xC0, from bit 2.
  std::array<std::uint8_t, 0x10000 / 4> bits{};
  PlaneTable() {
    for (const WidthRange& r : kRanges)
      for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c)
        bits[c / 4] = static_cast<std::uint8_t>(bits[c / 4] | static_cast<unsigned>(r.width) << (2 * (c % 4)));
  }
};

}  // namespace

namespace detail {

const std::uint8_t* planeWidths() noexcept {
  static const PlaneTable plane;
  return plane.bits.data();
}

WidthClass widthBeyondPlane(char32_t c) noexcept {
  const auto* it = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                    [](char32_t value, const WidthRange& r) { return value < r.first; });
  if (it == std::begin(kRanges)) return WidthClass::kNarrow;
  // Only the range before can hold c; in a gap, c is past its `last` and counts as narrow.
  --it;
  return c <= it->last ? it->width : WidthClass::kNarrow;
}

}  // namespace detail

}  // namespace host
