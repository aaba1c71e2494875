// The case folding of the search in UTF-8 text, character by character:
// ASCII, Latin-1, the Latin Extended blocks, Greek and Cyrillic, and the
// characters that must not fold onto ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/api/case_fold.h"

namespace {

TEST(CaseFold, SimpleMappingsByScript) {
  struct Case {
    const char* what;
    char32_t c, folded;
  } cases[] = {
      {"ASCII small letter", U'a', U'A'},
      {"ASCII capital letter", U'Z', U'Z'},
      {"ASCII around the letters", U'@', U'@'},
      {"ASCII around the letters", U'`', U'`'},
      {"ASCII around the letters", U'{', U'{'},
      {"Latin-1 small e acute", U'\u00e9', U'\u00c9'},
      {"Latin-1 capital E acute", U'\u00c9', U'\u00c9'},
      {"Latin-1 y diaeresis to Latin Extended-A", U'\u00ff', U'\u0178'},
      {"Latin-1 multiplication sign", U'\u00d7', U'\u00d7'},
      {"Latin-1 division sign", U'\u00f7', U'\u00f7'},
      {"Latin-1 sharp s has no simple capital", U'\u00df', U'\u00df'},
      {"Latin-1 micro sign to Greek capital mu", U'\u00b5', U'\u039c'},
      {"Latin Extended-A l stroke", U'\u0142', U'\u0141'},
      {"Latin Extended-A capital L stroke", U'\u0141', U'\u0141'},
      {"Latin Extended-A o double acute", U'\u0151', U'\u0150'},
      {"Latin Extended-A z caron", U'\u017e', U'\u017d'},
      {"Latin Extended-A long s never folds onto S", U'\u017f', U'\u017f'},
      {"Latin Extended-A dotless i never folds onto I", U'\u0131', U'\u0131'},
      {"Latin Extended-A dotted capital I", U'\u0130', U'\u0130'},
      {"Latin Extended-B dz caron", U'\u01c6', U'\u01c4'},
      {"Latin Extended-B title-case Dz caron", U'\u01c5', U'\u01c4'},
      {"Latin Extended-B capital DZ caron", U'\u01c4', U'\u01c4'},
      {"Latin Extended-B b stroke", U'\u0180', U'\u0243'},
      {"Latin Extended Additional a dot below", U'\u1ea1', U'\u1ea0'},
      {"Latin Extended Additional capital sharp s", U'\u1e9e', U'\u00df'},
      {"Greek small sigma", U'\u03c3', U'\u03a3'},
      {"Greek final sigma", U'\u03c2', U'\u03a3'},
      {"Greek alpha with tonos", U'\u03ac', U'\u0386'},
      {"Greek alpha", U'\u03b1', U'\u0391'},
      {"Cyrillic de", U'\u0434', U'\u0414'},
      {"Cyrillic io", U'\u0451', U'\u0401'},
      {"Cyrillic yat", U'\u0463', U'\u0462'},
      {"Cyrillic palochka", U'\u04cf', U'\u04c0'},
      {"Kelvin sign never folds onto K", U'\u212a', U'\u212a'},
      {"Angstrom sign meets A ring", U'\u212b', U'\u00c5'},
      {"ideograph", U'\u4e2d', U'\u4e2d'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<std::uint32_t>(host::foldCharacter(c.c)), static_cast<std::uint32_t>(c.folded));
  }
  // Folding twice changes nothing, and no letter beyond ASCII lands in it.
  for (char32_t c = 0x80; c < 0x530; ++c) {
    const char32_t f = host::foldCharacter(c);
    EXPECT_EQ(host::foldCharacter(f), f) << static_cast<std::uint32_t>(c);
    EXPECT_GE(f, char32_t{0x80}) << static_cast<std::uint32_t>(c);
  }
}

TEST(CaseFold, FormsAndVariants) {
  struct Case {
    char32_t folded;
    std::u32string forms;
  } cases[] = {
      {U'A', U"Aa"},
      {U'\u03a3', U"\u03a3\u03c2\u03c3"},
      {U'\u00df', U"\u00df\u1e9e"},
      {U'\u00c5', U"\u00c5\u00e5\u212b"},
      {U'\u01c4', U"\u01c4\u01c5\u01c6"},
      {U'\u0141', U"\u0141\u0142"},
      {U'\u4e2d', U"\u4e2d"},
  };
  for (const Case& c : cases) {
    std::u32string forms = host::caseFormsOf(c.folded);
    std::sort(forms.begin(), forms.end());
    EXPECT_TRUE(forms == c.forms) << static_cast<std::uint32_t>(c.folded);
  }
  for (char32_t c : {U'a', U'Z', U'\u00e9', U'\u00c9', U'\u00df', U'\u0141', U'\u03c2', U'\u0401'})
    EXPECT_TRUE(host::hasCaseVariants(c)) << static_cast<std::uint32_t>(c);
  for (char32_t c : {U'1', U'@', U'\u00d7', U'\u2014', U'\u4e2d', U'\u017f'})
    EXPECT_FALSE(host::hasCaseVariants(c)) << static_cast<std::uint32_t>(c);
}

}  // namespace
