#pragma once
// The vector parts of the ANSI canvas's fast paths: the masks a window of
// the picture is looked at through, the bytes a remembered sequence is known
// by, and the cells of a run of characters. SSE2 where the machine has it,
// the same results byte by byte elsewhere.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/canvas_cell.h"

namespace viewer::canvas_simd {

// Digits and the separators ";" and ":".
inline bool isParameterByte(std::uint8_t c) { return c >= '0' && c <= ';'; }

// The ground state looks at the picture 64 bytes at a time through two
// masks of them, a bit a byte: where a run of characters ends, and where
// the parameters of a sequence do, are found by shifts of the masks, not by
// loads that wait for the place before them.
inline constexpr int kWindowBytes = 64;
// The bytes a window reads: its own, and the 16 bytes after the ESC of a
// sequence that starts at its end.
inline constexpr std::ptrdiff_t kWindowReach = kWindowBytes + 20;
// The most parameter bytes of a remembered sequence: its "[", they and its
// final byte fill the sixteen bytes it is remembered by.
inline constexpr int kRememberedParameters = 14;

struct WindowMasks {
  std::uint64_t controls;  // bytes below 0x20
  std::uint64_t others;    // bytes that are no parameter byte
};

inline WindowMasks masksOf(const std::uint8_t* p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i firstParameter = _mm_set1_epi8('0');
  const __m128i parameterSpan = _mm_set1_epi8(';' - '0');
  std::uint64_t controls = 0, parameters = 0;
  for (int i = 0; i < kWindowBytes; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Saturating subtractions: zero where the byte is at most the limit.
    const __m128i control = _mm_cmpeq_epi8(_mm_subs_epu8(v, lastControl), zero);
    const __m128i parameter = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, firstParameter), parameterSpan), zero);
    controls |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(control))} << i;
    parameters |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(parameter))} << i;
  }
  return {controls, ~parameters};
#else
  WindowMasks m{0, 0};
  for (int i = 0; i < kWindowBytes; ++i) {
    m.controls |= std::uint64_t{p[i] < 0x20} << i;
    m.others |= std::uint64_t{!isParameterByte(p[i])} << i;
  }
  return m;
#endif
}

// The bytes of a sequence after its ESC: the "[", its `count`
// (0..kRememberedParameters) parameter bytes and the final byte, zeros
// after them, as sequences are remembered by.
struct SequenceBytes {
#if defined(__SSE2__)
  __m128i bytes;
#else
  std::array<std::uint8_t, 16> bytes;
#endif
};

inline SequenceBytes sequenceBytesAt(const std::uint8_t* s, int count) {
#if defined(__SSE2__)
  alignas(16) static constexpr auto kKeep = [] {
    std::array<std::array<std::uint8_t, 16>, kRememberedParameters + 1> keep{};
    for (std::size_t n = 0; n <= kRememberedParameters; ++n)
      for (std::size_t b = 0; b < n + 2; ++b) keep[n][b] = 0xFF;
    return keep;
  }();
  const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i*>(kKeep[static_cast<std::size_t>(count)].data()));
  return {_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), keep)};
#else
  SequenceBytes b{};
  std::memcpy(b.bytes.data(), s, static_cast<std::size_t>(count) + 2);
  return b;
#endif
}

inline std::uint64_t hashOf(const SequenceBytes& b) {
#if defined(__SSE2__)
  const auto folded = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_xor_si128(b.bytes, _mm_srli_si128(b.bytes, 8))));
#else
  std::uint64_t low, high;
  std::memcpy(&low, b.bytes.data(), 8);
  std::memcpy(&high, b.bytes.data() + 8, 8);
  const std::uint64_t folded = low ^ high;
#endif
  return folded * 0x9E3779B97F4A7C15u;
}

inline bool sameBytes(const SequenceBytes& b, const std::uint8_t* stored) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(_mm_cmpeq_epi8(b.bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(stored)))) == 0xFFFF;
#else
  return std::memcmp(b.bytes.data(), stored, 16) == 0;
#endif
}

inline void storeBytes(const SequenceBytes& b, std::uint8_t* to) {
#if defined(__SSE2__)
  _mm_store_si128(reinterpret_cast<__m128i*>(to), b.bytes);
#else
  std::memcpy(to, b.bytes.data(), 16);
#endif
}

// Every rendition's attribute, looked up (the branches would be taken at
// random), in each byte of a word, as the cells are drawn.
inline constexpr auto kAttributeWords = [] {
  std::array<std::uint32_t, 4096> table{};
  for (int r = 0; r < 4096; ++r) {
    int front = r & 15;
    int back = r >> 4 & 15;
    if ((r & 0x900) == 0x100) front |= 8;  // bold, and a colour of 30-37
    if ((r & 0x200) != 0) back |= 8;       // blink
    if ((r & 0x400) != 0) std::swap(front, back);
    table[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(back << 4 | front) * 0x01010101u;
  }
  return table;
}();

// An attribute in each byte of a vector, as drawCells interleaves it.
#if defined(__SSE2__)
using AttributeBytes = __m128i;
inline AttributeBytes attributeBytes(unsigned attribute) { return _mm_set1_epi8(static_cast<char>(attribute)); }
inline AttributeBytes attributeBytesOf(unsigned rendition) {
  return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(kAttributeWords[rendition & 0xFFF])), 0);
}
#else
using AttributeBytes = unsigned;
inline AttributeBytes attributeBytes(unsigned attribute) { return attribute; }
inline AttributeBytes attributeBytesOf(unsigned rendition) { return kAttributeWords[rendition & 0xFFF] & 0xFF; }
#endif

// The cells of the n >= 1 characters at p, with 16 bytes readable from p:
// sixteen at a time, the last ones by stores that may overlap the ones
// before, none reading cells back (a read of cells just stored would wait
// for the store).
inline void drawCells(CanvasCell* to, const std::uint8_t* p, int n, AttributeBytes attributes) {
#if defined(__SSE2__)
  auto store8 = [&](CanvasCell* at, __m128i characters) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(characters, attributes));
  };
  auto store16 = [&](CanvasCell* at, const std::uint8_t* from) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    store8(at, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8), _mm_unpackhi_epi8(v, attributes));
  };
  if (n >= 16) {
    const std::uint8_t* const last = p + n - 16;
    for (; p < last; p += 16, to += 16) store16(to, p);
    store16(to + (last - p), last);
  } else if (n >= 8) {
    store8(to, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    store8(to + n - 8, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(first)), attributes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + n - 4),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(last)), attributes));
  } else {
    const auto attribute = static_cast<std::uint8_t>(_mm_cvtsi128_si32(attributes));
    for (int i = 0; i < n; ++i) to[i] = CanvasCell{p[i], attribute};
  }
#else
  for (int i = 0; i < n; ++i) to[i] = CanvasCell{p[i], static_cast<std::uint8_t>(attributes)};
#endif
}

}  // namespace viewer::canvas_simd
