// UTF-8 text in the viewer: chosen per file, the switch key U, the U in the
// status line, columns on the screen, and the search with Unicode case.
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr int kFindAttr = 7 * 16 + 1;
const std::string kGreeting = "Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u4e2d\u6587";

TEST_F(ViewerTest, UtfEightTextAndCodePageTextEachShowRightWithoutAKey) {
  const fs::path utf8 = file("gruss.txt", kGreeting + "\nzweite Zeile\n");
  check([&] {
    EXPECT_EQ(shown(1, 0, 21), kGreeting);  // the wide characters take two cells each
    EXPECT_EQ(shown(2, 0, 12), "zweite Zeile");
    EXPECT_EQ(text(0, 62, 1), "U");
  });
  key(host::Key::End);
  check([&] { EXPECT_EQ(status(), "      3, 1"); });
  letter('h');  // hex mode is bytes, with code page 437 glyphs
  check([&] {
    EXPECT_EQ(text(1, 3, 28), "000000  47 72 C3 BC C3 9F 65");
    EXPECT_EQ(text(1, 60, 7),
              "Gr\xc3\xbc\xc3\x9f"
              "e");
    EXPECT_EQ(text(0, 62, 1), "\x07");
  });
  letter('t');
  check([&] { EXPECT_EQ(text(0, 62, 1), "U"); });
  letter('x');
  view(utf8);

  // An NFO of the DOS era: box drawing and accents in code page 437.
  const std::string nfo = "\xc9\xcd\xcd\xbb\r\n\xba K\x94ln \xba\r\n\xc8\xcd\xcd\xbc\r\n";
  const fs::path dos = file("group.nfo", nfo);
  check([&] {
    EXPECT_EQ(shown(1, 0, 4), "\u2554\u2550\u2550\u2557");
    EXPECT_EQ(shown(2, 0, 8), "\u2551 K\u00f6ln \u2551");
    EXPECT_EQ(text(0, 62, 1), "\x07");
  });
  letter('x');
  view(dos);
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(ViewerTest, TheSwitchKeyFlipsBothWaysAndKeepsThePlace) {
  std::string lines;
  for (int i = 1; i <= 100; ++i) lines += "Zeile " + std::to_string(i) + " \u00fcber \u4e2d\n";
  const fs::path p = file("lines.txt", lines);
  letter('l');
  typeLine("40");
  check([&] {
    EXPECT_EQ(status(), "     40, 1");
    EXPECT_EQ(shown(1, 0, 16), "Zeile 40 \u00fcber \u4e2d");
  });
  letter('u');  // the list of decodings, the bar on UTF-8
  check([&] {
    EXPECT_NE(testing_support::dump(0).find(" Read the text as "), std::string::npos) << testing_support::dump(0);
  });
  key(host::Key::Home);
  key(host::Key::Enter);  // code page 437: every byte a character
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "\x07");
    EXPECT_EQ(status(), "     40, 1");
    EXPECT_EQ(text(1, 0, 18),
              "Zeile 40 \xc3\xbc"
              "ber \xe4\xb8\xad");
  });
  key(host::Key::End);
  check([&] { EXPECT_EQ(status(), "    101, 1"); });
  key(host::Key::Up);
  letter('u');
  key(host::Key::Down);
  key(host::Key::Enter);  // back to UTF-8, on the same line
  check([&] {
    EXPECT_EQ(text(0, 62, 1), "U");
    EXPECT_EQ(status(), "    100, 1");
    EXPECT_EQ(shown(21, 0, 17), "Zeile 100 \u00fcber \u4e2d");
  });
  letter('h');
  letter('u');  // nothing in hex mode
  letter('t');
  check([&] { EXPECT_EQ(text(0, 62, 1), "U"); });
  key(host::Key::F1);
  check([&] { EXPECT_EQ(text(9, 8, 20), "U - Code page, UTF-8"); });
  letter('q');
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(ViewerTest, SearchInUtfEightTextFoldsCaseByUnicode) {
  const fs::path p =
      file("s.txt", "erste Zeile\nGr\u00fc\u00dfe aus K\u00d6LN\n\u4e2d\u6587 Gr\u00fc\u00dfe aus K\u00f6ln\n");
  letter('s');
  typeLine("k\u00f6ln");  // without case: finds KÖLN
  check([&] {
    EXPECT_EQ(status(), "      2, 1");
    EXPECT_EQ(attrAt(2, 9), kFindAttr);
    EXPECT_EQ(attrAt(2, 10), 1 * 16 + 7);  // the match, four columns, in the text colours
    EXPECT_EQ(attrAt(2, 13), 1 * 16 + 7);
  });
  letter('n');
  check([&] {
    EXPECT_EQ(status(), "      3, 1");
    // After two wide characters and a blank the match takes columns 15 to 18.
    EXPECT_EQ(attrAt(3, 14), kFindAttr);
    EXPECT_EQ(attrAt(3, 15), 1 * 16 + 7);
    EXPECT_EQ(attrAt(3, 18), 1 * 16 + 7);
  });
  key(host::Key::Home);
  alt('s');
  typeLine("k\u00f6ln");  // with case: no such text
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  alt('s');
  typeLine("K\u00f6ln");
  check([&] { EXPECT_EQ(status(), "      3, 1"); });
  // In code page 437 text the typed ö is byte 0x94, which this file does not hold.
  key(host::Key::Home);
  letter('u');
  key(host::Key::Home);
  key(host::Key::Enter);
  letter('s');
  typeLine("k\u00f6ln");
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  letter('s');
  typeLine("\u2014");  // no code page 437 form: never found
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(ViewerTest, GreekAndCyrillicFoldWithoutCase) {
  const fs::path p =
      file("g.txt", "one\n\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3\n\u041c\u043e\u0441\u043a\u0432\u0430\n");
  letter('s');
  typeLine("\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2");  // final sigma meets capital sigma
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('s');
  typeLine("\u041c\u041e\u0421\u041a\u0412\u0410");
  check([&] { EXPECT_EQ(status(), "      3, 1"); });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// Latin Extended letters fold too, also where the two forms differ in
// length (capital sharp s has three bytes, sharp s two).
TEST_F(ViewerTest, LatinExtendedFoldsWithoutCase) {
  const fs::path p = file("l.txt", "one\nZ \u0141\u00d3D\u0179 Z\nSTRA\u1e9eE\n");
  letter('s');
  typeLine("\u0142\u00f3d\u017a");
  check([&] {
    EXPECT_EQ(status(), "      2, 1");
    EXPECT_EQ(attrAt(2, 1), kFindAttr);
    EXPECT_EQ(attrAt(2, 2), 1 * 16 + 7);  // the match, four columns
    EXPECT_EQ(attrAt(2, 5), 1 * 16 + 7);
    EXPECT_EQ(attrAt(2, 6), kFindAttr);
  });
  letter('s');
  typeLine("stra\u00dfe");
  check([&] { EXPECT_EQ(status(), "      3, 1"); });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// A character and a malformed sequence cut by the end of the first block
// (1 MiB): the line that holds them is measured and shown whole from the
// second block, one U+FFFD for each bad byte, and the lines after it keep
// their numbers, whether they are reached by scrolling or with L.
TEST_F(ViewerTest, ACharacterCutByTheBlockEndShowsWhole) {
  struct Case {
    const char* what;
    std::string cut;    // starts one byte before the block's end
    std::string shows;  // what those bytes show
    int columns;        // in how many columns
  } cases[] = {
      {"a three-byte character", "\u20ac", "\u20ac", 1},
      {"a wide four-byte character", "\U0001F600", "\U0001F600", 2},
      {"a malformed sequence", "\xe2\x82", "\ufffd\ufffd", 2},
  };
  // Line 1, an o umlaut and its line feed (three bytes), makes the file
  // UTF-8; lines 2..52429 of 20 bytes end at 1048563, where the long line
  // starts: its 13th byte is the block's last. It takes display lines 52430
  // and 52431.
  constexpr int kLongLine = 52430;
  const auto filler = [](int number) {
    std::string s = "line " + std::to_string(number);
    s.resize(19, '.');
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = "\u00f6\n";
    for (int n = 2; n < kLongLine; ++n) data += filler(n) + "\n";
    ASSERT_EQ(data.size(), 1048563u);
    const std::string head = "0123456789ab";
    data += head + c.cut +
            "\xff"
            "Z" +
            std::string(100, 'x') + "\n";
    for (int n = kLongLine + 2; n < kLongLine + 100; ++n) data += filler(n) + "\n";
    const std::string first =
        head + c.shows + "\ufffdZ" + std::string(static_cast<std::size_t>(80 - 12 - c.columns - 2), 'x');
    const fs::path p = file("cut.txt", data);
    const auto expectLongLineAt = [&](int row) {
      EXPECT_EQ(shown(row, 0, 80), first);
      EXPECT_EQ(text(row + 1, 0, 24), std::string(24, 'x'));
      EXPECT_EQ(text(row + 2, 0, 19), filler(kLongLine + 2));
    };
    letter('l');
    typeLine("52420");
    for (int i = 0; i < 21 + 1; ++i) key(host::Key::Down);  // scrolls into the second block
    check([&] {
      EXPECT_EQ(status(), "  52442, 1");
      expectLongLineAt(10);
    });
    letter('x');
    view(p);
    letter('l');
    typeLine(std::to_string(kLongLine));
    check([&] {
      EXPECT_EQ(status(), "  52430, 1");
      expectLongLineAt(1);
    });
    key(host::Key::End);
    check([&] { EXPECT_EQ(status(), "  52530, 1"); });
    letter('x');
    view(p);
  }
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
