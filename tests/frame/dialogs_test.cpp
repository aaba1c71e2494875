#include <gtest/gtest.h>

#include <string>

#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "support/screen_reader.h"

namespace {

using frame::state;
using host::Key;
using testing_support::attrAt;
using testing_support::FakeSession;
using testing_support::text;

// Gives the page a known character and attribute, 0x17 for background 1 and foreground 7, so that
// cells a box changed and cells it left alone can be told apart.
void fillPage(int page, char c, int background, int foreground) {
  for (int r = 0; r < host::kRows; ++r) frame::putText(page, std::string(80, c), r, 0, background, foreground);
}

TEST(Dialogs, BoxStyles) {
  struct BoxCase {
    int style;
    int lastRow;  // bottom + 2 for the OK/Cancel style
  };
  for (const BoxCase c :
       {BoxCase{frame::kPlainBox, 8}, BoxCase{frame::kTitledBox, 8}, BoxCase{frame::kOkCancelBox, 10}}) {
    FakeSession s;
    state.drawPage = 1;
    state.currentWindow = frame::window::kArchivePanel;  // a box over a panel is a box all the same
    fillPage(1, 'x', 1, 7);
    // Rows 4 to 8 and 20 columns from column 10, so the right border is on column 29 and the
    // shadow on column 30. Background 3 and foreground 0 give 0x30.
    frame::drawBox({4, 8, 10, 20}, {3, 0}, c.style);
    EXPECT_EQ(text(1, 4, 10, 20), "\xDA" + std::string(18, '\xC4') + "\xBF") << c.style;
    EXPECT_EQ(text(1, c.lastRow, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9") << c.style;
    EXPECT_EQ(text(1, 5, 10, 1), "\xB3");
    EXPECT_EQ(text(1, 5, 29, 1), "\xB3");
    EXPECT_EQ(text(1, 5, 11, 18), std::string(18, ' '));
    EXPECT_EQ(attrAt(1, 5, 11), 0x30);
    // Shadow: attribute 0/8 on the column right of the box and the row below, characters kept.
    EXPECT_EQ(text(1, 5, 30, 1), "x");
    EXPECT_EQ(attrAt(1, 5, 30), 0x08);
    EXPECT_EQ(attrAt(1, 4, 30), 0x17);  // the top row casts none
    EXPECT_EQ(attrAt(1, c.lastRow + 1, 11), 0x08);
    EXPECT_EQ(attrAt(1, c.lastRow + 1, 30), 0x08);
    EXPECT_EQ(attrAt(1, c.lastRow + 1, 10), 0x17);
    EXPECT_EQ(attrAt(1, c.lastRow + 2, 11), 0x17);
    if (c.style != frame::kPlainBox) {
      EXPECT_EQ(text(1, 6, 10, 20), "\xC3" + std::string(18, '\xC4') + "\xB4") << c.style;
      EXPECT_EQ(attrAt(1, 6, 12), 0x30);
    }
    // This style turns row 8, the bottom of the others, into a second divider and puts the buttons
    // on row 9 in swapped colours, 0x03 for a box of 0x30.
    if (c.style == frame::kOkCancelBox) {
      EXPECT_EQ(text(1, 8, 10, 20), "\xC3" + std::string(18, '\xC4') + "\xB4");
      EXPECT_EQ(text(1, 9, 11, 8), "   OK   ");
      EXPECT_EQ(text(1, 9, 21, 8), " Cancel ");
      EXPECT_EQ(attrAt(1, 9, 11), 0x03);
      EXPECT_EQ(attrAt(1, 9, 28), 0x03);
    }
  }
}

TEST(Dialogs, PanelFramesHaveNoShadowAndKeepTheirInterior) {
  FakeSession s;
  state.drawPage = 0;  // panel frames go on page 1 whatever page is drawn
  fillPage(1, 'x', 1, 7);
  frame::drawPanelFrame({2, 22, 0, 40}, {7, 0});
  EXPECT_EQ(text(1, 10, 1, 3), "xxx");
  EXPECT_EQ(attrAt(1, 10, 1), 0x17);
  EXPECT_EQ(attrAt(1, 10, 40), 0x17);
  EXPECT_EQ(attrAt(1, 23, 5), 0x17);
  EXPECT_EQ(text(1, 22, 0, 1), "\xC0");
  EXPECT_EQ(text(1, 2, 0, 1), "\xDA");
  EXPECT_EQ(attrAt(1, 2, 0), 0x70);
}

TEST(Dialogs, MessageBox) {
  FakeSession s;
  state.drawPage = 1;
  fillPage(1, 'x', 1, 7);
  state.currentWindow = frame::window::kArchivePanel;
  s.term().then([] {
    EXPECT_EQ(text(1, 18, 6, 68), "\xDA" + std::string(66, '\xC4') + "\xBF");
    // The 18 characters are centred in the 66 columns between the borders: (66 - 18) / 2 leaves 24
    // blanks on each side.
    EXPECT_EQ(text(1, 19, 7, 66), std::string(24, ' ') + "Error : Seek error" + std::string(24, ' '));
    EXPECT_EQ(text(1, 21, 26, 27), " Press any key to continue ");
    EXPECT_EQ(attrAt(1, 19, 40), 0x70);
    EXPECT_EQ(attrAt(1, 21, 26), 0x70);
    EXPECT_EQ(attrAt(1, 22, 74), 0x08);                   // shadowed over a panel too
    EXPECT_EQ(text(1, 20, 7, 66), std::string(66, ' '));  // and cleared
  });
  s.term().key(Key::Esc);
  frame::showMessage("Error : Seek error");
  EXPECT_TRUE(s.term().scriptDone());
}

// A message naming a file shows the name's own characters, centred by its
// columns (a wide character takes two); a control character shows as "?".
TEST(Dialogs, MessagesShowNamesWithTheirOwnCharacters) {
  FakeSession s;
  state.drawPage = 1;
  const std::string message = "Can't open \xe6\x97\xa5\xe6\x9c\xac\x1b.zip";  // 日本, Esc
  s.term().then([] {
    // 11 + 4 + 1 + 4 columns: 20, centred in 66.
    EXPECT_EQ(testing_support::shownText(1, 19, 7 + 23, 20), "Can't open \xe6\x97\xa5\xe6\x9c\xac?.zip");
    EXPECT_EQ(text(1, 19, 7, 23), std::string(23, ' '));
    EXPECT_EQ(text(1, 19, 7 + 43, 23), std::string(23, ' '));
  });
  s.term().key(Key::Esc);
  frame::showMessage(message);
}

// Runs a prompt over a script of keys, characters and pastes.
struct PromptCase {
  const char* what;
  std::string initial;
  std::u32string typed;  // typed before the final key
  Key end;
  // Password mode: an empty text is accepted on Enter, and a text with a blank in it comes back
  // empty, still with result 0.
  bool acceptEmpty;
  int result;
  std::string buffer;
};

TEST(Dialogs, PromptAcceptsAndRefuses) {
  const PromptCase cases[] = {
      {"typed text", "", U"abc", Key::Enter, false, 0, "abc"},
      {"blanks are part of names", "", U"my file", Key::Enter, false, 0, "my file"},
      {"empty refused", "", U"", Key::Enter, false, -1, ""},
      {"empty accepted in password mode", "", U"", Key::Enter, true, 0, ""},
      {"a blank empties a password", "", U"se cret", Key::Enter, true, 0, ""},
      {"Esc refuses and keeps the text", "", U"abc", Key::Esc, false, -1, "abc"},
      {"Esc refuses in password mode", "", U"pw", Key::Esc, true, -1, "pw"},
      {"initial text is appended to", "/home/jos", U"\u00E9", Key::Enter, false, 0, "/home/jos\xC3\xA9"},
  };
  for (const PromptCase& c : cases) {
    FakeSession s;
    state.drawPage = 1;
    state.currentWindow = frame::window::ofMenu(frame::Menu::kExtract);
    s.term().type(c.typed);
    s.term().key(c.end);
    std::string buffer = c.initial;
    EXPECT_EQ(frame::prompt(" Enter base directory : ", buffer, 79, 5, c.acceptEmpty, false), c.result) << c.what;
    EXPECT_EQ(buffer, c.buffer) << c.what;
  }
}

TEST(Dialogs, PromptLayout) {
  FakeSession s;
  state.drawPage = 1;
  s.term().then([] {
    EXPECT_EQ(text(1, 5, 5, 1), "\xDA");
    EXPECT_EQ(text(1, 11, 74, 1), "\xD9");
    EXPECT_EQ(text(1, 6, 6, 24), " Enter base directory : ");
    EXPECT_EQ(attrAt(1, 6, 6), 0x03);
    EXPECT_EQ(text(1, 8, 7, 4), "/tmp");
    EXPECT_EQ(attrAt(1, 8, 6), 0x0F);
    EXPECT_EQ(attrAt(1, 8, 73), 0x0F);
    EXPECT_EQ(text(1, 10, 6, 8), "   OK   ");
    EXPECT_EQ(text(1, 10, 66, 8), " Cancel ");
    EXPECT_EQ(frame::screen.cursorRow, 8);
    // The text starts at column 7, one in from the field's edge at 6, so four characters leave the
    // cursor at 7 + 4 = 11.
    EXPECT_EQ(frame::screen.cursorColumn, 11);
    EXPECT_EQ(frame::screen.cursor, host::CursorShape::Underline);
  });
  s.term().key(Key::Enter);
  std::string buffer = "/tmp";
  EXPECT_EQ(frame::prompt(" Enter base directory : ", buffer, 79, 5, false, false), 0);
  EXPECT_EQ(frame::screen.cursor, host::CursorShape::Hidden);
}

// One editLine run on row 10, column 6 of page 1.
struct EditRun {
  FakeSession session;
  int ended = 0;  // the key editLine gave back
  host::fake::FakeTerminal& term() { return session.term(); }
  // Queue the script on term() before calling this, as editLine blocks. The buffer is a copy, so
  // the edited text is the return value, while the ending key stays in ended. With a maxLength of
  // -1 typing is not stopped.
  std::string run(std::string buffer, int maxLength = -1, bool masked = false) {
    state.drawPage = 1;
    ended = frame::editLine(buffer, 10, 6, maxLength, {0, 15}, masked);
    return buffer;
  }
};

TEST(Dialogs, EditLineKeys) {
  struct EditCase {
    const char* what;
    std::string initial;
    std::vector<host::Event> script;
    int maxLength;
    std::string result;
  };
  auto k = [](Key key) { return host::keyEvent(key); };
  auto c = [](char32_t ch) { return host::charEvent(ch); };
  // The cursor starts after the text in overwrite mode, and Insert switches to inserting.
  // maxLength stops the text from growing but cuts nothing: at 0, 'z' is refused, "abc" stays as
  // it is, and Backspace then makes it "ab".
  const EditCase cases[] = {
      {"overwrite at the end appends", "xy", {c('a')}, -1, "xya"},
      {"insert mode", "xy", {k(Key::Insert), c('a'), c('b'), c('z')}, -1, "xyabz"},
      {"overwrite replaces", "abc", {k(Key::Home), c('X'), c('Y')}, -1, "XYc"},
      {"insert in the middle", "ac", {k(Key::Left), k(Key::Insert), c('b')}, -1, "abc"},
      {"maxLength stops typing", "ab", {c('c'), c('d'), c('e')}, 3, "abc"},
      {"maxLength stops inserting", "abc", {k(Key::Home), k(Key::Insert), c('z')}, 3, "abc"},
      {"maxLength 0 types nothing", "abc", {c('z'), k(Key::Backspace)}, 0, "ab"},
      {"backspace at the start does nothing", "abc", {k(Key::Home), k(Key::Backspace)}, -1, "abc"},
      {"del at the end does nothing", "abc", {k(Key::Delete)}, -1, "abc"},
      {"del under the cursor", "abc", {k(Key::Home), k(Key::Delete)}, -1, "bc"},
      {"backspace", "abc", {k(Key::Backspace), k(Key::Backspace)}, -1, "a"},
      {"right stops at the end", "ab", {k(Key::Home), k(Key::Right), k(Key::Right), k(Key::Right), c('!')}, -1, "ab!"},
      {"non-ASCII typed", "", {c(U'\u00E9'), c(U'\u65E5')}, -1, "\xC3\xA9\xE6\x97\xA5"},
      {"control characters are not typed", "a", {c(U'\x01'), c(U'\x7F')}, -1, "a"},
      {"Ctrl+letter is not typed", "a", {host::charEvent(U'b', host::mod::kCtrl)}, -1, "a"},
      {"Alt+letter is not typed", "a", {host::charEvent(U'b', host::mod::kAlt)}, -1, "a"},
  };
  for (const EditCase& e : cases) {
    EditRun r;
    for (const host::Event& ev : e.script) r.term().push(ev);
    r.term().key(Key::Enter);
    EXPECT_EQ(r.run(e.initial, e.maxLength), e.result) << e.what;
    EXPECT_EQ(r.ended, host::scan::kEnter) << e.what;
  }
}

TEST(Dialogs, EditLineScrollsALongText) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('A' + i % 26));
  EditRun r;
  r.term().then([&] {
    // The field shows 66 characters, and with the cursor after the last of 100 it has scrolled by
    // 100 - 66 = 34. The cursor then stands at window position 66, column 73, just past the shown
    // text.
    EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(34, 66));
    EXPECT_EQ(frame::screen.cursorColumn, 7 + 66);
  });
  r.term().key(Key::Home);
  r.term().then([&] {
    EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(0, 66));
    EXPECT_EQ(frame::screen.cursorColumn, 7);
  });
  r.term().key(Key::End);
  r.term().then([&] { EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(34, 66)); });
  r.term().key(Key::Backspace);  // scrolled, at window position 66: the cursor moves back
  r.term().key(Key::Home);
  // Home has reset the scroll to 0; 66 presses bring the cursor to window position 66, and one
  // more shifts the window to start at character 1.
  for (int i = 0; i < 67; ++i) r.term().key(Key::Right);  // the 67th scrolls
  r.term().then([&] { EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(1, 66)); });
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run(hundred), hundred.substr(0, 99));
}

TEST(Dialogs, EditLineBackspaceAndLeftInAScrolledField) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('A' + i % 26));
  EditRun r;
  // At window position 1 of a field scrolled by 34, Backspace deletes the
  // character before the cursor by scrolling: the cursor keeps its place.
  for (int i = 0; i < 65; ++i) r.term().key(Key::Left);
  // 65 steps back from window position 66 reach position 1, which is character 34 + 1 = 35, and
  // the scroll is still 34.
  r.term().then([&] { EXPECT_EQ(frame::screen.cursorColumn, 7 + 1); });
  r.term().key(Key::Backspace);
  r.term().then([&] {
    // Character 34 is gone and the window now starts at 33: one character before the gap and 65
    // after it fill the 66 columns.
    EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(33, 1) + hundred.substr(35, 65));
    EXPECT_EQ(frame::screen.cursorColumn, 7 + 1);
  });
  // Left at window position 0 scrolls one place while the field is scrolled.
  r.term().key(Key::Left);
  // The first Left only moves from position 1 to 0; this one finds no room and scrolls from 33 to
  // 32.
  r.term().key(Key::Left);
  r.term().then([&] {
    EXPECT_EQ(text(1, 10, 7, 66), hundred.substr(32, 2) + hundred.substr(35, 64));
    EXPECT_EQ(frame::screen.cursorColumn, 7);
  });
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run(hundred), hundred.substr(0, 34) + hundred.substr(35));
}

TEST(Dialogs, MessageBoxWaitsThroughEventsThatAreNotKeys) {
  FakeSession s;
  state.drawPage = 1;
  host::Event e;
  for (host::EventType type : {host::EventType::FocusIn, host::EventType::FocusOut, host::EventType::Resize,
                               host::EventType::MouseMove, host::EventType::AltAlone, host::EventType::Paste}) {
    e.type = type;
    e.text = type == host::EventType::Paste ? "x" : "";
    s.term().push(e);
  }
  s.term().release(19, 30);
  // The fake terminal throws once the script runs out while the box still waits, which proves that
  // none of the queued events closed it.
  EXPECT_THROW(frame::showMessage("Error : Access denied"), host::fake::ScriptEnded);

  FakeSession t;
  state.drawPage = 1;
  t.term().pause(10);
  t.term().press(19, 30, 2);  // any button ends it, the right one too
  frame::showMessage("Error : Access denied");
  EXPECT_TRUE(t.term().scriptDone());
}

TEST(Dialogs, EditLinePasteAndMask) {
  EditRun r;
  host::Event paste;
  paste.type = host::EventType::Paste;
  paste.text = "/home/jos\xC3\xA9\n";
  r.term().push(paste);
  // One star per character, not per byte: the 11 bytes before the line end are ten characters. The
  // eleventh column stays blank because the line end is not taken.
  r.term().then([] { EXPECT_EQ(text(1, 10, 7, 11), "**********" + std::string(1, ' ')); });
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run("", -1, true), "/home/jos\xC3\xA9");
  // Once the field is closed a paste is typed nowhere.
  r.term().push(paste);
  r.term().key(Key::Enter);
  frame::getEvent({.place = frame::Place::Panels});
  EXPECT_EQ(state.lastKey, host::scan::kEnter * 256 + 13);
  EXPECT_TRUE(frame::input.pending.empty());

  EditRun shown;
  shown.term().then([] { EXPECT_EQ(text(1, 10, 7, 4), "jos\x82"); });
  shown.term().key(Key::Enter);
  EXPECT_EQ(shown.run("jos\xC3\xA9"), "jos\xC3\xA9");
}

TEST(Dialogs, EditLineKeepsTheBytesOfAnUntouchedText) {
  EditRun r;
  // Home moves the cursor without editing. The lone 0xE9 is not valid UTF-8, so decoding the text
  // and writing it back would change it; an unedited buffer must come back as it was.
  r.term().key(Key::Home);
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run("caf\xE9.txt"), "caf\xE9.txt");  // Latin-1, not UTF-8
}

TEST(Dialogs, PromptButtonsAnswerClicks) {
  struct ClickCase {
    const char* what;
    int row, column;
    int result;  // 1: editing goes on, ended by the Enter key that follows
  };
  // The prompt at row 5: buttons on row 10, "   OK   " at 6..13, " Cancel " at 66..73.
  const ClickCase cases[] = {
      {"OK, first column", 10, 6, 0},      {"OK, last column", 10, 13, 0},     {"Cancel, first column", 10, 66, -1},
      {"Cancel, last column", 10, 73, -1}, {"between the buttons", 10, 40, 1}, {"left of OK", 10, 5, 1},
      {"right of Cancel", 10, 74, 1},      {"the row above", 9, 6, 1},
  };
  for (const ClickCase& c : cases) {
    FakeSession s;
    state.drawPage = 1;
    s.term().click(c.row, c.column);
    s.term().pause(10);
    s.term().key(Key::Esc);
    std::string buffer = "abc";
    const int result = frame::prompt(" Enter base directory : ", buffer, 79, 5, false, false);
    // Where the click hits nothing, the queued Esc ends the prompt with -1, the same result as a
    // click on Cancel. What sets them apart is the script: a hit returns at once and leaves the
    // Esc unread.
    EXPECT_EQ(result, c.result == 1 ? -1 : c.result) << c.what;
    EXPECT_EQ(s.term().scriptDone(), c.result == 1) << c.what;
  }
}

TEST(Dialogs, EditLineClickMap) {
  // Each area is a row, its first and last column, both included, and the key a click there stands
  // for: column 38 still gives Esc, column 39 nothing.
  const frame::ClickArea areas[] = {{20, 27, 38, host::scan::kEsc}, {20, 40, 53, host::scan::kEnter}};
  struct ClickCase {
    int row, column;
    int key;  // 0: editing goes on (ended by the Enter key that follows)
  };
  const ClickCase cases[] = {{20, 27, host::scan::kEsc},
                             {20, 38, host::scan::kEsc},
                             {20, 39, 0},
                             {20, 40, host::scan::kEnter},
                             {20, 53, host::scan::kEnter},
                             {20, 54, 0},
                             {20, 26, 0},
                             {21, 30, 0},
                             {12, 6, 0}};
  for (const ClickCase& c : cases) {
    EditRun r;
    r.term().click(c.row, c.column);
    r.term().pause(10);
    r.term().key(Key::Enter);
    state.drawPage = 1;
    std::string buffer = "abc";
    const int key = frame::editLine(buffer, 10, 6, -1, {0, 15}, false, areas);
    EXPECT_EQ(key, c.key == 0 ? host::scan::kEnter : c.key) << c.row << "," << c.column;
    EXPECT_EQ(r.term().scriptDone(), c.key == 0) << c.row << "," << c.column;
  }
}

TEST(Dialogs, EditLineFieldClicks) {
  // A click on the field puts the cursor there, up to just after the text.
  for (const auto& [column, result] : {std::pair{8, "aXc"}, std::pair{10, "abcX"}, std::pair{12, "Xbc"}}) {
    EditRun r;
    r.term().key(Key::Home);
    // The text starts at column 7, so column 8 is character 1 and X replaces the b. Column 10 is
    // just after the text and X is appended; column 12 is too far, and the cursor stays where Home
    // put it.
    r.term().click(10, column);
    r.term().pause(10);
    r.term().type(U"X");
    r.term().key(Key::Enter);
    EXPECT_EQ(r.run("abc", 4), result) << column;
  }
}

}  // namespace

namespace {

TEST(Dialogs, ALargePasteIsTakenUpToMaxLength) {
  EditRun r;
  host::Event paste;
  paste.type = host::EventType::Paste;
  paste.text = std::string(30000, 'p');
  r.term().push(paste);
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run("", 20000).size(), 20000u);
}

}  // namespace

namespace {

TEST(Dialogs, KeysTypedTogetherAllReachTheField) {
  EditRun r;
  auto& clock = r.session.host.fakeClock();
  clock.now = 1;
  r.term().type(U"x");  // typed before the field opened: dropped
  r.term().pause(1);
  // The keys carry time 1 but are read at 5. The editor must drop old input only as it opens, not
  // between keys, or this burst would be lost.
  r.term().then([&clock] { clock.now = 5; });  // the rest arrives in one burst, read late
  r.term().type(U"ab\u00E9");
  r.term().key(Key::Enter);
  EXPECT_EQ(r.run(""), "ab\xC3\xA9");
  // Once the field is closed, keys typed ahead of the next wait are dropped again.
  r.term().pause(10);
  r.term().type(U"q");  // at 11
  r.term().pause(1);
  r.term().key(Key::Enter);
  // The q came at 11 and Enter comes at 12, so at 12 only the q is older than the wait and is
  // dropped.
  clock.now = 12;  // busy while 'q' arrived
  frame::getEvent({.place = frame::Place::Panels});
  EXPECT_EQ(state.lastKey, host::scan::kEnter * 256 + 13);
}

}  // namespace
