#include "lists/sort_orders.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "frame/shell_state.h"
#include "support/temp_folder.h"

namespace lists {
namespace {

std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi;
  return static_cast<std::int64_t>(timegm(&tm));
}

struct Item {
  std::string name;
  std::uint64_t length;
  std::int64_t mtime;
};

// Archive members dir/NAME.
FileList listOf(const std::vector<Item>& items) {
  FileList list;
  // The same path serves as stored name and display path; name() then gives the part after the
  // slash, which the sort compares.
  for (const Item& it : items) list.addMember("dir/" + it.name, "dir/" + it.name, false, it.length, it.mtime);
  return list;
}

std::vector<std::string> namesOf(const std::vector<PanelEntry>& entries) {
  std::vector<std::string> out;
  for (const PanelEntry& e : entries) {
    out.emplace_back(e.name());
    EXPECT_EQ(e.memberPath(), "dir/" + out.back());  // the member path moved with its name
  }
  return out;
}

class SortOrdersTest : public ::testing::Test {
  testing_support::UtcZone zone_;
};

// Three entries have length 10 and two share the time of 1 January 2000, so the name must decide
// there. Alpha.txt is one minute older than those two, and its name differs from alpha.txt only in
// case.
const std::vector<Item> kItems = {
    {"zeta.txt", 10, utc(1998, 5, 1)},     {"Alpha.txt", 1234567890, utc(1999, 12, 31, 23, 59)},
    {"beta.c", 99999999, utc(2000, 1, 1)}, {"alpha.c", 100000000, utc(1985, 3, 3)},
    {"README", 10, utc(2024, 6, 1)},       {"gamma.TXT", 10, utc(1999, 1, 1)},
    {"alpha.txt", 5, utc(2000, 1, 1)},     {".hidden", 0, utc(1998, 12, 31)},
};

struct OrderCase {
  int order;
  std::vector<std::string> expected;
};

TEST_F(SortOrdersTest, EveryOrderWithItsTieRules) {
  const OrderCase cases[] = {
      // Base names ignoring case, then extensions, then bytes ("Alpha" < "alpha").
      {kByName, {".hidden", "alpha.c", "Alpha.txt", "alpha.txt", "beta.c", "gamma.TXT", "README", "zeta.txt"}},
      // Extension first (none before any), ties by name.
      {kByExtension, {".hidden", "README", "alpha.c", "beta.c", "Alpha.txt", "alpha.txt", "gamma.TXT", "zeta.txt"}},
      // Numeric lengths: 8 digits before 9 before 10; equal lengths by name.
      {kByLength, {".hidden", "alpha.txt", "gamma.TXT", "README", "zeta.txt", "beta.c", "alpha.c", "Alpha.txt"}},
      // Full timestamps: 1998 before 1999 before 2000 (not the two-digit year), ties by name.
      {kByDate, {"alpha.c", "zeta.txt", ".hidden", "gamma.TXT", "Alpha.txt", "alpha.txt", "beta.c", "README"}},
  };
  for (const OrderCase& c : cases) {
    FileList list = listOf(kItems);
    std::vector<PanelEntry>& entries = list.entries;
    sortEntries(entries, c.order);
    EXPECT_EQ(namesOf(entries), c.expected) << "order " << c.order;
    // Sorting again from any starting order gives the same result.
    std::vector<PanelEntry> reversed(entries.rbegin(), entries.rend());
    // Starting from the reverse shows that the result comes from the keys alone and not from the
    // order of arrival.
    sortEntries(reversed, c.order);
    EXPECT_EQ(namesOf(reversed), c.expected) << "order " << c.order;
  }
}

TEST_F(SortOrdersTest, EntriesEqualInEveryKeyKeepTheirOrder) {
  FileList list = listOf({{"same", 1, 0}, {"same", 1, 0}, {"same", 1, 0}});
  std::vector<PanelEntry>& entries = list.entries;
  for (int order = 0; order < 4; ++order) {
    // The three entries differ only by this tag. If a sort moved equal entries, the tag could
    // leave index 0.
    entries[0].setTagged(true);
    sortEntries(entries, order);
    EXPECT_TRUE(entries[0].tagged()) << order;
  }
}

TEST_F(SortOrdersTest, NameHelpers) {
  EXPECT_EQ(extensionOf("a.tar.gz"), "gz");
  EXPECT_EQ(baseOf("a.tar.gz"), "a.tar");
  EXPECT_EQ(extensionOf(".profile"), "");
  EXPECT_EQ(baseOf(".profile"), ".profile");
  EXPECT_LT(compareText("abc", "ABD"), 0);
  // Case is ignored at first; only when that gives a tie do the bytes decide, and "A" (0x41) comes
  // before "a" (0x61).
  EXPECT_LT(compareText("ABC", "abc"), 0);
  EXPECT_EQ(compareText("abc", "abc"), 0);
  EXPECT_LT(compareText("a", "\xff"), 0);  // bytes compare unsigned
}

TEST_F(SortOrdersTest, SortPanelUsesTheCurrentOrder) {
  FileList& list = panelList(17);
  list = listOf(kItems);
  frame::state.sortOrder = kByLength;
  sortPanel(17);
  EXPECT_EQ(list.entries.front().name(), ".hidden");
  EXPECT_EQ(list.entries.back().name(), "Alpha.txt");
  frame::state.sortOrder = kByName;
  list.clear(kNoArchiveText);
}

}  // namespace
}  // namespace lists
