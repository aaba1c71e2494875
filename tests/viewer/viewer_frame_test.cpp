#include <sys/stat.h>

#include <chrono>

#include "viewer_fixture.h"

#include "frame/screen.h"
#include "viewer/file_reads.h"
#include "viewer/viewer_screen.h"
#include "host/api/bios_keys.h"

namespace viewer_test {

namespace {

// An attribute is background * 16 + foreground, so this is colour 0 on 3, or 48. Adding 8 * 16
// sets the blink bit, as the Reading test expects for End.
constexpr int kFrame = 3 * 16 + 0;
constexpr int kText = 1 * 16 + 7;

TEST_F(ViewerTest, FrameOfTextModeShowsTitleKeysAndStatus) {
  const fs::path p = file("a.txt", "hello\nworld\n");
  check([&] {
    EXPECT_EQ(text(0, 1, 4), "Line");
    EXPECT_EQ(text(0, 17, 1), "\x07");
    // UTF-8 text would show a U here. A file of plain ASCII is not taken as UTF-8, so the frame's
    // own character stays.
    EXPECT_EQ(text(0, 62, 1), "\x07");
    EXPECT_EQ(text(23, 0, 11), " QUELBY 2.9");
    EXPECT_EQ(text(23, 27, 12), "<\x18><\x19><\x1a><\x1b>");
    EXPECT_EQ(text(23, 39, 41), "<PgUp><PgDn><Home><End><X=Exit><F1=Help> ");
    // The label positions are tied to textRow in the click test: [H] takes columns 10 to 12, so
    // its key answers at 11. Moving a label means changing both.
    EXPECT_EQ(row(24), "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ");
    EXPECT_EQ(attrAt(24, 11), 0 * 16 + 3);
    EXPECT_EQ(attrAt(0, 1), kFrame);
    EXPECT_EQ(text(1, 0, 5), "hello");
    EXPECT_EQ(attrAt(1, 0), kText);
    EXPECT_EQ(text(2, 0, 5), "world");
    EXPECT_EQ(status(), "      1, 1");
    EXPECT_EQ(frame::screen.palette[2], (host::Rgb6{0, 42, 0}));
  });
  letter('x');
  EXPECT_EQ(view(p), 0);
  // The check above ran inside the view, this one runs after it has returned: the view must not
  // leave its own colour in palette entry 2.
  EXPECT_EQ(frame::screen.palette[2], (host::Rgb6{21, 21, 21}));
}

TEST_F(ViewerTest, TitlesAreCentredAndShortened) {
  struct Case {
    std::string title;
    std::string shown;
  } cases[] = {
      {"abcdefghij", "abcdefghij"},
      {std::string(42, 'a'), std::string(42, 'a')},
      {"/home/user/" + std::string(20, 'b') + "/" + std::string(11, 'c'),
       "/ho../" + std::string(20, 'b') + "/" + std::string(11, 'c')},
      {std::string(50, 'z'), ".." + std::string(40, 'z')},
  };
  EXPECT_EQ(cases[2].title.size(), 43u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(host::cp437Text(viewer::shortTitle(host::nameCells(c.title, host::NameEncoding::kUtf8))), c.shown);
  }
  const fs::path p = file("b.txt", "x");
  check([&] { EXPECT_EQ(text(0, 35, 10), "abcdefghij"); });
  letter('x');
  view(p, "abcdefghij");
}

TEST_F(ViewerTest, EscAltXAndAClickOnExitEndTheView) {
  const fs::path p = file("c.txt", "c");
  key(host::Key::Esc);
  view(p);
  alt('x');
  view(p);
  term().click(23, 30);  // a gap between two buttons: nothing
  term().click(23, 65);
  // Queued behind the click on Exit, so it runs only if that click failed to end the view.
  check([] { ADD_FAILURE() << "the view should have ended"; });
  view(p);
}

// What cannot be paged through is refused at once with its message, and the
// view ends: a FIFO without a writer and a device never hold the program up.
TEST_F(ViewerTest, WhatIsNoRegularFileIsReportedAndEndsTheView) {
  // Opening a FIFO for reading normally blocks until a writer comes, so the viewer has to
  // recognise it without waiting.
  const fs::path fifo = dir / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    const char* message;
  } cases[] = {
      {dir / "missing", "Error : File invalid or not found"},
      {dir, "Error : Is a directory"},
      {fifo, "Error : Not a regular file"},
      {"/dev/null", "Error : Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string seen;
    // The screen is copied while the message box is up, because the key queued next closes it.
    check([&] { seen = testing_support::dump(0); });
    key(host::Key::Enter);  // the message box's key; nothing more is read
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(viewer::viewFile("t", c.path.string()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_TRUE(term().scriptDone());
    EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
  }
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

// Every column of rows 23 and 24 in both modes: the buttons give their key
// (with Alt where the button says so) and every other column gives none.
TEST(ViewerClicks, EveryColumnOfTheBottomRows) {
  namespace scan = host::scan;
  // Both ends are inclusive and cover only the text inside the brackets; the brackets themselves
  // give no key.
  struct Range {
    int from, to, key;
    bool alt;
  };
  const std::vector<Range> titleRow = {
      {28, 28, scan::kUp, false},   {31, 31, scan::kDown, false}, {34, 34, scan::kRight, false},
      {37, 37, scan::kLeft, false}, {40, 43, scan::kPgUp, false}, {46, 49, scan::kPgDn, false},
      {52, 55, scan::kHome, false}, {58, 60, scan::kEnd, false},  {63, 68, scan::kX, false},
      {71, 77, scan::kF1, false},
  };
  const std::vector<Range> textRow = {
      {11, 11, scan::kH, false}, {14, 14, scan::kE, false}, {19, 19, scan::kS, false}, {22, 26, scan::kS, true},
      {29, 29, scan::kN, false}, {32, 32, scan::kP, false}, {37, 41, scan::kT, true},  {44, 48, scan::kB, true},
      {51, 55, scan::kP, true},  {58, 62, scan::kU, true},  {67, 67, scan::kL, false},
  };
  const std::vector<Range> hexRow = {
      {8, 8, scan::kT, false},   {11, 11, scan::kE, false}, {16, 16, scan::kS, false}, {19, 23, scan::kS, true},
      {26, 26, scan::kN, false}, {29, 29, scan::kP, false}, {34, 38, scan::kT, true},  {41, 45, scan::kB, true},
      {48, 52, scan::kP, true},  {55, 59, scan::kU, true},  {62, 66, scan::kF, true},  {71, 71, scan::kL, false},
  };
  auto expected = [](const std::vector<Range>& ranges, int column, bool& alt) {
    alt = false;
    for (const Range& r : ranges)
      if (column >= r.from && column <= r.to) {
        alt = r.alt;
        return r.key;
      }
    return 0;
  };
  for (const bool hex : {false, true}) {
    for (int column = 0; column < 80; ++column) {
      SCOPED_TRACE(std::string(hex ? "hex" : "text") + " column " + std::to_string(column));
      // Starts as true so that the checks prove keyOfClick clears it, even in columns without a
      // button.
      bool alt = true;
      bool wantAlt = false;
      EXPECT_EQ(viewer::keyOfClick(23, column, hex, alt), expected(titleRow, column, wantAlt));
      EXPECT_FALSE(alt);
      EXPECT_EQ(viewer::keyOfClick(24, column, hex, alt), expected(hex ? hexRow : textRow, column, wantAlt));
      EXPECT_EQ(alt, wantAlt);
      for (int row : {0, 1, 22}) EXPECT_EQ(viewer::keyOfClick(row, column, hex, alt), 0);
    }
  }
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

// "Reading" at row 23, column 15 while a block loads: blinking for End, and
// not over the texts of search, go to line and printing.
TEST_F(ViewerTest, ReadingShowsWhatTheLoadIsFor) {
  using viewer::LoadReason;
  struct Case {
    LoadReason reason;
    const char* shown;
    int attribute;
  } cases[] = {
      {LoadReason::Move, "Reading", kFrame},    {LoadReason::End, "Reading", kFrame + 8 * 16},
      {LoadReason::Command, "Reading", kFrame}, {LoadReason::Search, "       ", kFrame},
      {LoadReason::GoTo, "       ", kFrame},    {LoadReason::Print, "       ", kFrame},
  };
  for (const Case& c : cases) {
    // Wiping the row first removes the previous case's text, so blanks after a silent reason show
    // that nothing was drawn.
    frame::fillArea(0, 23, 0, 23, 79, 3, 0);
    viewer::showReading(c.reason);
    EXPECT_EQ(text(23, 15, 7), c.shown) << static_cast<int>(c.reason);
    EXPECT_EQ(attrAt(23, 15), c.attribute) << static_cast<int>(c.reason);
  }
}

}  // namespace
}  // namespace viewer_test
