// The reload both panels share: tags found again, top and bar pulled in,
// the sort order kept.
#include "lists/panel_reload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"

namespace lists {
namespace {

constexpr int kDir = frame::window::kDirectoryPanel, kArc = frame::window::kArchivePanel;

// Replaces the list by `count` entries f000, f001, ... in reverse order,
// each of length i (999 for the entry `changed`).
void replaceList(FileList& list, int count, int changed = -1) {
  list.clear(kNoFilesText);
  for (int i = count - 1; i >= 0; --i) {
    const std::string name = "f" + std::string(i < 100 ? "0" : "") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    const auto length = static_cast<std::uint64_t>(i == changed ? 999 : i);
    list.addFile(name, length, 1000000000);
    list.lengthTotal += length;
  }
}

TEST(PanelReload, TagsPositionsAndOrderForBothPanels) {
  struct Row {
    int panel;
    bool keep;
    int before, top, bar;     // entries and position before
    std::vector<int> tagged;  // entries tagged before
    int after, changed;       // entries after; one whose length changed (-1: none)
    int wantTop, wantBar;
    std::vector<int> wantTagged;
  };
  const std::vector<Row> rows = {
      // Nothing changed: everything where it was.
      {kDir, true, 40, 10, 5, {1, 20}, 40, -1, 10, 5, {1, 20}},
      {kArc, true, 40, 10, 5, {1, 20}, 40, -1, 10, 5, {1, 20}},
      // Shorter lists: the top keeps a full page, the bar stays on an entry.
      {kDir, true, 40, 23, 17, {}, 22, -1, 5, 17, {}},
      {kArc, true, 40, 23, 17, {}, 22, -1, 5, 17, {}},
      {kDir, true, 40, 23, 17, {}, 5, -1, 0, 5, {}},
      {kArc, true, 30, 13, 17, {2}, 5, -1, 0, 5, {2}},
      {kArc, true, 30, 0, 9, {}, 9, -1, 0, 9, {}},
      {kArc, true, 30, 0, 10, {}, 9, -1, 0, 9, {}},
      // Empty: the first line.
      {kDir, true, 40, 23, 17, {3}, 0, -1, 0, 1, {}},
      {kArc, true, 40, 23, 17, {3}, 0, -1, 0, 1, {}},
      // A changed entry loses its tag; a gone one takes its tag away.
      {kDir, true, 30, 0, 1, {4, 5, 29}, 29, 5, 0, 1, {4}},
      {kArc, true, 30, 0, 1, {4, 5, 29}, 29, 5, 0, 1, {4}},
      // A fresh load: no tags, the first line.
      {kDir, false, 40, 10, 5, {1, 20}, 40, -1, 0, 1, {}},
      {kArc, false, 40, 10, 5, {1, 20}, 40, -1, 0, 1, {}},
  };
  frame::state.sortOrder = kByName;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "panel " << r.panel << ", " << r.before << " -> " << r.after << " entries, top "
                                    << r.top << " bar " << r.bar);
    FileList& list = panelList(r.panel);
    const auto w = static_cast<std::size_t>(r.panel);
    replaceList(list, r.before);
    sortPanel(r.panel);
    for (int i : r.tagged) list.entries[static_cast<std::size_t>(i)].setTagged(true);
    list.recount();
    windowCount[w] = r.before;
    windowTop[w] = r.top;
    windowCursor[w] = r.bar;

    PanelReload reload(r.panel, r.keep);
    replaceList(list, r.after, r.changed);
    reload.settle();

    EXPECT_EQ(windowCount[w], r.after);
    EXPECT_EQ(windowTop[w], r.wantTop);
    EXPECT_EQ(windowCursor[w], r.wantBar);
    std::vector<int> tagged;
    std::uint64_t total = 0;
    for (int i = 0; i < list.count(); ++i) {
      const PanelEntry& e = list.entries[static_cast<std::size_t>(i)];
      if (i > 0) {
        EXPECT_LT(list.entries[static_cast<std::size_t>(i) - 1].name(), e.name());  // sorted by name
      }
      if (e.tagged()) tagged.push_back(i);
      total += e.length;
    }
    EXPECT_EQ(tagged, r.wantTagged);
    EXPECT_EQ(list.tagCount, static_cast<int>(r.wantTagged.size()));
    EXPECT_EQ(list.lengthTotal, total);
  }
  directoryList.clear(kNoFilesText);
  archiveList.clear(kNoArchiveText);
  resetWindowPositions();
}

TEST(PanelReload, ClampedPositions) {
  struct Row {
    int top, bar, count, rows;
    PanelReload::Position want;
  };
  const Row rows[] = {
      {0, 1, 0, 17, {0, 1}},    {5, 9, 0, 17, {0, 1}},    {0, 1, 1, 17, {0, 1}},    {0, 17, 1, 17, {0, 1}},
      {0, 17, 16, 17, {0, 16}}, {0, 17, 17, 17, {0, 17}}, {9, 17, 17, 17, {0, 17}}, {9, 17, 26, 17, {9, 17}},
      {9, 17, 25, 17, {8, 17}}, {-3, 0, 30, 17, {0, 1}},  {3, 4, 10, 3, {3, 3}},    {100, 2, 50, 17, {33, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.top << " " << r.bar << " " << r.count << " " << r.rows);
    EXPECT_EQ(PanelReload::clamped({r.top, r.bar}, r.count, r.rows), r.want);
  }
}

}  // namespace
}  // namespace lists
