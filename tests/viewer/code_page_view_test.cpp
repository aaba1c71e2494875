// Text of another code page in the viewer: a file that is not UTF-8 opens
// in the page its lines clearly read in, U's list reads it in any page, and
// the search looks for the typed text in that page, its case folded.
#include "host/api/code_page.h"
#include "support/code_page_text.h"
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

using host::CodePage;
using testing_support::inCodePage;

constexpr int kFindAttr = 7 * 16 + 1;  // the find colours: blue on light grey

TEST_F(ViewerTest, ACodePageTextOpensInItsPageAndIsSearchedInIt) {
  // A Russian NFO of DOS: a frame, capitals and small letters in CP866.
  const std::string nfo = inCodePage(
      "╔════════════════════╗\r\n"
      "║  ГРУППА \"СКАЙ\"     ║\r\n"
      "╚════════════════════╝\r\n"
      "Привет! Это первый выпуск нашей группы.\r\n"
      "Читайте файл ПРОЧТИ.ТХТ перед запуском.\r\n",
      CodePage::kCp866);
  const fs::path p = file("group.nfo", nfo);
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "C");
    EXPECT_EQ(shown(1, 0, 22), "╔════════════════════╗");
    EXPECT_EQ(shown(2, 0, 17), "║  ГРУППА \"СКАЙ\" ");
    EXPECT_EQ(shown(4, 0, 20), "Привет! Это первый в");
  });
  letter('s');
  typeLine("прочти");  // without case: finds ПРОЧТИ
  check([&] {
    EXPECT_EQ(status(), "      5, 1");
    EXPECT_EQ(attrAt(5, 12), kFindAttr);
    EXPECT_EQ(attrAt(5, 13), 1 * 16 + 7);
  });
  key(host::Key::Home);
  alt('s');
  typeLine("Читайте");  // with case
  check([&] { EXPECT_EQ(status(), "      5, 1"); });
  alt('s');
  typeLine("\u4e2d");  // no form in CP866: never found
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  // U's list, the bar on CP866: KOI8-R reads the same bytes as other letters.
  letter('u');
  check([&] {
    EXPECT_NE(testing_support::dump(0).find("CP866   DOS Cyrillic"), std::string::npos) << testing_support::dump(0);
  });
  key(host::Key::Down);  // CP1251
  key(host::Key::Down);  // KOI8-R
  key(host::Key::Enter);
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "C");
    EXPECT_NE(shown(4, 0, 6), "Привет");
  });
  letter('u');
  key(host::Key::Home);
  key(host::Key::Enter);  // code page 437: the bytes as its characters
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "\x07");
    EXPECT_EQ(text(1, 0, 3), "\xc9\xcd\xcd");
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(ViewerTest, DoubleByteTextKeepsItsColumnsAndLoneLeadBytesShowAlone) {
  // Shift-JIS: kanji and kana take two columns, half-width katakana one; a
  // line of 50 kanji goes on in the next line after 40; a lead byte without
  // its trail, before a line feed and at the file's end, is one "?" column.
  std::string sjis = inCodePage("日本語のテキスト ｶﾀｶﾅ ok\n", CodePage::kCp932);
  for (int i = 0; i < 50; ++i) sjis += inCodePage("漢", CodePage::kCp932);
  sjis += "\n\x93\nend \x93";
  const fs::path p = file("readme.txt", sjis);
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "C");
    EXPECT_EQ(shown(1, 0, 24), "日本語のテキスト ｶﾀｶﾅ ok");
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "漢";
    EXPECT_EQ(shown(2, 0, 80), forty);
    EXPECT_EQ(shown(3, 0, 20), "漢漢漢漢漢漢漢漢漢漢");
    EXPECT_EQ(shown(4, 0, 1), "\ufffd");
    EXPECT_EQ(shown(5, 0, 5), "end \ufffd");
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace

}  // namespace viewer_test
