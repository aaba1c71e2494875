// The fast sort checked against the plain definition: a stable pass by name
// and then a stable pass by the order's key, on random lists (short and
// long) with many ties, long shared prefixes, case variants (ASCII and
// beyond), repeated names, 0 bytes and bytes above 0x7F that are no UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/case_fold.h"
#include "host/api/utf8.h"
#include "lists/sort_orders.h"

namespace lists {
namespace {

// A text with its case folded: ASCII letters in lower case; for archive
// members (`unicode`) the other UTF-8 characters by the simple folding;
// other bytes as they are.
std::string folded(std::string_view text, bool unicode) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (unicode && b >= 0x80 && host::decodeUtf8(text.substr(i), c, used) == host::Utf8Result::Valid) {
      host::appendUtf8(out, host::foldCharacter(c));
    } else {
      out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
      used = 1;
    }
    i += used;
  }
  return out;
}

// <0, 0, >0: the bytes of a and b, unsigned, the shorter first where one starts the other.
int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The name order as the rule says it: base names ignoring case, then
// extensions ignoring case, then the names' bytes, unsigned.
bool nameLess(std::string_view a, std::string_view b, bool unicode) {
  int c = compareBytes(folded(baseOf(a), unicode), folded(baseOf(b), unicode));
  if (c == 0) c = compareBytes(folded(extensionOf(a), unicode), folded(extensionOf(b), unicode));
  if (c == 0) c = compareBytes(a, b);
  return c < 0;
}

bool orderLess(int order, const PanelEntry& a, const PanelEntry& b, bool unicode) {
  switch (order) {
    case kByExtension:
      return compareBytes(folded(extensionOf(a.name()), unicode), folded(extensionOf(b.name()), unicode)) < 0;
    case kByLength: return a.length < b.length;
    case kByDate: return a.mtime < b.mtime;
    default: return false;
  }
}

std::string pick(std::mt19937& rng, const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

// Short names from pieces: ties, case variants, shared prefixes.
std::string pieceName(std::mt19937& rng) {
  // clang-format off
  static const std::vector<std::string> pieces = {
      "readme", "README", "a", "A", "longsharedprefix", "Longsharedprefix", "x.y", ".hidden", "\xe9t\xe9", "z",
      "file10", "file9", "\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\xa9",
      "\xd0\x96\xd0\xa3\xd0\x9a", "\xd0\xb6\xd1\x83\xd0\xba"};
  // clang-format on
  static const std::vector<std::string> exts = {"", ".txt", ".TXT", ".zip", ".tar.gz", ".", ".\xd0\x96", ".\xd0\xb6"};
  std::string name;
  for (int i = std::uniform_int_distribution<int>(1, 3)(rng); i > 0; --i) name += pick(rng, pieces);
  return name + pick(rng, exts);
}

// A few names, each many times over: the equal names of an archive that
// holds a README in every folder.
std::string repeatedName(std::mt19937& rng) {
  static const std::vector<std::string> names = {"README",   "readme",   "index.html", "INDEX.HTML", "F000.TXT",
                                                 "F001.TXT", "f000.txt", "Makefile",   "a.",         "a"};
  return pick(rng, names);
}

// Names that tie far into their keys: a long shared start in either case,
// then a short tail of bytes that sort near each other, 0 and 0xFF among
// them, so that keys end and differ at every place of their windows.
std::string tiedName(std::mt19937& rng) {
  static const std::string tail(
      "aA.\0\xff"
      "b",
      6);
  std::string name;
  const int shared = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int i = 0; i < shared; ++i) name += std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 'X' : 'x';
  for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i)
    name += tail[std::uniform_int_distribution<std::size_t>(0, tail.size() - 1)(rng)];
  return name;
}

struct Case {
  const char* what;
  int rounds;
  int minCount, maxCount;
  std::function<std::string(std::mt19937&)> name;
};

TEST(SortReference, MatchesStablePassesOnRandomLists) {
  // Short lists, and long ones that span blocks of the permutation's first
  // pass (4096 entries each) and end inside one, with runs of equal names
  // and tied keys longer and shorter than the radix passes take.
  const Case cases[] = {
      {"pieces", 200, 0, 60, pieceName},      {"pieces, long", 1, 3 * 4096 + 7, 3 * 4096 + 7, pieceName},
      {"repeated", 40, 2, 200, repeatedName}, {"repeated, long", 1, 6000, 6000, repeatedName},
      {"tied", 100, 2, 300, tiedName},        {"tied, long", 1, 8000, 8000, tiedName},
  };
  std::mt19937 rng(20261220);
  // Archive members fold every letter's case, the host's files ASCII case alone.
  for (const bool members : {true, false}) {
    for (const Case& c : cases) {
      for (int round = 0; round < c.rounds; ++round) {
        FileList list;
        const int n = std::uniform_int_distribution<int>(c.minCount, c.maxCount)(rng);
        for (int i = 0; i < n; ++i) {
          const std::string name = c.name(rng);
          const auto length = static_cast<std::uint64_t>(std::uniform_int_distribution<int>(0, 3)(rng));
          const int mtime = std::uniform_int_distribution<int>(0, 3)(rng);
          if (members)
            list.addMember(std::to_string(i), name, false, length, mtime);
          else
            list.addFile(name, length, mtime);
        }
        // Each entry's names stay where the list stored them: their address names the entry.
        const std::vector<PanelEntry>& entries = list.entries;
        for (int order : {kByName, kByExtension, kByLength, kByDate}) {
          std::vector<PanelEntry> expected = entries;
          std::stable_sort(expected.begin(), expected.end(), [members](const PanelEntry& a, const PanelEntry& b) {
            return nameLess(a.name(), b.name(), members);
          });
          std::stable_sort(
              expected.begin(), expected.end(),
              [order, members](const PanelEntry& a, const PanelEntry& b) { return orderLess(order, a, b, members); });
          // On one thread, and on three, which cut even a short list into
          // parts of a few entries each.
          for (const unsigned threads : {1U, 3U}) {
            std::vector<PanelEntry> got = entries;
            sortEntries(got, order, threads);
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
              ASSERT_EQ(got[i].text, expected[i].text)
                  << c.what << (members ? ", members" : ", files") << ", round " << round << ", order " << order
                  << ", threads " << threads << ", at " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lists
