#include <gtest/gtest.h>

#include "frame/text.h"

namespace {

struct Case {
  std::string utf8;
  std::string cp437;
};

TEST(Text, Utf8ToCp437MapsThroughTheCodePage) {
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"jos\xC3\xA9", "jos\x82"},  // é
      {"\xE2\x96\x91", "\xB0"},    // light shade
      {"\xE2\x88\x9A", "\xFB"},    // square root (check mark)
      {"\xE6\x97\xA5", "?"},       // no such character in the code page
      {"a\xFF"
       "b",
       "a?b"},               // an invalid byte
      {"\xC0\xAF", "??"},    // an overlong form
      {"a\xE2\x96", "a??"},  // cut off at the end: each byte is invalid
      {"\xE2\x96"
       "b",
       "??b"},                       // cut off by an ASCII byte
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(frame::utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Text, RoundTripsAndValidity) {
  const std::string s = "/home/jos\xC3\xA9/\xF0\x9F\x98\x80";
  EXPECT_TRUE(frame::isValidUtf8(s));
  EXPECT_EQ(frame::unicodeToUtf8(frame::utf8ToUnicode(s)), s);
  EXPECT_EQ(frame::utf8ToUnicode(s).size(), 12u);
  EXPECT_FALSE(frame::isValidUtf8("a\xED\xA0\x80"));  // a surrogate
  EXPECT_EQ(frame::utf8ToUnicode("a\xFF"), std::u32string(U"a\uFFFD"));
  for (int b = 1; b < 256; ++b) {  // 0 shows as a blank
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(frame::utf8ToCp437(frame::cp437ToUtf8(one)), one) << b;
  }
}

}  // namespace
