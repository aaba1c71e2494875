// Code pages: the bytes of every page read through iconv, bad bytes as '?'.
#include "host/api/code_page.h"

#include <gtest/gtest.h>

#include <random>

#include "host/api/utf8.h"

namespace {

using host::CodePage;

struct DecodeCase {
  CodePage page;
  std::string_view bytes;
  std::string_view text;
};

TEST(CodePage, EveryPageReadsItsOwnLetters) {
  const DecodeCase cases[] = {
      {CodePage::kCp437, "\x80\x82\x81\xe1 \xc9\xcd\xbb", "Çéüß ╔═╗"},
      {CodePage::kCp850, "\xb7\xd4\x9b", "ÀÈø"},
      {CodePage::kCp852, "\x9f\xfd\xa7\xe7\xd8\xec\x85", "čřžšěýů"},
      {CodePage::kCp866, "\x8f\xe0\xa8\xa2\xa5\xe2.TXT", "Привет.TXT"},
      {CodePage::kCp1251, "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
      {CodePage::kKoi8R, "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
      {CodePage::kCp932, "\x93\xfa\x96\x7b\x8c\xea.txt", "日本語.txt"},
      {CodePage::kCp932, "\x95\x5c\\x", "表\\x"},  // 0x5C as a trail byte is no separator
      {CodePage::kCp932, "\xb1\xb2", "ｱｲ"},        // single-byte katakana
      {CodePage::kCp936, "\xd6\xd0\xce\xc4", "中文"},
      {CodePage::kCp950, "\xa4\xa4\xa4\xe5", "中文"},
      {CodePage::kCp949, "\xc7\xd1\xb1\xdb", "한글"},
      {CodePage::kCp936, "\x80", "€"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(host::decodeText(c.bytes, c.page), c.text) << host::codePageName(c.page);
  }
}

TEST(CodePage, BadBytesAreOneQuestionMarkEachAndNeverSwallowTheNext) {
  const DecodeCase cases[] = {
      {CodePage::kCp932, "\x93", "?"},            // a lead byte at the end
      {CodePage::kCp932, "\x93 1", "? 1"},        // a lead byte before a blank...
      {CodePage::kCp932, "\x93.txt", "?.txt"},    // ...or a dot
      {CodePage::kCp936, "\xd6\xd0\xce", "中?"},  // the last of an odd run
      {CodePage::kCp950, "\x80\xa4\xa4", "?中"},  // a byte iconv maps to a control character
      {CodePage::kCp949, "\xff\xff", "??"},
      {CodePage::kKoi8R, std::string_view("a\0b", 3), std::string_view("a\0b", 3)},  // ASCII controls stay
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(host::decodeText(c.bytes, c.page), c.text) << host::codePageName(c.page);
  }
  const host::DecodedCharacter lone = host::decodeCharacter("\x82", CodePage::kCp932);
  EXPECT_FALSE(lone.valid);
  EXPECT_EQ(lone.used, 1);
  EXPECT_EQ(lone.character, U'?');
}

// Any bytes in any page: valid UTF-8 out, every input byte accounted for
// exactly once, no character taking more than the page's two bytes.
TEST(CodePage, RandomBytesDecodeToValidTextInEveryPage) {
  std::mt19937 random(26);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const CodePage page : host::kCodePages) {
    ASSERT_TRUE(host::codePageAvailable(page)) << host::codePageName(page);
    for (int round = 0; round < 200; ++round) {
      std::string bytes(static_cast<std::size_t>(round % 17), '\0');
      for (char& b : bytes) b = static_cast<char>(byte(random));
      const std::string text = host::decodeText(bytes, page);
      EXPECT_TRUE(host::isValidUtf8(text));
      std::size_t taken = 0;
      while (taken < bytes.size()) {
        const host::DecodedCharacter d = host::decodeCharacter(std::string_view(bytes).substr(taken), page);
        ASSERT_GE(d.used, 1);
        ASSERT_LE(d.used, host::isDoubleByte(page) ? 2 : 1);
        taken += d.used;
      }
      EXPECT_EQ(taken, bytes.size());
    }
  }
}

TEST(CodePage, NamesRoundTrip) {
  for (const CodePage page : host::kCodePages) {
    EXPECT_EQ(host::codePageNamed(host::codePageName(page)), page);
    EXPECT_FALSE(host::codePageDescription(page).empty());
  }
  EXPECT_EQ(host::codePageNamed("koi8-r"), CodePage::kKoi8R);
  EXPECT_EQ(host::codePageNamed("CP999"), std::nullopt);
  EXPECT_EQ(host::codePageNamed(""), std::nullopt);
}

}  // namespace
