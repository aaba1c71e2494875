// Screen tests of text and hex mode, marks and printing, help, colours and
// the messages of row 23.
#include <cerrno>

#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr int kTextAttr = 1 * 16 + 7;
constexpr int kFindAttr = 7 * 16 + 1;
constexpr int kBlinkFrame = (3 + 8) * 16 + 0;

std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

TEST_F(ViewerTest, TextModeShowsTheEdgeCasesAsPrinted) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;  // rows 1.. as shown (trailing cells blank)
    std::string statusAtEnd;
  } cases[] = {
      {"empty file", "", {""}, "      1, 1"},
      {"CR LF and no terminator", "abc\r\ndef", {"abc", "def", ""}, "      2, 3"},
      {"final CR LF gives an empty last line", "abc\r\ndef\r\n", {"abc", "def", ""}, "      3, 1"},
      {"200 characters wrap",
       std::string(200, 'w'),
       {std::string(80, 'w'), std::string(80, 'w'), std::string(40, 'w')},
       "      3,40"},
      {"tab in column 75",
       std::string(75, 't') + "\tnext",
       {std::string(80, 't').replace(75, 5, "     "), "next"},
       "      2, 4"},
      {"overstrike", "a\b_", {"_"}, "      1, 1"},
      {"backspaces only overstrike each other", std::string(10, '\b'), {""}, "      1, 1"},
      {"an odd run leaves one", std::string(11, '\b'), {"\b"}, "      1, 1"},
      {"tabs only", std::string(12, '\t'), {std::string(80, ' '), std::string(16, ' ')}, "      2,16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = file("t.txt", c.bytes);
    check([&] {
      for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(row(static_cast<int>(i) + 1), padded(c.rows[i])) << i;
    });
    key(host::Key::End);
    check([&] { EXPECT_EQ(status(), c.statusAtEnd); });
    letter('x');
    view(p);
  }
}

TEST_F(ViewerTest, MovementKeysInAShortFile) {
  const fs::path p = file("30.txt", numberedLines(30));
  key(host::Key::PageDown);  // within the last two pages: acts as End
  check([&] { EXPECT_EQ(status(), "     31, 1"); });
  key(host::Key::Down);  // the last line of the last block: nothing
  check([&] { EXPECT_EQ(status(), "     31, 1"); });
  key(host::Key::Home);
  key(host::Key::Up);
  check([&] { EXPECT_EQ(status(), "      1, 1"); });
  for (int i = 0; i < 6; ++i) key(host::Key::Right);  // "line 1" is 6 wide: the 6th Right wraps
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  key(host::Key::Left);
  check([&] { EXPECT_EQ(status(), "      1, 6"); });
  term().click(5, 3);
  check([&] { EXPECT_EQ(status(), "      5, 4"); });
  term().click(5, 40);  // beyond the line's width: the cursor stays
  check([&] { EXPECT_EQ(status(), "      5, 4"); });
  term().click(23, 31);  // the down arrow of the title line
  check([&] { EXPECT_EQ(status(), "      6, 4"); });
  letter('x');
  view(p);
}

// A notch of the wheel is the arrow key three times, in text and in hex
// mode, with any modifiers: the same pictures after every step as with the
// keys, and no repeat however long nothing follows.
TEST_F(ViewerTest, WheelMovesTextAndHexAsThreeArrowKeys) {
  const fs::path p = file("w.txt", numberedLines(300) + std::string(3000, 'h'));
  const std::vector<host::Key> notches = {
      host::Key::Down, host::Key::Down, host::Key::Down, host::Key::Down, host::Key::Down, host::Key::Down,
      host::Key::Down, host::Key::Down, host::Key::Up,   host::Key::Up,   host::Key::Up,   host::Key::Up,
      host::Key::Up,   host::Key::Up,   host::Key::Up,   host::Key::Up,   host::Key::Up,   host::Key::Down};
  const std::uint8_t modifiers[] = {0, host::mod::kShift, host::mod::kAlt, host::mod::kCtrl};
  auto run = [&](bool wheel) {
    std::vector<host::Page> pictures;
    for (const bool hex : {false, true}) {
      if (hex) letter('h');
      key(host::Key::PageDown);  // away from the top, so that Up scrolls back as well
      std::size_t i = 0;
      for (host::Key k : notches) {
        if (wheel) {
          term().wheel(k, 5, 20, modifiers[i++ % std::size(modifiers)]);
          term().pause(1000);
        } else {
          for (int n = 0; n < 3; ++n) key(k);
        }
        check([&] { pictures.push_back(frame::screen.pages[0]); });
      }
    }
    letter('x');
    view(p);
    return pictures;
  };
  const std::vector<host::Page> keys = run(false);
  const std::vector<host::Page> wheel = run(true);
  ASSERT_EQ(keys.size(), 2 * notches.size());
  ASSERT_EQ(wheel.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(wheel[i] == keys[i]) << "step " << i;
  // The spot check: after PgDn (line 23) eight notches down are 24 lines further.
  const auto statusOf = [](const host::Page& page) {
    std::string s;
    for (int c = 6; c < 16; ++c) s.push_back(static_cast<char>(page[static_cast<std::size_t>(c)].character));
    return s;
  };
  EXPECT_EQ(statusOf(wheel[7]), "     47, 1");
}

TEST_F(ViewerTest, HexModeRowsStatusAndFilter) {
  const fs::path p = file("20.bin", std::string("MZ\x0a") + std::string(17, 'A'));
  letter('h');
  check([&] {
    EXPECT_EQ(row(24), "       [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U][Alt F]  [L]       ");
    EXPECT_EQ(text(1, 3, 73),
              "000000  4D 5A 0A 41 41 41 41 41 41 41 41 41 41 41 41 41  MZ\x0a"
              "AAAAAAAAAAAAA");
    EXPECT_EQ(text(2, 3, 73), "000010  41 41 41 41" + std::string(38, ' ') + "AAAA" + std::string(12, ' '));
    EXPECT_EQ(status(), "      0, 0");
  });
  key(host::Key::Right);
  check([&] { EXPECT_EQ(status(), "      0, 1"); });
  term().click(1, 37);  // the blank after pair 8: the pair to its right
  check([&] { EXPECT_EQ(status(), "      0, 9"); });
  term().click(2, 50);  // beyond the file's last byte on its last row
  check([&] { EXPECT_EQ(status(), "      1, 3"); });
  term().click(3, 20);  // a row that shows nothing
  check([&] { EXPECT_EQ(status(), "      1, 3"); });
  key(host::Key::End);
  key(host::Key::Right);  // the file's last byte: Right stops
  check([&] { EXPECT_EQ(status(), "      1, 3"); });
  alt('f');
  check([&] { EXPECT_EQ(text(1, 60, 3), "MZ."); });
  term().click(24, 8);  // [T]
  check([&] {
    EXPECT_EQ(text(24, 10, 6), "[H][E]");
    EXPECT_EQ(text(1, 0, 2), "MZ");
  });
  letter('h');  // back in hex mode at the same place
  check([&] { EXPECT_EQ(status(), "      1, 3"); });
  letter('x');
  view(p);

  // Every view starts in text mode at the first line.
  check([&] { EXPECT_EQ(text(24, 10, 6), "[H][E]"); });
  letter('x');
  view(p);

  const fs::path empty = file("empty.bin", "");
  letter('h');
  check([&] { EXPECT_EQ(row(1), padded("")); });
  key(host::Key::End);
  key(host::Key::Right);
  letter('x');
  view(empty);
}

TEST_F(ViewerTest, MarksShowAndPrintExactlyTheMarkedLines) {
  const fs::path p = file("m.txt", "one\r\ntwo\nthree\nfour");
  key(host::Key::Down);
  alt('t');  // one line marked
  check([&] {
    EXPECT_EQ(attrAt(2, 0), kFindAttr);
    EXPECT_EQ(attrAt(1, 0), kTextAttr);
    EXPECT_EQ(attrAt(3, 0), kTextAttr);
  });
  alt('p');
  check([&] { EXPECT_EQ(session.host.lp().printed, "two\n"); });
  key(host::Key::End);
  alt('b');
  alt('p');
  check([&] {
    EXPECT_EQ(session.host.lp().printed,
              "two\n"
              "two\nthree\nfour\n");
  });
  alt('u');
  check([&] { EXPECT_EQ(attrAt(2, 0), kTextAttr); });
  letter('x');
  view(p);

  // Alt B alone marks from the file's start but prints nothing; Alt B above
  // the top mark moves the top there.
  session.host.lp().printed.clear();
  key(host::Key::Down);
  key(host::Key::Down);
  alt('b');
  check([&] {
    EXPECT_EQ(attrAt(1, 0), kFindAttr);
    EXPECT_EQ(attrAt(3, 0), kFindAttr);
    EXPECT_EQ(attrAt(4, 0), kTextAttr);
  });
  alt('p');
  check([&] { EXPECT_EQ(session.host.lp().printed, ""); });
  alt('t');
  key(host::Key::Up);
  alt('b');
  alt('p');
  check([&] { EXPECT_EQ(session.host.lp().printed, "two\n"); });
  // Hex marks are separate; a hex row prints as 73 characters, LF and CR.
  letter('h');
  check([&] { EXPECT_EQ(attrAt(1, 3), kTextAttr); });
  alt('t');
  alt('p');
  check([&] {
    EXPECT_EQ(session.host.lp().printed.substr(4),
              "000000  6F 6E 65 0D 0A 74 77 6F 0A 74 68 72 65 65 0A 66  one\r\ntwo\nthree\nf\n\r");
  });
  letter('t');
  check([&] { EXPECT_EQ(attrAt(2, 0), kFindAttr); });
  letter('x');
  view(p);
}

TEST_F(ViewerTest, APrinterFailureIsShownAndPrintingStops) {
  const fs::path p = file("m.txt", "one\ntwo\n");
  session.host.lp().failWith = EIO;
  std::string seen;
  alt('t');
  alt('p');
  check([&] { seen = testing_support::dump(0); });
  key(host::Key::Enter);
  check([&] {
    EXPECT_EQ(frame::state.deviceError, 0);
    EXPECT_EQ(text(1, 0, 3), "one");
  });
  letter('x');
  view(p);
  EXPECT_NE(seen.find("Device error : General failure"), std::string::npos) << seen;
}

TEST_F(ViewerTest, HelpScreenAndColourKeys) {
  const fs::path p = file("h.txt", "hello\n");
  key(host::Key::F1);
  check([&] {
    EXPECT_EQ(text(0, 33, 12), " QUELBY 2.9 ");
    EXPECT_EQ(attrAt(0, 33), kFindAttr);
    EXPECT_EQ(text(12, 8, 18), "F4,F5 - 1/25 bg,fg");
    EXPECT_EQ(text(17, 34, 36), "Alt F - Toggle hex filter (Hex mode)");
    EXPECT_EQ(attrAt(6, 7), kTextAttr);
    EXPECT_EQ(attrAt(3, 3), 3 * 16);
  });
  letter('h');  // leaves the help screen without switching to hex mode
  check([&] {
    EXPECT_EQ(text(1, 0, 5), "hello");
    EXPECT_EQ(text(24, 10, 3), "[H]");
  });
  key(host::Key::F2);
  check([&] { EXPECT_EQ(attrAt(1, 0), 2 * 16 + 7); });
  for (int i = 0; i < 7; ++i) key(host::Key::F2);
  key(host::Key::F3);
  check([&] { EXPECT_EQ(attrAt(1, 0), 1 * 16 + 8); });
  for (int i = 0; i < 15; ++i) key(host::Key::F3);
  key(host::Key::F4);
  check([&] {
    EXPECT_EQ(attrAt(1, 0), kTextAttr);
    EXPECT_EQ(attrAt(0, 1), 4 * 16);
    EXPECT_EQ(attrAt(24, 0), 0 * 16 + 4);
  });
  // F6 right after a find shows the found line in the new find colours.
  letter('s');
  typeLine("ll");
  key(host::Key::F6);
  check([&] {
    EXPECT_EQ(attrAt(1, 0), 0 * 16 + 1);
    EXPECT_EQ(attrAt(1, 2), kTextAttr);
  });
  letter('x');
  view(p);
  // In hex mode after a search that found nothing, a colour key picks out
  // the cursor row, where the failed search left its place, as a whole.
  viewer::colours = viewer::ViewerColours{};
  letter('h');
  letter('s');
  typeLine("zzz");
  letter('q');
  key(host::Key::F6);
  check([&] {
    EXPECT_EQ(attrAt(1, 3), 0 * 16 + 1);
    EXPECT_EQ(attrAt(1, 75), 0 * 16 + 1);
    EXPECT_EQ(attrAt(1, 2), kTextAttr);
  });
  letter('x');
  view(p);
}

TEST_F(ViewerTest, SearchCaseRepeatAndNotFound) {
  const fs::path p = file("s.txt", "Hello\nhello\nHELLO\n");
  letter('s');
  typeLine("hello");
  check([&] { EXPECT_EQ(status(), "      1, 1"); });
  letter('n');
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('n');
  check([&] { EXPECT_EQ(status(), "      3, 1"); });
  key(host::Key::Home);
  alt('s');
  typeLine("hello");
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('n');  // no other exact "hello"
  check([&] {
    EXPECT_EQ(text(23, 1, 10), "Not found ");
    EXPECT_EQ(text(23, 16, 17), "* Press any key *");
    EXPECT_EQ(attrAt(23, 16), kBlinkFrame);
  });
  letter('q');  // the key that ends the message is not a command
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('s');
  key(host::Key::Esc);  // Esc changes nothing: N repeats the exact search
  letter('p');
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  letter('x');
  view(p);
  // The text and its case outlive the view.
  key(host::Key::Down);
  letter('n');
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('x');
  view(p);
  // An empty file has no rows to search in hex mode, either way.
  const fs::path empty = file("empty.txt", "");
  letter('h');
  for (char command : {'n', 'p'}) {
    letter(command);
    check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
    letter('q');
  }
  letter('x');
  view(empty);
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(ViewerTest, GoToLineRefusesWhatIsNoLineNumber) {
  const fs::path p = file("g.txt", numberedLines(40));
  struct Case {
    std::string typed;
    std::string status;  // empty: "Invalid # "
  } textCases[] = {{"0", ""},
                   {"-3", ""},
                   {"abc", ""},
                   {"1", "      1, 1"},
                   {"12abc", "     12, 1"},
                   {" 30", "     30, 1"},
                   {"999", "     41, 1"}};
  for (const Case& c : textCases) {
    letter('l');
    typeLine(c.typed);
    check([&, c] {
      if (c.status.empty()) {
        EXPECT_EQ(text(23, 1, 10), "Invalid # ") << c.typed;
        EXPECT_EQ(text(23, 16, 17), "* Press any key *");
      } else {
        EXPECT_EQ(status(), c.status) << c.typed;
      }
    });
    if (c.status.empty()) letter('q');
  }
  letter('h');
  Case hexCases[] = {{"abc", "      0, 0"}, {"-1", ""}, {"1", "      1, 0"}, {"0", "      0, 0"}};
  for (const Case& c : hexCases) {
    letter('l');
    typeLine(c.typed);
    check([&, c] {
      if (c.status.empty())
        EXPECT_EQ(text(23, 1, 10), "Invalid # ") << c.typed;
      else
        EXPECT_EQ(status(), c.status) << c.typed;
    });
    if (c.status.empty()) letter('q');
  }
  letter('x');
  view(p);
}

TEST_F(ViewerTest, AltAloneThenAKeyIsTheChord) {
  const fs::path p = file("a.txt", "one\ntwo\n");
  host::Event altAlone;
  altAlone.type = host::EventType::AltAlone;
  term().push(altAlone);
  letter('t');
  check([&] { EXPECT_EQ(attrAt(1, 0), kFindAttr); });
  term().click(24, 58);  // [Alt U]
  check([&] { EXPECT_EQ(attrAt(1, 0), kTextAttr); });
  term().push(altAlone);
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
