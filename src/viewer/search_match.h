#pragma once
// What a search looks for, and the checks of one line or hex row, in code
// page 437 text and in UTF-8 text.
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/byte_scan.h"
#include "viewer/line_rules.h"

namespace viewer {

// The search text in the form one view compares, made when a search starts
// from the text as typed (UTF-8).
struct Needle {
  Decoding decoding = Decoding::Cp437;
  bool caseSensitive = false;
  // False when the text has characters that code page 437 cannot show:
  // then nothing matches.
  bool possible = true;
  std::string text;  // the text's bytes: code page 437, or UTF-8
  std::string word;  // its first word
  // What the raw bytes of a matching line hold: the text and its first word
  // (in UTF-8 text without case, the longest run of characters that have no
  // other case, when it is long enough to find fast, else their characters
  // in any case).
  Literal scanText, scanWord;
  // The bytes the quick check compares: the word, or what of it a match
  // holds byte for byte (empty: every line passes).
  std::string quickWord;
  std::u32string folded;  // UTF-8: the text's characters, folded when without case
};
Needle makeNeedle(std::string_view typed, bool caseSensitive, Decoding decoding);

// The first word of a search string: leading blanks skipped, cut before the next blank.
std::string_view firstWordOf(std::string_view text);

// Quick check on the raw bytes of one line: `word` occurs, where a backspace
// among the compared bytes is skipped with the character after it
// (overstrike). Without case only ASCII letters fold.
bool quickCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view word, bool caseSensitive,
                Decoding decoding = Decoding::Cp437);
// Full check in code page 437 text: the column of `text` in the expanded
// line of a page `width` columns wide (tabs, overstrike; NUL kept), or -1.
// Without case only a..z fold.
int fullCheck(const std::uint8_t* line, std::int64_t bytes, std::string_view text, bool caseSensitive, int width);

struct LineMatch {
  int column = -1;  // -1: no match
  int width = 0;    // columns of the match
};
// The full check of either decoding on a display line of a page `width`
// columns wide: in UTF-8 text the characters of the expanded line, compared
// as folded characters without case.
LineMatch fullMatch(const std::uint8_t* line, std::int64_t bytes, const Needle& needle, int width);
// The quick check, then the full check.
LineMatch matchInLine(const std::uint8_t* line, std::int64_t bytes, const Needle& needle, int width);

// Position of `text` in a hex row's text, or -1.
int findInRowText(std::string_view row, std::string_view text, bool caseSensitive);

}  // namespace viewer
