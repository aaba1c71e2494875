#include "lists/panel_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "host/api/glyphs.h"
#include "support/temp_folder.h"

namespace lists {
namespace {

// Takes a full year and a month from 1 to 12, while std::tm counts years from 1900 and months from
// 0: July 1993 is stored as 93 and 6. timegm ignores the local zone, so the expected value doesn't
// depend on it.
std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  return static_cast<std::int64_t>(timegm(&tm));
}

class PanelLineTest : public ::testing::Test {
  // Google Test builds a new fixture for each test, so this member covers the test body from start
  // to end.
  testing_support::UtcZone zone_;
};

struct LineCase {
  std::string name;
  std::uint64_t length;
  std::int64_t mtime;
  std::string base, ext, len, when;  // the expected fields
};

// Lays the fields out without calling formatPanelLine: base in columns 0 to 7, extension in 9 to
// 11, length right-aligned in 12 to 20, date and time in 22 to 35, then two blanks, the last being
// the tag column.
std::string expectedLine(const LineCase& c) {
  std::string s = c.base;
  s.resize(8, ' ');
  s += ' ';
  s += c.ext;
  s.resize(12, ' ');
  // The length text may have at most 9 characters, or the unsigned subtraction wraps to a huge
  // pad. "12" gets 7 blanks.
  s += std::string(9 - c.len.size(), ' ') + c.len;
  s += ' ' + c.when + "  ";
  return s;
}

TEST_F(PanelLineTest, FormatsNameLengthDateTime) {
  const LineCase cases[] = {
      {"readme", 0, utc(1993, 7, 5, 9, 5, 58), "readme", "", "0", "07-05-93 09:05"},
      {"a.b", 12, utc(2000, 1, 1), "a", "b", "12", "01-01-00 00:00"},
      {"report.txt", 123456789, utc(1999, 12, 31, 23, 59), "report", "txt", "123456789", "12-31-99 23:59"},
      {".profile", 5, utc(2024, 2, 29, 13, 7), ".profile", "", "5", "02-29-24 13:07"},
      {"averylongname.text", 1, utc(2001, 1, 1), "averylo~", "te~", "1", "01-01-01 00:00"},
      {"archive.tar.gz", 7, utc(2001, 1, 1), "archive~", "gz", "7", "01-01-01 00:00"},
      {"x.", 7, utc(2001, 1, 1), "x", "", "7", "01-01-01 00:00"},
      {"big.iso", 1000000000, utc(2001, 1, 1), "big", "iso", "976562K", "01-01-01 00:00"},
      {"huge.img", 5ull << 40, utc(2001, 1, 1), "huge", "img", "5242880M", "01-01-01 00:00"},
      {"max", ~0ull, utc(2001, 1, 1), "max", "", "99999999G", "01-01-01 00:00"},
  };
  for (const LineCase& c : cases) {
    const PanelLine line = formatPanelLine(c.name, c.length, c.mtime);
    EXPECT_EQ(std::string(line.view()), expectedLine(c)) << c.name;
    EXPECT_EQ(line.cells.size(), 38u);
    EXPECT_FALSE(line.tagged());
  }
}

TEST_F(PanelLineTest, LengthColumnLimits) {
  // Nine digits still fit the default field. One more byte needs ten, so the value is divided by
  // 1024 and rounded down: 976562.5 becomes 976562K.
  EXPECT_EQ(lengthText(999999999), "999999999");
  EXPECT_EQ(lengthText(1000000000), "976562K");
  EXPECT_EQ(lengthText(99999999ull * 1024 + 1023), "99999999K");
  EXPECT_EQ(lengthText(100000000ull * 1024), "97656M");
  // Narrower fields: the first form that fits.
  EXPECT_EQ(lengthText(13888890, 8), "13888890");
  EXPECT_EQ(lengthText(13888890, 7), "13563K");
  EXPECT_EQ(lengthText(13888890, 5), "13M");
  // When even the G form is too wide, the digits are capped at nines: 17179869183G doesn't fit 5
  // columns, so 9999G is shown.
  EXPECT_EQ(lengthText(~0ull, 5), "9999G");
}

TEST_F(PanelLineTest, CounterLineFieldsNeverTouch) {
  struct Case {
    int count;
    std::uint64_t total;
    int tags;
    std::string line;
  };
  const Case cases[] = {
      {0, 0, 0, "0 Files             0      Tagged    0"},
      {5, 12000000, 2, "5 Files      12000000      Tagged    2"},
      {9999, 9999000, 9999, "9999 Files    9999000      Tagged 9999"},
      {10000, 10000000, 10000, "10000 Files  10000000     Tagged 10000"},
      {100000, 5000000000ull, 54321, "100000 Files 4882812K     Tagged 54321"},
      {100000, 5000000000ull, 100000, "100000 Files 4882812K    Tagged 100000"},
      {1000000, 13888890, 1000000, "1000000 Files  13563K   Tagged 1000000"},
      {1000000, 13888890, 0, "1000000 Files  13563K      Tagged    0"},
      // A count that reaches into the total's columns: the total takes its
      // shorter form.
      {999999, 13888890, 0, "999999 Files 13888890      Tagged    0"},
      {1000000, 1388889, 0, "1000000 Files 1388889      Tagged    0"},
      {10000000, 138888900, 0, "10000000 Files   132M      Tagged    0"},
      {10000000, 13888890000ull, 0, "10000000 Files 13245M      Tagged    0"},
      {100000000, 5000000000000ull, 100000000, "100000000 Files 4656G Tagged 100000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counterLineText(c.count, c.total, c.tags), c.line) << c.count << " " << c.total << " " << c.tags;
    EXPECT_EQ(counterTagsText(c.tags), c.line.substr(kLineWidth - kCounterTagsWidth)) << c.tags;
  }
  // Every pair of counts: five fields, each in its place, never joined.
  const int counts[] = {0, 9999, 10000, 100000, 1000000};
  for (const int files : counts) {
    for (const int tags : counts) {
      for (const std::uint64_t total : {std::uint64_t{0}, std::uint64_t{13888890}, std::uint64_t{5000000000000}}) {
        const std::string line = counterLineText(files, total, tags);
        ASSERT_EQ(line.size(), 38u);
        std::vector<std::string> words;
        for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
          const std::size_t end = line.find(' ', at);
          words.push_back(line.substr(at, end - at));
          at = line.find_first_not_of(' ', end);
        }
        const std::string trace = std::to_string(files) + " " + std::to_string(total) + " " + std::to_string(tags);
        ASSERT_EQ(words.size(), 5u) << trace << ": " << line;
        EXPECT_EQ(words[0], std::to_string(files)) << trace;
        EXPECT_EQ(words[1], "Files") << trace;
        EXPECT_EQ(line.find(words[2], 13), 21 - words[2].size()) << trace;  // the total ends in column 20
        EXPECT_EQ(words[3], "Tagged") << trace;
        EXPECT_EQ(words[4], std::to_string(tags)) << trace;
        EXPECT_EQ(line.back(), words[4].back()) << trace;
      }
    }
  }
}

TEST_F(PanelLineTest, AnyBytesKeepTheLayout) {
  // clang-format off
  const std::string names[] = {std::string("bad\xff\xfe.t\x80t"),
                               std::string("ctl\x01\x1b[2J.x\ty"),
                               "   .   ",
                               std::string(300, 'n') + ".ext",
                               "caf\xc3\xa9.txt",
                               std::string("\xe2\x82\xac\xf0\x9f\x98\x80") + "." + std::string(50, 'e'),
                               [] {  // 255 bytes of CJK
                                 std::string n;
                                 for (int i = 0; i < 85; ++i) n += "\xe8\xaa\x9e";
                                 return n;
                               }(),
                               "\xcc\x81\xcc\x82\xcc\x83",                      // combining marks only
                               "\xe2\x80\xae" "cod.exe",                          // a right-to-left override
                               "a\xe2\x80\x8b\xe2\x80\x8d" "b.t\xe2\x80\x8bt",  // zero-width characters
                               "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.txt",            // right-to-left letters
                               "\xe6\x97\xa5\xe6\x9c\xac.\xe8\xaa\x9e\xe8\xaa\x9e"};
  // clang-format on
  for (const std::string& n : names) {
    const PanelLine line = formatPanelLine(shownName(n), 42, utc(2010, 3, 4, 5, 6));
    ASSERT_EQ(line.cells.size(), 38u);
    for (const host::Cell& c : line.cells) EXPECT_NE(c.character, 0) << n;
    EXPECT_EQ(std::string(line.view().substr(12)), "       42 03-04-10 05:06  ") << n;
  }
  // UTF-8 shows through code page 437 where it has the character: e acute is 0x82.
  EXPECT_EQ(formatPanelLine(shownName("caf\xc3\xa9.txt"), 0, 0).cells[3], host::Cell{0x82});
  // A character code page 437 lacks shows as itself.
  EXPECT_EQ(formatPanelLine(shownName("\xe2\x82\xac"), 0, 0).cells[0].glyph, 0x20AC);
}

// Wide characters take two columns and are never split at a field's edge:
// a cut leaves "~" and a blank where the split would be.
TEST_F(PanelLineTest, WideCharactersAndFieldEdges) {
  const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本, four columns
  struct Case {
    std::string name;
    int width;
    std::string base, ext;  // code page 437 view of the fields (a wide character "? ")
  };
  const Case cases[] = {
      {nihon + nihon + ".zip", 38, "? ? ? ? ", "zip"},
      {nihon + nihon + "\xe6\x97\xa5.zip", 38, "? ? ? ~ ", "zip"},
      {nihon + "a" + nihon + ".zip", 38, "? ? a? ~", "zip"},
      {nihon + ".zip", 38, "? ?     ", "zip"},
      {"a." + nihon, 38, "a       ", "? ~"},
      {nihon + nihon + nihon + ".txt", 58, "? ? ? ? ? ? " + std::string(16, ' '), "txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelLine line = formatPanelLine(c.name, 7, utc(2001, 1, 1), c.width);
    ASSERT_EQ(line.width(), c.width);
    const int nameWidth = c.width - 26;
    const std::string view = line.view();
    EXPECT_EQ(view.substr(0, static_cast<std::size_t>(nameWidth - 4)), c.base);
    EXPECT_EQ(view.substr(static_cast<std::size_t>(nameWidth - 3), 3), c.ext);
    EXPECT_EQ(view.substr(static_cast<std::size_t>(nameWidth)), "        7 01-01-01 00:00  ");
    // Every wide character's two cells are in the same field.
    for (std::size_t i = 0; i + 1 < line.cells.size(); ++i) {
      if (line.cells[i + 1].glyph == host::kWideTail) {
        EXPECT_NE(line.cells[i].glyph, 0);
      }
    }
  }
}

TEST_F(PanelLineTest, TagByteAndPlaceholders) {
  PanelLine line = formatPanelLine("a.b", 1, 0);
  line.setTagged(true);
  EXPECT_EQ(line.cells[37].character, 0xFB);
  EXPECT_TRUE(line.tagged());
  line.setTagged(false);
  EXPECT_EQ(line.cells[37].character, ' ');
  const PanelLine none = PanelLine::fromText(kNoFilesText);
  EXPECT_EQ(std::string(none.view()), std::string(kNoFilesText.substr(0, 38)));
  EXPECT_EQ(none.cells[37].character, ' ');
  EXPECT_EQ(kNoArchiveText.size(), 39u);
  EXPECT_EQ(kArchiveNewText.size(), 39u);
  EXPECT_EQ(kArchiveEmptyText.size(), 39u);
}

TEST_F(PanelLineTest, DosDateTimeWords) {
  // 5 July 1993 09:05:58: date (13 << 9) | (7 << 5) | 5, time (9 << 11) | (5 << 5) | 29.
  host::LocalClock clock;
  // DOS years count from 1980 and seconds go in steps of two, so 13 means 1993 and 29 means 58
  // seconds.
  const std::int64_t t = clock.fromLocal(host::dosDateTime((13 << 9) | (7 << 5) | 5, (9 << 11) | (5 << 5) | 29));
  EXPECT_EQ(t, utc(1993, 7, 5, 9, 5, 58));
  EXPECT_EQ(std::string(formatPanelLine("m", 0, t).view().substr(22, 14)), "07-05-93 09:05");
  // 2 March 2100 (year field 120) shows 03-02-00.
  const std::int64_t t2 = clock.fromLocal(host::dosDateTime((120 << 9) | (3 << 5) | 2, 0));
  // 2100 has no 29 February, so a plain four-year leap rule would be a day off here. Only the last
  // two digits of the year are shown.
  EXPECT_EQ(std::string(formatPanelLine("m", 0, t2).view().substr(22, 8)), "03-02-00");
}

TEST_F(PanelLineTest, ListCounts) {
  FileList list;
  // Entries 0 and 2 are tagged. The lengths add up to 15000000000, more than 32 bits can hold.
  for (int i = 0; i < 3; ++i) list.addFile("f" + std::to_string(i), 5000000000ull, 0).setTagged(i != 1);
  list.recount();
  EXPECT_EQ(list.tagCount, 2);
  EXPECT_EQ(list.lengthTotal, 15000000000ull);
  EXPECT_EQ(std::string(list.lineAt(1).view()), std::string(formatPanelLine("f1", 5000000000ull, 0).view()));
  EXPECT_TRUE(list.lineAt(0).tagged());
  EXPECT_FALSE(list.lineAt(1).tagged());
  list.clear(kNoArchiveText);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.tagCount, 0);
  EXPECT_EQ(std::string(list.lineAt(0).view()), std::string(kNoArchiveText.substr(0, 38)));
}

TEST_F(PanelLineTest, EntriesKeepTheirNamesAndDrawTheirLines) {
  FileList list;
  list.addFile("notes.txt", 12, utc(2001, 2, 3, 4, 5));
  // A member whose display path is its stored name, one whose display path
  // differs (a DOS writer's separators), and a directory member.
  list.addMember("src/util/Main.Txt", "src/util/Main.Txt", false, 7, utc(1999, 12, 31, 23, 59));
  PanelEntry& dos = list.addMember("DOC\\R\x8aSUM\xc9.TXT", "DOC/R\xc3\xa8SUM\xe2\x95\x94.TXT", true, 3, 0);
  dos.flags |= PanelEntry::kDosTime;
  dos.dosDate = (13 << 9) | (7 << 5) | 5;
  dos.dosTime = (9 << 11) | (5 << 5);
  list.addMember("a/dir/", "a/dir/", false, 0, 0);
  for (int i = 0; i < 200; ++i)
    list.addFile(std::string(1000, static_cast<char>('a' + i % 26)), 0, 0);  // several blocks

  struct Case {
    std::string stored, member, path, name, line;
  };
  const Case cases[] = {
      {"notes.txt", "", "notes.txt", "notes.txt", "notes    txt       12 02-03-01 04:05  "},
      {"src/util/Main.Txt", "src/util/Main.Txt", "src/util/Main.Txt", "Main.Txt",
       "Main     Txt        7 12-31-99 23:59  "},
      {"DOC\\R\x8aSUM\xc9.TXT", "DOC\\R\x8aSUM\xc9.TXT", "DOC/R\xc3\xa8SUM\xe2\x95\x94.TXT",
       "R\xc3\xa8SUM\xe2\x95\x94.TXT", "R\x8aSUM\xc9   TXT        3 07-05-93 09:05  "},
      {"a/dir/", "a/dir/", "a/dir/", "dir", "dir                 0 01-01-70 00:00  "},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const PanelEntry& e = list.entries[i];
    EXPECT_EQ(e.storedName(), cases[i].stored) << i;
    EXPECT_EQ(e.memberPath(), cases[i].member) << i;
    EXPECT_EQ(e.path(), cases[i].path) << i;
    EXPECT_EQ(e.name(), cases[i].name) << i;
    EXPECT_EQ(std::string(list.lineAt(static_cast<int>(i)).view()), cases[i].line) << i;
  }
  EXPECT_EQ(list.entries[2].flags & PanelEntry::kOwnPath, PanelEntry::kOwnPath);
  EXPECT_EQ(list.entries[1].flags & PanelEntry::kOwnPath, 0);
  EXPECT_EQ(list.entries.back().name(), std::string(1000, static_cast<char>('a' + 199 % 26)));
}

TEST_F(PanelLineTest, ControlBytesShowAsQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // clang-format off
  const Case cases[] = {
      {"esc\x1b[2J", "esc?[2J"},
      {"tab\there\x7f", "tab?here?"},
      {std::string("nul\0z", 5), "nul?z"},
      {"\xc3\x87\xc3\x85", "\x80\x8f"},  // letters code page 437 has
      {"\xc2\x9b" "1m", "?1m"},          // a C1 control
      {"\x80\x8f", "??"},                // bytes that are not UTF-8
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(host::cp437Text(shownName(c.name)), c.shown) << c.name;
}

}  // namespace
}  // namespace lists
