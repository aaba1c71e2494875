#include "files/file_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "support/temp_folder.h"
#include "support/screen_reader.h"

namespace files {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;

constexpr const char* kAsk = " Enter Filespecs For Search (Wildcards [*,?] O.K.) ... : ";
// The length of kAsk including its leading and trailing blank, since text() returns blanks too.
constexpr int kAskLength = 57;

// The text of `count` cells of a presented row, trailing blanks dropped.
std::string shown(const host::Page& page, int row, int column, int count) {
  // Cells are stored row after row, 80 to a row, with row and column counted from 0.
  std::string t;
  for (int i = 0; i < count; ++i)
    t.push_back(static_cast<char>(page[static_cast<std::size_t>(row * 80 + column + i)].character));
  // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased. That is how an empty field compares equal to "".
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// A tree of 14 x 14 x 14 folders (2 954 in all) named 00..13 on each level.
class FileSearchTest : public ::testing::Test {
 protected:
  // Page 1 is both drawn on and shown, so text(1, ...) and the presented page refer to the same
  // screen.
  FileSearchTest() {
    frame::state.drawPage = 1;
    frame::showPage(1);
    for (int a = 0; a < 14; ++a) {
      folder.makeFolder(name(a));
      for (int b = 0; b < 14; ++b) {
        folder.makeFolder(name(a) + "/" + name(b));
        for (int c = 0; c < 14; ++c) folder.makeFolder(name(a) + "/" + name(b) + "/" + name(c));
      }
    }
  }
  static std::string name(int n) {
    char s[8];
    std::snprintf(s, sizeof s, "%02d", n);
    return s;
  }
  host::fake::FakeTerminal& term() { return session.term(); }
  void ask(const std::u32string& pattern) {
    term().type(pattern);
    term().key(Key::Enter);
  }
  // When the program next waits: the box shows `title` and `field`.
  void expectBox(const std::string& title, const std::string& field) {
    term().pause(10);
    // Title and field are captured by value, because the callback runs inside run(), long after
    // this call has returned.
    term().then([this, title, field] {
      EXPECT_EQ(shown(term().lastPage, 6, 6, 68), title);
      EXPECT_EQ(shown(term().lastPage, 8, 7, 66), field);
    });
  }
  // scriptDone() catches a dialog that closes early and leaves queued keys or checks unused.
  void run() {
    EXPECT_NO_THROW(searchFiles(folder.path()));
    EXPECT_TRUE(term().scriptDone());
  }

  testing_support::FakeSession session;
  testing_support::TempFolder folder;
};

TEST_F(FileSearchTest, FoundFilesComeLevelByLevelThenNotFound) {
  for (const char* f : {"13/13/13/FIND-ME.TXT", "00/00/00/find-me.txt", "03/11/find-me.txt", "07/find-me.txt",
                        "find-me.txt", "05/find-me.doc"})
    folder.makeFile(f);
  term().then([] { EXPECT_EQ(text(1, 6, 6, kAskLength), kAsk); });
  ask(U"find-me.txt");
  const std::string title = " find-me.txt Found : Enter=Next  Esc=Cancel";
  // Level by level, 07 and 03/11 come before 00/00/00, which a walk going deep first would reach
  // earlier. FIND-ME.TXT shows that case is ignored, and the .doc file must not turn up.
  for (const char* f :
       {"find-me.txt", "07/find-me.txt", "03/11/find-me.txt", "00/00/00/find-me.txt", "13/13/13/FIND-ME.TXT"}) {
    expectBox(title, folder.file(f));
    term().key(Key::Enter);
  }
  expectBox(" Not found : Enter=Again  Esc=Cancel", "");
  term().key(Key::Esc);
  run();
}

TEST_F(FileSearchTest, EscDuringTheWalkEndsItWithoutABox) {
  // Placed in the last folder of the deepest level, so the walk is still far from it when Esc is
  // read.
  folder.makeFile("13/13/13/needle.txt");
  ask(U"needle.txt");
  term().then([this] {
    // Read while the walk runs: the notice is on the terminal, blinking black on cyan.
    EXPECT_EQ(shown(term().lastPage, 10, 33, 14), "Searching ...");
    EXPECT_EQ(term().lastPage[10 * 80 + 33].attribute, 0xB0);
  });
  term().key(Key::Esc);
  run();
  // Neither a found box nor " Not found " ever showed: the asking box stays.
  EXPECT_EQ(text(1, 6, 6, kAskLength), kAsk);
  EXPECT_EQ(text(1, 10, 33, 14), "Searching ... ");
}

TEST_F(FileSearchTest, EscAtAFoundFileEndsAtOnceAndEnterAtNotFoundAsksAgain) {
  folder.makeFile("02/a.txt");
  folder.makeFile("02/b.txt");
  ask(U"*.txt");
  expectBox(" *.txt Found : Enter=Next  Esc=Cancel", folder.file("02/a.txt"));
  term().key(Key::Enter);
  expectBox(" *.txt Found : Enter=Next  Esc=Cancel", folder.file("02/b.txt"));
  term().key(Key::Enter);
  expectBox(" Not found : Enter=Again  Esc=Cancel", "");
  term().key(Key::Enter);
  // Asked again with the last pattern, which is taken as it stands.
  term().pause(10);
  term().then([this] {
    EXPECT_EQ(shown(term().lastPage, 6, 6, 68), " Enter Filespecs For Search (Wildcards [*,?] O.K.) ... :");
    EXPECT_EQ(shown(term().lastPage, 8, 7, 66), "*.txt");
  });
  // Enter alone accepts the kept pattern, and the search starts over from the first match.
  term().key(Key::Enter);
  expectBox(" *.txt Found : Enter=Next  Esc=Cancel", folder.file("02/a.txt"));
  term().key(Key::Esc);
  run();
}

TEST_F(FileSearchTest, ALongPathShowsItsTailAndALongPatternIsCutInTheTitle) {
  const std::string deep = "09/" + std::string(90, 'x');
  folder.makeFolder(deep);
  folder.makeFile(deep + "/target-with-a-long-name-for-the-title.txt");
  ask(U"target-with-a-long-name-for-the-title.txt");
  const std::string path = folder.file(deep + "/target-with-a-long-name-for-the-title.txt");
  // The 41 characters of the pattern are cut to 34 and a "~", which leaves room for the key hints.
  // The path field is 66 cells wide and shows the end of the path, where the file name is.
  expectBox(" target-with-a-long-name-for-the-ti~ Found : Enter=Next  Esc=Cancel", path.substr(path.size() - 66));
  term().key(Key::Esc);
  run();
}

// Both ways out end the dialog at once: no walk starts (a file named "x" at
// the top would be found at once), no box follows, the rows around the box
// and the Directory panel (its files, its tag, currentDir) are as before;
// the box stands until the caller draws the screen again.
TEST_F(FileSearchTest, AnEmptyAnswerOrEscEndsTheDialog) {
  folder.makeFile("x");
  folder.makeFile("07/kept.txt");
  folder.makeFile("07/tagged.txt");
  frame::state.currentDir = folder.file("07");
  files::loadDirectoryPanel(true);
  for (lists::PanelEntry& e : lists::directoryList.entries) e.setTagged(e.name() == "tagged.txt");
  lists::directoryList.recount();
  for (int r = 0; r < 25; ++r) frame::putText(1, std::string(80, static_cast<char>('A' + r)), r, 0, 1, 7);
  const std::vector<std::string> before = [] {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(testing_support::row(1, r));
    return rows;
  }();
  // What the screen and the panel show once the dialog has ended.
  auto expectNothingDone = [this, &before](const std::string& field) {
    EXPECT_EQ(text(1, 6, 6, kAskLength), kAsk);
    EXPECT_EQ(shown(term().lastPage, 8, 7, 66), field);
    EXPECT_NE(text(1, 10, 33, 14), "Searching ... ");
    // Row 0 holds the clock; rows 5 to 11 the box.
    for (int r = 1; r < 25; ++r) {
      if (r < 5 || r > 11) {
        EXPECT_EQ(testing_support::row(1, r), before[static_cast<std::size_t>(r)]) << r;
      }
    }
    EXPECT_EQ(frame::state.currentDir, folder.file("07"));
    ASSERT_EQ(lists::directoryList.count(), 2);
    EXPECT_EQ(lists::directoryList.tagCount, 1);
    EXPECT_EQ(lists::directoryList.entries[1].name(), "tagged.txt");
    EXPECT_TRUE(lists::directoryList.entries[1].tagged());
  };
  term().key(Key::Enter);
  run();
  expectNothingDone("");
  term().type(U"x");
  term().key(Key::Esc);
  run();
  expectNothingDone("x");
  lists::directoryList.clear(lists::kNoFilesText);
}

}  // namespace
}  // namespace files
