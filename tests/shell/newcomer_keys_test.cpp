// Keys a newcomer finds, beside the design's: F1's help screen (named on
// the path line where the key-help line does not show, and after its keys
// where the row has room), Tab between the panels, and Alt with a menu
// title's letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "program_run.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;
constexpr int kDir = frame::window::kDirectoryPanel, kArc = frame::window::kArchivePanel;

class NewcomerKeys : public shell_test::ProgramFolder {
 protected:
  NewcomerKeys() { folder.makeFile("only.txt"); }
};

using shell_test::runAt;

// The help screen's frame row, where the dialogs' frame has it.
bool helpShown() {
  const frame::Layout& l = frame::layout();
  return text(1, l.dialogRow(1), l.dialogColumn(2), 1) == "\xDA" &&
         text(1, l.dialogRow(1), l.dialogColumn(31), 17) == " QUELBY 2.9 Keys ";
}

TEST_F(NewcomerKeys, F1OpensTheHelpScreenAndEscOrF1CloseIt) {
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::F1);
    t.then([] {
      EXPECT_TRUE(helpShown()) << testing_support::dump(1);
      EXPECT_NE(testing_support::dump(1).find("Alt and a title's letter opens its menu"), std::string::npos);
    });
    t.push(host::charEvent(U'x'));  // other keys leave it open
    t.then([] { EXPECT_TRUE(helpShown()); });
    t.resize(40, 120);  // centred again
    t.then([] { EXPECT_TRUE(helpShown()); });
    t.key(Key::Esc);
    t.then([] {
      EXPECT_FALSE(helpShown());
      EXPECT_EQ(frame::state.currentWindow, kArc);
      EXPECT_EQ(text(1, 39, 80, 9), "<F1=Help>");  // named on the wider key-help line
    });
    t.click(39, 84);  // the name is the key
    t.then([] { EXPECT_TRUE(helpShown()); });
    t.key(Key::F1);
    t.then([] { EXPECT_FALSE(helpShown()); });
  });
}

// At 80 x 24 the key-help line does not show: the path line names the key.
TEST_F(NewcomerKeys, TheShortTerminalsPathLineNamesF1) {
  runAt(24, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Left);
    t.then([this] {
      EXPECT_EQ(text(1, 23, 72, 7), "F1=Help");
      EXPECT_EQ(text(1, 23, 1, 8), "Path => ");
      EXPECT_EQ(text(1, 23, 9, static_cast<int>(folder.path().size())), folder.path());
    });
    t.click(23, 75);
    t.then([] { EXPECT_TRUE(helpShown()); });
    t.key(Key::Esc);
    t.resize(25, 80);  // the key-help line shows again: the path line as it always was
    t.then([] { EXPECT_EQ(text(1, 23, 72, 7), std::string(7, ' ')); });
  });
}

TEST_F(NewcomerKeys, TabSwitchesPanels) {
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Tab);
    t.then([] {
      EXPECT_EQ(frame::state.focusedPanel, kDir);
      EXPECT_EQ(attrAt(1, 2, 14), 0x07);  // the Directory title focused
    });
    t.key(Key::Tab);
    t.then([] { EXPECT_EQ(frame::state.focusedPanel, kArc); });
  });
}

// Alt with a title's letter opens that menu from the panels (either case);
// Alt with another key opens Extract, as Alt alone does; in an open menu a
// chord is dropped.
TEST_F(NewcomerKeys, AltAndATitlesLetterOpensItsMenu) {
  struct Case {
    char32_t letter;
    frame::Menu menu;
  };
  const Case cases[] = {{U'e', frame::Menu::kExtract}, {U'a', frame::Menu::kAdd},    {U'm', frame::Menu::kMove},
                        {U'd', frame::Menu::kDelete},  {U'r', frame::Menu::kRemark}, {U'L', frame::Menu::kList},
                        {U's', frame::Menu::kSfx},     {U'o', frame::Menu::kSort},   {U'F', frame::Menu::kFile},
                        {U'x', frame::Menu::kExtract}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.letter));
    runAt(25, 80, [&](host::fake::FakeTerminal& t) {
      t.push(host::charEvent(c.letter, host::mod::kAlt));
      t.then([&] { EXPECT_EQ(frame::state.currentWindow, frame::window::ofMenu(c.menu)); });
      t.push(host::charEvent(U'f', host::mod::kAlt));  // dropped in the menu
      t.then([&] { EXPECT_EQ(frame::state.currentWindow, frame::window::ofMenu(c.menu)); });
      t.key(Key::Esc);
    });
  }
  // Where Alt is polled (the Linux console) its press alone opens Extract at
  // once; the letter pressed while it is still held opens its own menu.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.letter));
    shell_test::ProgramRun run([&](host::fake::FakeTerminal& t) {
      t.altPolling = true;
      shell_test::startAt(t, 25, 80);
      t.pause(100);  // in the panel
      t.then([&t] { t.altDown = true; });
      t.pause(100);
      t.push(host::charEvent(c.letter, host::mod::kAlt));
      t.then([&t] { t.altDown = false; });
      t.pause(500);  // past the polls that see the release
      t.then([&] { EXPECT_EQ(frame::state.currentWindow, frame::window::ofMenu(c.menu)); });
      t.key(Key::Esc);
      t.key(Key::F10);
    });
    EXPECT_EQ(run.status, 0);
  }
}

// A change another program makes to the current directory shows in the
// panel at once, the tags and the highlighted entry kept; one that comes
// while a menu is open shows when the panels are back. The directory and
// the archive are what is watched.
TEST_F(NewcomerKeys, ChangesByOtherProgramsShowWithTagsAndBarKept) {
  folder.makeFile("b.txt");
  folder.makeFile("d.txt");
  const host::fake::FakeTerminal* terminal = nullptr;
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    terminal = &t;
    t.key(Key::Left);
    t.push(host::charEvent(U't'));  // b.txt tagged, the bar on d.txt
    t.then([&] {
      EXPECT_EQ(terminal->watchedDirectory, folder.path());
      EXPECT_EQ(terminal->watchedFile, "");
      EXPECT_EQ(text(1, 7, 1, 12), "only     txt");
      folder.makeFile("a.txt");
      folder.makeFile("c.txt");
    });
    t.filesChanged();
    t.then([] {
      EXPECT_EQ(text(1, 5, 1, 12), "a        txt");
      EXPECT_EQ(text(1, 6, 1, 1), "b");
      EXPECT_EQ(text(1, 6, 38, 1), "\xFB");  // still tagged
      EXPECT_EQ(text(1, 8, 1, 1), "d");
      EXPECT_EQ(attrAt(1, 8, 1), 0x4F);  // the bar on the entry it was on
      EXPECT_EQ(text(1, 22, 1, 7), "5 Files");
    });
    t.key(Key::Esc);  // a menu open when the next change comes
    t.then([&] { std::filesystem::remove(folder.file("a.txt")); });
    t.filesChanged();
    t.key(Key::Esc);
    t.then([] {
      EXPECT_EQ(text(1, 5, 1, 1), "b");
      EXPECT_EQ(text(1, 22, 1, 7), "4 Files");
    });
  });
}

}  // namespace
