/*
 * Checks that tags survive the rebuilding of a list. remember takes the tagged entries of the old
 * list, and restore sets tags on matching entries of the new one, returns how many it set and
 * brings the list's totals up to date. An entry matches only if name, member path, length and time
 * all agree; its position doesn't matter.
 */
#include "lists/tag_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lists {
namespace {

struct Item {
  std::string name, memberPath;
  std::uint64_t length;
  std::int64_t mtime;
  bool tagged;
};

FileList listOf(const std::vector<Item>& items) {
  FileList list;
  for (const Item& it : items) {
    // An empty member path makes a plain file; otherwise the path alone names the entry and the
    // item's name isn't used.
    PanelEntry& e = it.memberPath.empty() ? list.addFile(it.name, it.length, it.mtime)
                                          : list.addMember(it.memberPath, it.memberPath, false, it.length, it.mtime);
    e.setTagged(it.tagged);
  }
  list.recount();
  return list;
}

std::vector<bool> tagsOf(const FileList& list) {
  std::vector<bool> out;
  for (const PanelEntry& e : list.entries) out.push_back(e.tagged());
  return out;
}

TEST(TagMemoryTest, TagsFollowTheirEntriesByContent) {
  const FileList before = listOf({{"a", "", 1, 100, true},
                                  {"b", "", 2, 200, true},
                                  {"c", "", 3, 300, true},
                                  {"d", "", 4, 400, false},
                                  {"e", "x/e", 5, 500, true}});
  TagMemory tags;
  tags.remember(before);
  // Reordered, b grown, c touched, d now matching nothing tagged, e's member
  // path changed, a new file f: only a keeps its tag.
  FileList after = listOf({{"f", "", 1, 100, false},
                           {"c", "", 3, 301, false},
                           {"e", "y/e", 5, 500, false},
                           {"d", "", 4, 400, false},
                           {"b", "", 3, 200, false},
                           {"a", "", 1, 100, false}});
  // f has the length and time of a but another name, and d matches but wasn't tagged before, so
  // both stay untagged.
  EXPECT_EQ(tags.restore(after), 1);
  EXPECT_EQ(tagsOf(after), (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(after.tagCount, 1);
  EXPECT_EQ(after.lengthTotal, 17u);
}

TEST(TagMemoryTest, EachRememberedEntryTagsOneMatch) {
  // An archive may hold the same member twice: one tag stays one tag, on
  // the first match; two tags tag both.
  const std::vector<Item> twice = {{"m", "p/m", 7, 70, false}, {"m", "p/m", 7, 70, false}, {"m", "p/m", 7, 70, false}};
  for (int tagged = 0; tagged <= 3; ++tagged) {
    std::vector<Item> items = twice;
    // Tags are set from the last entry backwards, while restore fills from the first: with one
    // tag, entry 2 is tagged before and entry 0 after.
    for (int i = 0; i < tagged; ++i) items[static_cast<std::size_t>(2 - i)].tagged = true;
    TagMemory tags;
    // The list passed here is gone once the statement ends, so TagMemory has to hold its own copy
    // of what restore compares.
    tags.remember(listOf(items));
    FileList after = listOf(twice);
    EXPECT_EQ(tags.restore(after), tagged);
    std::vector<bool> expected(3, false);
    for (int i = 0; i < tagged; ++i) expected[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(tagsOf(after), expected) << tagged;
    EXPECT_EQ(after.tagCount, tagged);
  }
}

}  // namespace
}  // namespace lists
