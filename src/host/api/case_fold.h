#pragma once
// Simple Unicode case folding for the search in UTF-8 text: each character
// stands for its simple upper-case mapping of its simple lower-case mapping
// (so that K, k, Σ, σ and ς, ẞ and ß meet), except that a character beyond
// ASCII never folds onto an ASCII letter (the dotless and dotted i, the long
// s, the Kelvin sign): ASCII letters match ASCII letters only.
#include <string>

namespace host {

char32_t foldCharacter(char32_t c) noexcept;
// Whether any other character folds as `c` does: false for digits,
// punctuation, ideographs, and true for letters that have a case.
bool hasCaseVariants(char32_t c) noexcept;
// Every character that folds to `folded` (itself included when it folds to itself).
std::u32string caseFormsOf(char32_t folded);

}  // namespace host
