// The fast sort checked against the plain definition: a stable pass by name
// and then a stable pass by the order's key, on random lists (short and
// long) with many ties, long shared prefixes, case variants and bytes above 0x7F.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lists/sort_orders.h"

namespace lists {
namespace {

std::string randomName(std::mt19937& rng) {
  static const std::string pieces[] = {"readme", "README",  "a",         "A", "longsharedprefix", "Longsharedprefix",
                                       "x.y",    ".hidden", "\xe9t\xe9", "z", "file10",           "file9"};
  static const std::string exts[] = {"", ".txt", ".TXT", ".zip", ".tar.gz", "."};
  std::uniform_int_distribution<int> piece(0, 11), ext(0, 5), count(1, 3);
  std::string name;
  for (int i = count(rng); i > 0; --i) name += pieces[piece(rng)];
  return name + exts[ext(rng)];
}

TEST(SortReference, MatchesStablePassesOnRandomLists) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 201; ++round) {
    FileList list;
    // Short lists, and a long one that spans blocks of the permutation's
    // first pass (4096 entries each) and ends inside one.
    const int n = round < 200 ? std::uniform_int_distribution<int>(0, 60)(rng) : 3 * 4096 + 7;
    for (int i = 0; i < n; ++i) {
      // The stored name identifies the entry; the shown path is the name.
      const std::string name = randomName(rng);
      const auto length = static_cast<std::uint64_t>(std::uniform_int_distribution<int>(0, 3)(rng));
      list.addMember(std::to_string(i), name, false, length, std::uniform_int_distribution<int>(0, 3)(rng));
    }
    const std::vector<PanelEntry>& entries = list.entries;
    for (int order : {kByName, kByExtension, kByLength, kByDate}) {
      std::vector<PanelEntry> expected = entries;
      std::stable_sort(expected.begin(), expected.end(),
                       [](const PanelEntry& a, const PanelEntry& b) { return compareNames(a.name(), b.name()) < 0; });
      std::stable_sort(expected.begin(), expected.end(), [order](const PanelEntry& a, const PanelEntry& b) {
        switch (order) {
          case kByExtension: {
            std::string x(extensionOf(a.name())), y(extensionOf(b.name()));
            for (char& c : x) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            for (char& c : y) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            return x < y;
          }
          case kByLength: return a.length < b.length;
          case kByDate: return a.mtime < b.mtime;
          default: return false;
        }
      });
      std::vector<PanelEntry> got = entries;
      sortEntries(got, order);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i].memberPath(), expected[i].memberPath())
            << "round " << round << " order " << order << " at " << i;
    }
  }
}

}  // namespace
}  // namespace lists
