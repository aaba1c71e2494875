#include "viewer/display_lines.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/utf8_text.h"

namespace viewer {

std::int64_t measureLine(const std::uint8_t* p, std::int64_t available, int width) {
  const std::int64_t avail = std::min(available, kMaxLineBytes);
  int col = 0;
  std::int64_t i = 0;
  for (;;) {
    if (i >= avail) return avail - 1;
    const std::uint8_t b = p[i];
    if (col >= width - 1 && b != kBackspace && b != kReturn) return i;
    const std::int64_t last = lineStep(p, avail, i, col, true, width);
    if (last >= 0) return last;
  }
}

int expandLine(const std::uint8_t* source, std::int64_t limit, char* target, bool blankNul, int width) {
  const int room = lineRoom(width);
  int col = 0;
  bool output = false;
  auto put = [&](char c) {
    if (col < room) target[col] = c;
    ++col;
    output = true;
  };
  for (std::int64_t n = 0; n < limit && col < room; ++n) {
    const std::uint8_t b = source[n];
    if (b == kReturn) {
      if (n + 1 < limit && source[n + 1] == kFormFeed) continue;
      break;
    }
    if (b == kLineFeed) break;
    if (b == kTab) {
      do put(' ');
      while (col % 8 != 0 && col < room);
    } else if (b == kBackspace) {
      if (col > 0)
        --col;
      else
        put(static_cast<char>(b));
    } else if (b == 0) {
      put(blankNul ? ' ' : '\0');
    } else {
      put(static_cast<char>(b));
    }
  }
  if (!output && blankNul) put(' ');
  return std::min(col, room);
}

namespace {

// Bit i is set where p[i] <= 13, for the n (<= 64) bytes at p.
std::uint64_t controlMask(const std::uint8_t* p, std::int64_t n) {
#if defined(__SSE2__)
  if (n == 64) {
    const __m128i limit = _mm_set1_epi8(13);
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, limit), x)));
      mask |= static_cast<std::uint64_t>(bits) << (16 * k);
    }
    return mask;
  }
#endif
  std::uint64_t mask = 0;
  for (std::int64_t i = 0; i < n; ++i)
    if (p[i] <= 13) mask |= std::uint64_t{1} << i;
  return mask;
}

// Whether any of the n bytes at p is past ASCII.
bool anyHigh(const std::uint8_t* p, std::int64_t n) {
  std::int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16)
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0) return true;
#endif
  for (; i < n; ++i)
    if (p[i] >= 0x80) return true;
  return false;
}

}  // namespace

std::int64_t measureLineAs(Decoding decoding, const std::uint8_t* p, std::int64_t available, int width) {
  return byCharacters(decoding) ? measureLineUtf8(p, available, width, decoding) : measureLine(p, available, width);
}

void indexLines(const std::uint8_t* data, std::int64_t available, std::vector<std::uint32_t>& starts, Decoding decoding,
                int width) {
  const bool characters = byCharacters(decoding), utf8 = decoding == Decoding::Utf8;
  starts.clear();
  starts.push_back(0);
  std::int64_t cur = 0;  // start of the display line being built
  auto emit = [&](std::int64_t next) {
    cur = next;
    starts.push_back(static_cast<std::uint32_t>(next));
  };
  // The display lines that end before `upTo` in a run of bytes without
  // control bytes from `cur`: every `width` bytes where the run is ASCII (and
  // in code page 437 text), else as measured. A run shorter than `width`
  // bytes never wraps, since no character takes more columns than it has bytes.
  auto fullLinesBefore = [&](std::int64_t upTo) {
    if (upTo - cur < width) return;
    if (!characters || !anyHigh(data + cur, upTo - cur)) {
      while (upTo - cur >= width) emit(cur + width);
      return;
    }
    // Plain UTF-8 characters: the lines' ends from the columns of 16 bytes at a time.
    for (; utf8;) {
      const std::int64_t last = plainLineEnd(data + cur, upTo - cur, available - cur, width);
      if (last == kNoLineEnd) return;
      if (last == kNotPlain) break;
      emit(cur + last + 1);
    }
    while (upTo - cur >= width) {
      const std::int64_t last = cur + measureLineUtf8(data + cur, available - cur, width, decoding);
      if (last >= upTo) return;
      emit(last + 1);
    }
  };
  // Only the control bytes are looked at, 64 bytes at a time; the runs of
  // other bytes between them are measured by subtraction where they can.
  std::int64_t base = 0;
  while (base < available) {
    const std::int64_t n = std::min<std::int64_t>(64, available - base);
    std::uint64_t mask = controlMask(data + base, n);
    while (mask != 0) {
      const std::int64_t at = base + __builtin_ctzll(mask);
      mask &= mask - 1;
      if (at < cur) continue;  // already part of a line
      const std::uint8_t b = data[at];
      if (b == kLineFeed) {
        fullLinesBefore(at);
        emit(at + 1);
      } else if (b == kReturn && at + 1 < available && data[at + 1] == kLineFeed) {
        fullLinesBefore(at);
        emit(at + 2);
      } else if (b == kBackspace || b == kTab || b == kReturn) {
        // The shaping bytes need the exact column rule.
        fullLinesBefore(at);
        emit(cur + measureLineAs(decoding, data + cur, available - cur, width) + 1);
      }
    }
    base = std::max(base + n, cur);
  }
  fullLinesBefore(available);
  if (cur < available) emit(available);
}

}  // namespace viewer
