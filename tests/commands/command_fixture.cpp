#include "command_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/archive_panel.h"
#include "commands/archive_commands.h"
#include "commands/file_selection.h"
#include "commands/stored_members.h"
#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/screen_reader.h"

namespace commands_test {

using host::Key;

std::string content(const std::string& name) { return "contents of " + name + "\n"; }

// lstat reads a symbolic link itself, not its target. A missing file gives -1, far enough from
// kOld or kNew to fail a time comparison.
std::int64_t mtimeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

void setTime(const std::string& path, std::int64_t mtime) {
  const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A dangling symbolic link counts as existing, because lstat does not follow it.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(e.path().string().substr(folder.size() + 1));
  return sorted(names);
}

CommandFixture::CommandFixture() {
  lists::resetWindowPositions();
  lists::resetArchiverTable();
  src = work.file("src");
  out = work.file("out");
  work.makeFolder("src");
  work.makeFolder("out");
  frame::state.currentDir = src;
  frame::state.drawPage = 1;
  frame::state.optPassword = -1;
  frame::state.optAuthenticity = -1;
  commands::preselect(commands::SelectionMode::kHighlighted);
}

CommandFixture::~CommandFixture() {
  lists::directoryList.clear(lists::kNoFilesText);
  lists::archiveList.clear(lists::kNoArchiveText);
  commands::preselect(commands::SelectionMode::kHighlighted);
}

void CommandFixture::useArchive(const std::string& name, frame::ArchiveType archiveType) {
  archive = work.file(name);
  type = archiveType;
}

void CommandFixture::makeSources(const std::vector<std::string>& list, std::int64_t mtime) const {
  for (const std::string& n : list) {
    testing_support::writeFile(src + "/" + n, content(n));
    setTime(src + "/" + n, mtime);
  }
}

// Needs useArchive first: both the global archive name and the panel read come from its values.
void CommandFixture::loadPanels() {
  files::loadDirectoryPanel(true);
  frame::state.archiveName = archive;
  catalogue::loadArchivePanel(archive, type, false);
}

namespace {

// Sets the tag on named entries and clears it on the others, so a second call replaces the first
// selection. The recount must follow, as the list's totals are not derived from the entries on
// their own.
void tag(lists::FileList& list, const std::vector<std::string>& names, bool member) {
  for (lists::PanelEntry& e : list.entries)
    e.setTagged(std::find(names.begin(), names.end(), member ? e.memberPath() : e.name()) != names.end());
  list.recount();
}

}  // namespace

void CommandFixture::tagFiles(const std::vector<std::string>& names) { tag(lists::directoryList, names, false); }

void CommandFixture::tagMembers(const std::vector<std::string>& storedNames) {
  tag(lists::archiveList, storedNames, true);
  frame::state.focusedPanel = frame::window::kArchivePanel;
}

void CommandFixture::highlight(int panel, const std::string& name) {
  const lists::FileList& list = lists::panelList(panel);
  for (int k = 0; k < list.count(); ++k) {
    const lists::PanelEntry& e = list.entries[static_cast<std::size_t>(k)];
    if ((panel == frame::window::kArchivePanel ? e.memberPath() : e.name()) == name) {
      // Scrolls the entry to the top row and puts the one-based cursor there: index 4 gives top 4,
      // cursor 1. With duplicate names the last match wins; with no match the position stays as it
      // was.
      lists::windowTop[static_cast<std::size_t>(panel)] = k;
      lists::windowCursor[static_cast<std::size_t>(panel)] = 1;
    }
  }
  frame::state.focusedPanel = panel;
}

std::string CommandFixture::command(int m, int i, commands::SelectionMode mode, const std::string& typed,
                                    const std::string& destination) {
  auto& term = session.host.term();
  frame::state.drawPage = 1;  // as the menu bar leaves it
  const frame::Menu menu = frame::kMenus[static_cast<std::size_t>(m)];
  const frame::Item item = frame::itemAt(menu, i);
  const bool archiveRemark = item == frame::Item::kRemarkArchive;
  commands::preselect(mode);
  if (!archiveRemark) term.key(Key::Enter);
  if (mode == commands::SelectionMode::kInput && !archiveRemark) {
    for (int k = 0; k < 100; ++k) term.key(Key::Backspace);
    term.typeUtf8(typed);
    term.key(Key::Enter);
  }
  if (menu == frame::Menu::kExtract ||
      ((menu == frame::Menu::kAdd || menu == frame::Menu::kMove) && frame::state.optDirectory != 0)) {
    for (std::size_t k = 0; k < frame::state.currentDir.size(); ++k) term.key(Key::Backspace);
    term.typeUtf8(destination);
    term.key(Key::Enter);
  }
  // The last wait is the pause after the runs (the terminal's own screen
  // shows), or a message instead of them.
  std::string message;
  term.then([&message] {
    message = frame::screen.outside ? std::string() : testing_support::messageText(frame::state.drawPage);
  });
  term.key(Key::Enter);
  commands::runArchiveCommand(item);
  EXPECT_TRUE(term.scriptDone());
  EXPECT_FALSE(session.host.procs().timedOut);
  EXPECT_FALSE(exists(work.file("t.bak")));  // jlha's copy of the old archive is not left behind
  for (const char* planted : {"P", "Q", "R"}) {
    EXPECT_FALSE(exists(src + "/" + planted)) << planted;
    EXPECT_FALSE(exists(out + "/" + planted)) << planted;
    EXPECT_FALSE(exists(work.file(planted))) << planted;
  }
  return message;
}

// An archive that cannot be read gives an empty list, the same as one without members.
std::vector<std::string> CommandFixture::stored() const {
  std::vector<std::string> n;
  if (const auto members = commands::readStoredMembers(archive, type))
    for (const commands::StoredMember& m : *members) n.push_back(m.storedName);
  return sorted(n);
}

void CommandFixture::expectExtracted(const std::string& folder, const std::vector<std::string>& list,
                                     std::int64_t mtime) {
  for (const std::string& n : list) {
    SCOPED_TRACE(n);
    EXPECT_EQ(testing_support::readFile(folder + "/" + n), content(n));
    // One second of slack either way: for 1600000000, a file time from 1599999999 to 1600000001
    // passes.
    EXPECT_LE(std::abs(mtimeOf(folder + "/" + n) - mtime), 1);
  }
}

void CommandFixture::addAll(const std::vector<std::string>& list) {
  makeSources(list);
  loadPanels();
  tagFiles(list);
  EXPECT_EQ(command(frame::numberOf(frame::Menu::kAdd), 0, commands::SelectionMode::kTagged), "");
  loadPanels();
}

}  // namespace commands_test
