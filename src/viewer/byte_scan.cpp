#include "viewer/byte_scan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/api/utf8.h"
#include "host/api/case_fold.h"
#include "viewer/regular_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

using host::caseFormsOf;
using host::foldCharacter;

namespace {

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, bool caseSensitive) {
  if (caseSensitive) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

// How common a byte is in ordinary text, roughly (higher is more common):
// the blank and lower-case letters by English frequency first, then
// upper case, digits and punctuation, then control and high bytes.
int commonness(std::uint8_t c) {
  static constexpr char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";  // most to least frequent
  if (c == ' ') return 100;
  // By place in kLetters, 'e' rates 90 and 'z' 90 - 25 * 2 = 40; upper case runs from 40 for 'E'
  // down to 15 for 'Z'. The string holds all 26 letters, so strchr finds each one.
  if (c >= 'a' && c <= 'z') return 90 - static_cast<int>(std::strchr(kLetters, c) - kLetters) * 2;
  if (c >= 'A' && c <= 'Z') return 40 - static_cast<int>(std::strchr(kLetters, c + 32) - kLetters);
  if (c >= '0' && c <= '9') return 30;
  if (c == '\n' || c == '\t' || c == '.' || c == ',' || c == '-' || c == '_') return 35;
  if (c >= 0x21 && c < 0x7F) return 20;
  return 5;
}

// The first/last-byte filter, 16 candidate positions per step.
const std::uint8_t* filterScan(const std::uint8_t* at, const std::uint8_t* end, const std::uint8_t* needle,
                               std::ptrdiff_t n, bool caseSensitive) {
  const std::uint8_t first = needle[0];
  const std::uint8_t last = needle[n - 1];
  const bool foldFirst = !caseSensitive && isLetter(first);
  const bool foldLast = !caseSensitive && isLetter(last);
  // Without case a letter matches where the byte with bit 5 set is its lower case.
  const std::uint8_t wantFirst = foldFirst ? static_cast<std::uint8_t>(first | 0x20) : first;
  const std::uint8_t wantLast = foldLast ? static_cast<std::uint8_t>(last | 0x20) : last;
  // Called only where the first and last bytes already match, so just the n - 2 bytes between them
  // are left; with n of 1 or 2 there are none.
  auto verify = [&](const std::uint8_t* c) {
    return n <= 2 || sameBytes(c + 1, needle + 1, static_cast<std::size_t>(n - 2), caseSensitive);
  };
  // The last position where the whole needle still fits. When `at` is already past it, neither
  // loop runs.
  const std::uint8_t* const lastStart = end - n;
#if defined(__SSE2__)
  const __m128i vFirst = _mm_set1_epi8(static_cast<char>(wantFirst));
  const __m128i vLast = _mm_set1_epi8(static_cast<char>(wantLast));
  // A mask of 0 leaves the bytes as they are, so one OR and compare serves both exact and caseless
  // ends.
  const __m128i maskFirst = _mm_set1_epi8(foldFirst ? 0x20 : 0);
  const __m128i maskLast = _mm_set1_epi8(foldLast ? 0x20 : 0);
  // All 16 starts, at to at + 15, must be possible ones. The second load then ends at at + n + 14,
  // which is at most end - 1.
  while (lastStart - at >= 15) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n - 1));
    const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, maskFirst), vFirst),
                                      _mm_cmpeq_epi8(_mm_or_si128(b, maskLast), vLast));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    // Bit k stands for the start at + k, and the lowest is taken first, so the earliest match
    // wins: 0b0110 tries at + 1, is cut to 0b0100, then tries at + 2.
    while (mask != 0) {
      const std::uint8_t* candidate = at + __builtin_ctz(mask);
      if (verify(candidate)) return candidate;
      mask &= mask - 1;
    }
    at += 16;
  }
#endif
  // Takes the last starts, fewer than 16, or the whole range where SSE2 is not available.
  for (; at <= lastStart; ++at) {
    const std::uint8_t f = foldFirst ? static_cast<std::uint8_t>(*at | 0x20) : *at;
    const std::uint8_t l = foldLast ? static_cast<std::uint8_t>(at[n - 1] | 0x20) : at[n - 1];
    if (f == wantFirst && l == wantLast && verify(at)) return at;
  }
  return nullptr;
}

}  // namespace

const std::uint8_t* findBytes(const std::uint8_t* p, const std::uint8_t* end, std::string_view needleText,
                              bool caseSensitive) {
  const auto n = static_cast<std::ptrdiff_t>(needleText.size());
  if (n == 0) return p;
  if (end - p < n) return nullptr;
  const auto* needle = reinterpret_cast<const std::uint8_t*>(needleText.data());
  std::ptrdiff_t rare = 0;
  // On a tie the earlier byte stays. In "the zoo" the 'z' rates lowest, so rare is 4 and each
  // match is looked for 4 bytes after its start.
  for (std::ptrdiff_t i = 1; i < n; ++i)
    if (commonness(needle[i]) < commonness(needle[rare])) rare = i;
  const std::uint8_t byte = needle[rare];
  const bool twoCases = !caseSensitive && isLetter(byte);
  const std::uint8_t one = twoCases ? static_cast<std::uint8_t>(byte | 0x20) : byte;
  const std::uint8_t other = twoCases ? static_cast<std::uint8_t>(byte & ~0x20) : byte;
  // Occurrences of the rare byte at positions [rare, end - n + rare].
  const std::uint8_t* const scanEnd = end - n + rare + 1;
  const std::uint8_t* at = p + rare;
  const std::uint8_t* nextOne = nullptr;
  const std::uint8_t* nextOther = nullptr;
  bool oneDone = false, otherDone = !twoCases;
  std::ptrdiff_t hits = 0;
  // Each case of the rare byte keeps its own next place, looked up again only once `at` has passed
  // it. Otherwise a case that is far off would be scanned for anew after every hit of the other.
  while (at < scanEnd) {
    if (!oneDone && nextOne < at) {
      nextOne = static_cast<const std::uint8_t*>(std::memchr(at, one, static_cast<std::size_t>(scanEnd - at)));
      oneDone = nextOne == nullptr;
    }
    if (!otherDone && nextOther < at) {
      nextOther = static_cast<const std::uint8_t*>(std::memchr(at, other, static_cast<std::size_t>(scanEnd - at)));
      otherDone = nextOther == nullptr;
    }
    const std::uint8_t* hit = oneDone ? nullptr : nextOne;
    if (!otherDone && (hit == nullptr || nextOther < hit)) hit = nextOther;
    if (hit == nullptr) return nullptr;
    const std::uint8_t* start = hit - rare;
    if (sameBytes(start, needle, static_cast<std::size_t>(n), caseSensitive)) return start;
    at = hit + 1;
    // Where the rare byte is common after all, the filter is the faster way.
    if (++hits > 64 && (at - p) < hits * 48) return filterScan(start + 1, end, needle, n, caseSensitive);
  }
  return nullptr;
}

int shapingIn(const std::uint8_t* p, std::size_t n) {
  // Backspaces are tested first because 2 must win over 1 where both kinds occur.
  if (std::memchr(p, '\b', n) != nullptr) return 2;
  if (std::memchr(p, '\t', n) != nullptr || std::memchr(p, '\r', n) != nullptr) return 1;
  return 0;
}

Literal Literal::ofBytes(std::string bytes, bool foldAscii) {
  Literal l;
  l.bytes_ = std::move(bytes);
  l.foldAscii_ = foldAscii;
  return l;
}

Literal Literal::ofCharacters(std::u32string folded) {
  Literal l;
  l.folded_ = std::move(folded);
  // Without characters there is no first one to take forms of; the literal then counts as empty.
  if (l.folded_.empty()) return l;
  for (char32_t c : caseFormsOf(l.folded_[0])) {
    std::string form;
    host::appendUtf8(form, c);
    l.firstForms_.push_back(form);
  }
  return l;
}

// Four bytes is the longest UTF-8 sequence. The needle's own length would not do, as another case
// form may take more bytes than the folded one.
std::size_t Literal::maxBytes() const { return folded_.empty() ? bytes_.size() : 4 * folded_.size(); }

const std::uint8_t* Literal::find(const std::uint8_t* p, const std::uint8_t* end, std::size_t& length) const {
  if (folded_.empty()) {
    length = bytes_.size();
    return findBytes(p, end, bytes_, !foldAscii_);
  }
  return findCharacters(p, end, length);
}

const std::uint8_t* Literal::findCharacters(const std::uint8_t* p, const std::uint8_t* end, std::size_t& length) const {
  // The next place of each form of the first character; the earliest is
  // checked character by character.
  std::vector<const std::uint8_t*> next(firstForms_.size(), nullptr);
  for (const std::uint8_t* at = p; at < end;) {
    const std::uint8_t* candidate = nullptr;
    for (std::size_t k = 0; k < firstForms_.size(); ++k) {
      if (next[k] != end && (next[k] == nullptr || next[k] < at)) {
        const std::uint8_t* hit = findBytes(at, end, firstForms_[k], true);
        next[k] = hit == nullptr ? end : hit;
      }
      if (next[k] != end && (candidate == nullptr || next[k] < candidate)) candidate = next[k];
    }
    if (candidate == nullptr) return nullptr;
    const std::uint8_t* q = candidate;
    std::size_t k = 0;
    while (k < folded_.size() && q < end) {
      char32_t c = 0;
      std::size_t used = 1;
      // The view stops at `end`, so a character cut off there is not completed from bytes beyond
      // the range.
      const std::string_view s(reinterpret_cast<const char*>(q),
                               static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - q, 4)));
      if (host::decodeUtf8(s, c, used) != host::Utf8Result::Valid) c = host::kReplacementCharacter;
      if (foldCharacter(c) != folded_[k]) break;
      q += used;
      ++k;
    }
    // Running into `end` leaves k short and is no match. The length is measured in the file's
    // bytes, since the forms found there can differ in size from the needle's.
    if (k == folded_.size()) {
      length = static_cast<std::size_t>(q - candidate);
      return candidate;
    }
    at = candidate + 1;
  }
  return nullptr;
}

bool mayHoldFind(const std::uint8_t* begin, const std::uint8_t* end, const Literal& text, const Literal& word) {
  // Cheapest tests first: without the first word only a backspace can help.
  const auto size = static_cast<std::size_t>(end - begin);
  if (std::memchr(begin, '\b', size) != nullptr) return true;
  std::size_t length = 0;
  if (word.find(begin, end, length) == nullptr) return false;
  // For the text "foo bar", the bytes "foo", tab, "bar" hold the word but not the text; the tab
  // alone makes the answer true.
  return word == text || text.find(begin, end, length) != nullptr || shapingIn(begin, size) != 0;
}

std::int64_t keptBetweenPieces(const Literal& text) {
  // An occurrence of m bytes that crosses a border has at most m - 1 of them before it: "abc"
  // keeps 2. The empty text is set apart, as 0 - 1 would wrap around.
  return static_cast<std::int64_t>(text.empty() ? 0 : text.maxBytes() - 1);
}

int mayMatchInFile(int fd, std::int64_t from, std::int64_t to, const Literal& text, const Literal& word,
                   std::vector<std::uint8_t>& buffer, std::int64_t* where) {
  // `buffer` must be larger than this, or a later piece would have no room for new bytes and pos
  // would stand still. With a buffer of 8 and 2 kept, bytes 0 to 20 are seen as [0, 8), [6, 14)
  // and [12, 20).
  const std::int64_t keep = keptBetweenPieces(text);
  const auto room = static_cast<std::int64_t>(buffer.size());
  std::int64_t pos = from;
  std::int64_t carried = 0;  // the last bytes of the previous piece, for a text across pieces
  while (pos < to) {
    const std::int64_t got = std::min(room - carried, to - pos);
    if (!readFully(fd, buffer.data() + carried, pos, got)) return -1;
    const std::uint8_t* begin = buffer.data();
    const std::uint8_t* end = begin + carried + got;
    // Set before each test, so it has its meaning only when the result is 1.
    if (where != nullptr) *where = pos - carried;
    if (mayHoldFind(begin, end, text, word)) return 1;
    pos += got;
    carried = std::min<std::int64_t>(keep, end - begin);
    // The kept bytes may overlap their new place when they are more than half of the piece, hence
    // memmove.
    std::memmove(buffer.data(), end - carried, static_cast<std::size_t>(carried));
  }
  return 0;
}

}  // namespace viewer
