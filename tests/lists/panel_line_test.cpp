#include "lists/panel_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "support/temp_folder.h"

namespace lists {
namespace {

std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  return static_cast<std::int64_t>(timegm(&tm));
}

class PanelLineTest : public ::testing::Test {
  testing_support::UtcZone zone_;
};

struct LineCase {
  std::string name;
  std::uint64_t length;
  std::int64_t mtime;
  std::string base, ext, len, when;  // the expected fields
};

std::string expectedLine(const LineCase& c) {
  std::string s = c.base;
  s.resize(8, ' ');
  s += ' ';
  s += c.ext;
  s.resize(12, ' ');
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
    EXPECT_EQ(line.text[38], '\0');
    EXPECT_FALSE(line.tagged());
  }
}

TEST_F(PanelLineTest, LengthColumnLimits) {
  EXPECT_EQ(lengthText(999999999), "999999999");
  EXPECT_EQ(lengthText(1000000000), "976562K");
  EXPECT_EQ(lengthText(99999999ull * 1024 + 1023), "99999999K");
  EXPECT_EQ(lengthText(100000000ull * 1024), "97656M");
}

TEST_F(PanelLineTest, AnyBytesKeepTheLayout) {
  const std::string names[] = {
      std::string("bad\xff\xfe.t\x80t"), std::string("ctl\x01\x1b[2J.x\ty"), "   .   ", std::string(300, 'n') + ".ext",
      "caf\xc3\xa9.txt", std::string("\xe2\x82\xac\xf0\x9f\x98\x80") + "." + std::string(50, 'e')};
  for (const std::string& n : names) {
    const std::string shown = shownName(n);
    const PanelLine line = formatPanelLine(shown, 42, utc(2010, 3, 4, 5, 6));
    EXPECT_EQ(line.text[38], '\0');
    for (int i = 0; i < 38; ++i) EXPECT_NE(line.text[static_cast<std::size_t>(i)], '\0') << n;
    EXPECT_EQ(std::string(line.view().substr(12)), "       42 03-04-10 05:06  ") << n;
  }
  // UTF-8 shows through code page 437: e acute is 0x82.
  EXPECT_EQ(formatPanelLine(shownName("caf\xc3\xa9.txt"), 0, 0).text[3], static_cast<char>(0x82));
  // A character code page 437 lacks shows as "?".
  EXPECT_EQ(formatPanelLine(shownName("\xe2\x82\xac"), 0, 0).text[0], '?');
}

TEST_F(PanelLineTest, TagByteAndPlaceholders) {
  PanelLine line = formatPanelLine("a.b", 1, 0);
  line.setTagged(true);
  EXPECT_EQ(static_cast<std::uint8_t>(line.text[37]), 0xFB);
  EXPECT_TRUE(line.tagged());
  line.setTagged(false);
  EXPECT_EQ(line.text[37], ' ');
  const PanelLine none = PanelLine::fromText(kNoFilesText);
  EXPECT_EQ(std::string(none.view()), std::string(kNoFilesText.substr(0, 38)));
  EXPECT_EQ(none.text[37], ' ');
  EXPECT_EQ(kNoArchiveText.size(), 39u);
  EXPECT_EQ(kArchiveNewText.size(), 39u);
  EXPECT_EQ(kArchiveEmptyText.size(), 39u);
}

TEST_F(PanelLineTest, DosDateTimeWords) {
  // 5 July 1993 09:05:58: date (13 << 9) | (7 << 5) | 5, time (9 << 11) | (5 << 5) | 29.
  LocalClock clock;
  const std::int64_t t = clock.fromLocal(dosDateTime((13 << 9) | (7 << 5) | 5, (9 << 11) | (5 << 5) | 29));
  EXPECT_EQ(t, utc(1993, 7, 5, 9, 5, 58));
  EXPECT_EQ(std::string(formatPanelLine("m", 0, t).view().substr(22, 14)), "07-05-93 09:05");
  // 2 March 2100 (year field 120) shows 03-02-00.
  const std::int64_t t2 = clock.fromLocal(dosDateTime((120 << 9) | (3 << 5) | 2, 0));
  EXPECT_EQ(std::string(formatPanelLine("m", 0, t2).view().substr(22, 8)), "03-02-00");
}

TEST_F(PanelLineTest, ListCounts) {
  FileList list;
  for (int i = 0; i < 3; ++i) {
    PanelEntry e;
    e.name = "f" + std::to_string(i);
    e.length = 5000000000ull;
    e.line = formatPanelLine(e.name, e.length, 0);
    e.line.setTagged(i != 1);
    list.entries.push_back(e);
  }
  list.recount();
  EXPECT_EQ(list.tagCount, 2);
  EXPECT_EQ(list.lengthTotal, 15000000000ull);
  EXPECT_EQ(&list.lineAt(1), &list.entries[1].line);
  list.clear(kNoArchiveText);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.tagCount, 0);
  EXPECT_EQ(std::string(list.lineAt(0).view()), std::string(kNoArchiveText.substr(0, 38)));
}

}  // namespace
}  // namespace lists
