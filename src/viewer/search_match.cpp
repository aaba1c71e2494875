#include "viewer/search_match.h"

#include <vector>

#include "host/api/case_fold.h"
#include "host/api/cp437.h"
#include "host/api/utf8.h"
#include "viewer/display_lines.h"
#include "viewer/utf8_text.h"

namespace viewer {

using host::foldCharacter;
using host::hasCaseVariants;

namespace {

// A run of literal bytes this long is rare enough to look for first.
constexpr std::size_t kFastRun = 4;

bool sameByte(std::uint8_t a, std::uint8_t b, bool caseSensitive) {
  return caseSensitive ? a == b : foldCase(a) == foldCase(b);
}

// The column of `text` in the first `shown` characters at `row`, or -1.
int columnOf(const char* row, std::size_t shown, std::string_view text, bool caseSensitive) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(row);
  const std::uint8_t* hit = findBytes(begin, begin + shown, text, caseSensitive);
  return hit == nullptr ? -1 : static_cast<int>(hit - begin);
}

// Calls f(character, bytes) for each character of valid UTF-8 text.
template <typename F>
void forEachCharacter(std::string_view utf8, F f) {
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    if (host::decodeUtf8(utf8.substr(i), c, used) != host::Utf8Result::Valid) c = host::kReplacementCharacter;
    f(c, utf8.substr(i, used));
    i += used;
  }
}

// The longest run of characters that a match holds byte for byte (ASCII
// letters up to case): ASCII and the characters that have no other case.
std::string literalRun(std::string_view utf8) {
  std::string best, run;
  forEachCharacter(utf8, [&](char32_t c, std::string_view bytes) {
    if (c < 0x80 || !hasCaseVariants(c)) {
      run += bytes;
      // Only a longer run replaces the best, so the first of equal ones stays: "naïve" gives "na",
      // as ï has another case.
      if (run.size() > best.size()) best = run;
    } else {
      run.clear();
    }
  });
  return best;
}

// Bytes taken by the character at p: 1 in code page 437 text.
std::int64_t characterBytes(const std::uint8_t* p, std::int64_t available, Decoding decoding) {
  if (decoding == Decoding::Cp437 || available <= 0 || p[0] < 0x80) return 1;
  if (const std::optional<host::CodePage> page = codePageOf(decoding))
    return host::decodeCharacter(std::string_view(reinterpret_cast<const char*>(p),
                                                  static_cast<std::size_t>(std::min<std::int64_t>(available, 2))),
                                 *page)
        .used;
  char32_t c = 0;
  std::size_t used = 1;
  const std::string_view s(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(std::min<std::int64_t>(available, 4)));
  return host::decodeUtf8(s, c, used) == host::Utf8Result::Valid ? static_cast<std::int64_t>(used) : 1;
}

LineMatch fullMatchUtf8(const std::uint8_t* line, std::int64_t bytes, const Needle& needle, int width) {
  Utf8Line expanded;
  expandUtf8(line, bytes, false, expanded, width, needle.decoding);
  std::u32string text;
  std::vector<int> columnOf;
  searchTextOf(expanded, text, columnOf);
  if (!needle.caseSensitive)
    for (char32_t& c : text) c = foldCharacter(c);
  const std::size_t at = text.find(needle.folded);
  if (needle.folded.empty() || at == std::u32string::npos) return {};
  const int first = columnOf[at];
  const int last = columnOf[at + needle.folded.size() - 1];
  const bool wide = last + 1 < expanded.width && expanded.columns[static_cast<std::size_t>(last + 1)].ch == kSecondHalf;
  return {first, last + (wide ? 2 : 1) - first};
}

// The needle of a code page: the raw bytes hold the text in the page's
// bytes; without case, those of its longest run that a match holds byte
// for byte. The full check compares the characters.
Needle pagedNeedle(std::string_view typed, Needle n, host::CodePage page) {
  const std::optional<std::string> text = host::encodeText(typed, page);
  if (!text) {
    n.possible = false;
    return n;
  }
  n.text = *text;
  n.word = std::string(firstWordOf(n.text));
  const std::string typedWord(firstWordOf(typed));
  auto literalOf = [&](const std::string& utf8, const std::string& bytes) {
    if (n.caseSensitive) return bytes;
    return host::encodeText(literalRun(utf8), page).value_or(std::string());
  };
  const std::string scanText = literalOf(std::string(typed), n.text), scanWord = literalOf(typedWord, n.word);
  // A short run finds too much to be worth looking for: every line is checked.
  auto scanOf = [&n](const std::string& bytes, bool whole) {
    return whole || bytes.size() >= kFastRun ? Literal::ofBytes(bytes, !n.caseSensitive) : Literal{};
  };
  n.scanText = scanOf(scanText, n.caseSensitive || scanText == n.text);
  n.scanWord = scanOf(scanWord, n.caseSensitive || scanWord == n.word);
  n.quickWord = scanWord;
  return n;
}

}  // namespace

Needle makeNeedle(std::string_view typed, bool caseSensitive, Decoding decoding) {
  Needle n;
  n.decoding = decoding;
  n.caseSensitive = caseSensitive;
  if (decoding == Decoding::Cp437) {
    forEachCharacter(typed, [&](char32_t c, std::string_view) {
      const std::uint8_t b = host::unicodeToCp437(c);
      if (b == '?' && c != U'?') n.possible = false;
      n.text += static_cast<char>(b);
    });
    n.word = std::string(firstWordOf(n.text));
    n.scanText = Literal::ofBytes(n.text, !caseSensitive);
    n.scanWord = Literal::ofBytes(n.word, !caseSensitive);
    n.quickWord = n.word;
    return n;
  }
  forEachCharacter(typed, [&](char32_t c, std::string_view) { n.folded += caseSensitive ? c : foldCharacter(c); });
  if (const std::optional<host::CodePage> page = codePageOf(decoding)) return pagedNeedle(typed, std::move(n), *page);
  n.text = std::string(typed);
  n.word = std::string(firstWordOf(n.text));
  if (caseSensitive) {
    n.scanText = Literal::ofBytes(n.text, false);
    n.scanWord = Literal::ofBytes(n.word, false);
    n.quickWord = n.word;
    return n;
  }
  // Without case a letter beyond ASCII may stand in the file in another case
  // and other bytes.
  auto literalOf = [](const std::string& utf8) {
    const std::string run = literalRun(utf8);
    if (run.size() == utf8.size() || run.size() >= kFastRun) return Literal::ofBytes(run, true);
    std::u32string folded;
    forEachCharacter(utf8, [&](char32_t c, std::string_view) { folded += foldCharacter(c); });
    return Literal::ofCharacters(folded);
  };
  n.scanText = literalOf(n.text);
  n.scanWord = literalOf(n.word);
  n.quickWord = literalRun(n.word);
  return n;
}

// "  foo bar" gives "foo", and blanks alone give an empty view. The result points into `text`, so
// makeNeedle copies it.
std::string_view firstWordOf(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find(' ', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool quickCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view word, bool caseSensitive,
                Decoding decoding) {
  const auto length = static_cast<std::int64_t>(word.size());
  if (length == 0) return true;
  const auto first = static_cast<std::uint8_t>(word[0]);
  // The lengths are signed: for a line shorter than the word the bound is negative and the loop
  // does not run.
  for (std::int64_t p = 0; p <= bytes - length; ++p) {
    if (!sameByte(line[p], first, caseSensitive)) continue;
    std::int64_t q = p + 1;
    std::int64_t k = 1;
    while (k < length) {
      if (q < bytes && line[q] == kBackspace) {
        // An overstruck character: compare the one that replaces it.
        q += 1 + characterBytes(line + q + 1, bytes - q - 1, decoding);
        continue;
      }
      if (q >= bytes || !sameByte(line[q], static_cast<std::uint8_t>(word[static_cast<std::size_t>(k)]), caseSensitive))
        break;
      ++k;
      ++q;
    }
    if (k == length) return true;
  }
  return false;
}

int fullCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view text, bool caseSensitive, int width) {
  char expanded[kMaxLineRoom];
  const int shown = expandLine(line, bytes, expanded, false, width);
  return columnOf(expanded, static_cast<std::size_t>(shown), text, caseSensitive);
}

LineMatch fullMatch(const std::uint8_t* line, std::int64_t bytes, const Needle& needle, int width) {
  if (!needle.possible) return {};
  if (byCharacters(needle.decoding)) return fullMatchUtf8(line, bytes, needle, width);
  const int column = fullCheck(line, bytes, needle.text, needle.caseSensitive, width);
  return column < 0 ? LineMatch{} : LineMatch{column, static_cast<int>(needle.text.size())};
}

LineMatch matchInLine(const std::uint8_t* line, std::int64_t bytes, const Needle& needle, int width) {
  if (!needle.possible || !quickCheck(line, bytes, needle.quickWord, needle.caseSensitive, needle.decoding)) return {};
  return fullMatch(line, bytes, needle, width);
}

int findInRowText(std::string_view row, std::string_view text, bool caseSensitive) {
  return columnOf(row.data(), row.size(), text, caseSensitive);
}

}  // namespace viewer
