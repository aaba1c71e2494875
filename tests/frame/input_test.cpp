#include <gtest/gtest.h>

#include "frame/input.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "support/screen_reader.h"

namespace {

using frame::state;
using host::Event;
using host::EventType;
using host::Key;
using host::fake::Exited;
using host::fake::ScriptEnded;
using testing_support::FakeSession;

Event ofType(EventType t) {
  Event e;
  e.type = t;
  return e;
}

// The word for a key has the scan code in its high byte and the ASCII code in its low byte, 13 for
// Enter.
constexpr int kEnterWord = host::scan::kEnter * 256 + 13;

// No held click, paste or wheel is asked for, so a paste or a wheel notch is no event under these
// options.
constexpr frame::EventOptions kPanels{.place = frame::Place::Panels};

struct AltCase {
  const char* what;
  frame::Place place;
  Event event;
  // kEnterWord here means that the event was ignored and the Enter queued behind it was returned
  // instead.
  int lastKey;
  bool altChord;
};

TEST(Input, AltRulesByPlace) {
  using frame::Place;
  const AltCase cases[] = {
      {"Alt alone in a panel or menu", Place::Panels, ofType(EventType::AltAlone), host::kAltEvent, false},
      {"Alt alone in a dialog does nothing", Place::Dialog, ofType(EventType::AltAlone), kEnterWord, false},
      {"Alt alone in the viewer", Place::Viewer, ofType(EventType::AltAlone), host::kAltEvent, false},
      {"Alt chord in a panel or menu", Place::Panels, host::charEvent(U'x', host::mod::kAlt), host::kAltEvent, true},
      {"Alt chord in a dialog", Place::Dialog, host::charEvent(U'x', host::mod::kAlt), host::scan::kX * 256, true},
      {"Alt chord in the viewer", Place::Viewer, host::charEvent(U't', host::mod::kAlt), host::scan::kT * 256, true},
  };
  // The same whether the terminal lets Alt be polled (the console) or
  // reports it alone (the kitty keyboard protocol).
  for (const bool pollable : {true, false}) {
    for (const AltCase& c : cases) {
      FakeSession s;
      s.term().altPolling = pollable;
      s.term().push(c.event);
      s.term().key(Key::Enter);
      const frame::Delivered got = frame::getEvent({.place = c.place});
      EXPECT_EQ(state.lastKey, c.lastKey) << c.what << (pollable ? "" : ", not pollable");
      EXPECT_EQ(got.altChord, c.altChord) << c.what;
      EXPECT_EQ(state.mouseButtons, 0) << c.what;
    }
  }
}

TEST(Input, AChordInAPanelDropsItsKey) {
  FakeSession s;
  state.drawPage = 1;
  s.term().push(host::charEvent(U'd', host::mod::kAlt));
  s.term().key(Key::Enter);
  frame::getEvent(kPanels);
  EXPECT_EQ(state.lastKey, host::kAltEvent);
  // If the d were kept, this second call would return it instead of Enter.
  frame::getEvent(kPanels);
  EXPECT_EQ(state.lastKey, kEnterWord);
}

TEST(Input, HeldAltGivesOneEventAndAFocusLossEndsIt) {
  for (bool focusLost : {false, true}) {
    FakeSession s;
    state.drawPage = 1;
    auto& term = s.term();
    term.pause(100);
    term.then([&term] { term.altDown = true; });  // Alt goes down (a polled console)
    term.pause(100);
    if (focusLost) term.push(ofType(EventType::FocusOut));
    term.pause(100);
    // Alt goes down at 100, the focus goes at 200 and x comes at 300.
    term.push(host::charEvent(U'x'));
    frame::getEvent(kPanels);
    EXPECT_EQ(state.lastKey, host::kAltEvent);
    EXPECT_EQ(s.host.fakeClock().now, 100);
    // The focus loss counts as the release of Alt although altDown is still true in the terminal,
    // so x arrives as a plain key.
    if (focusLost) {
      frame::getEvent(kPanels);
      EXPECT_EQ(state.lastKey, host::scan::kX * 256 + 'x');
    } else {
      // Alt is still held: one press, one event; the wait for its release goes on.
      EXPECT_THROW(frame::getEvent(kPanels), ScriptEnded);
    }
  }
}

TEST(Input, HeldClickRepeatsAfter250ThenEvery50Ms) {
  FakeSession s;
  state.drawPage = 1;
  s.term().press(10, 39);
  // Held from 0 to 370, the click repeats at 250, 300 and 350; the next repeat would be due at
  // 400, when Esc arrives instead.
  s.term().pause(370);
  s.term().release(10, 39);
  s.term().pause(30);
  s.term().key(Key::Esc);
  auto& clock = s.host.fakeClock();

  frame::getEvent(kPanels);
  EXPECT_EQ(state.mouseButtons, 1);
  EXPECT_EQ(state.lastKey, 0);
  EXPECT_EQ(state.mouseRow, 10);
  EXPECT_EQ(state.mouseColumn, 39);
  EXPECT_EQ(clock.now, 0);
  // The browser took the click for Down.
  const frame::EventOptions heldDown{.place = frame::Place::Panels, .heldClick = host::scan::kDown};
  for (int due : {250, 300, 350}) {
    frame::getEvent(heldDown);
    EXPECT_EQ(state.mouseButtons, 1) << due;
    EXPECT_EQ(clock.now, due);
  }
  frame::getEvent(heldDown);  // released at 370: no more repeats
  EXPECT_EQ(state.mouseButtons, 0);
  EXPECT_EQ(state.lastKey, host::scan::kEsc * 256 + 27);
  EXPECT_EQ(clock.now, 400);
}

TEST(Input, ClickOnAKeyThatDoesNotRepeatWaitsForTheRelease) {
  FakeSession s;
  state.drawPage = 1;
  s.term().press(3, 3);
  s.term().pause(500);
  s.term().release(3, 3);
  s.term().pause(10);
  s.term().press(4, 4);
  frame::getEvent(kPanels);
  // The held click was taken for Enter, which does not repeat, so this call passes over 250 and
  // ends with the second press at 500 + 10 = 510.
  frame::getEvent({.place = frame::Place::Panels, .heldClick = host::scan::kEnter});
  EXPECT_EQ(state.mouseButtons, 1);
  EXPECT_EQ(state.mouseRow, 4);
  EXPECT_EQ(s.host.fakeClock().now, 510);
}

TEST(Input, RightButtonAndMouseWithoutReportingGiveNoEvent) {
  FakeSession s;
  s.term().press(1, 1, 2);
  s.term().key(Key::F9);
  frame::getEvent(kPanels);
  EXPECT_EQ(state.lastKey, host::scan::kF9 * 256);

  FakeSession t;
  // Set before initMouse, which then records that there is no mouse; the press that follows must
  // be ignored.
  t.term().mouse = false;
  frame::initMouse();
  EXPECT_EQ(state.mousePresent, 0);
  t.term().press(1, 1);
  t.term().key(Key::F10);
  frame::getEvent(kPanels);
  EXPECT_EQ(state.lastKey, host::scan::kF10 * 256);
  EXPECT_EQ(state.mouseButtons, 0);
}

TEST(Input, TypeAheadIsDropped) {
  FakeSession s;
  s.term().typeUtf8("a");
  s.term().pause(10);
  s.term().typeUtf8("b");
  // The a has time 0 and the b time 10. At 5 the call drops what is older than its start, so a is
  // lost and b is waited for.
  s.host.fakeClock().now = 5;  // busy while 'a' arrived
  frame::getEvent(kPanels);
  EXPECT_EQ(state.lastKey, host::scan::kB * 256 + 'b');
}

TEST(Input, PasteReachesLineEditorsOnly) {
  {
    FakeSession s;
    s.term().push([] {
      Event e = ofType(EventType::Paste);
      e.text = "x\xC3\xA9\n";
      return e;
    }());
    s.term().key(Key::Enter);
    frame::getEvent(kPanels);
    EXPECT_EQ(state.lastKey, kEnterWord);
    EXPECT_TRUE(frame::input.pending.empty());
  }
  {
    FakeSession s;
    const frame::EventOptions editor{.place = frame::Place::Dialog, .takesPaste = true};
    Event e = ofType(EventType::Paste);
    e.text = "x\xC3\xA9\n";
    s.term().push(e);
    EXPECT_EQ(frame::getEvent(editor).character, U'x');
    EXPECT_EQ(state.lastKey, host::scan::kX * 256 + 'x');
    EXPECT_EQ(frame::getEvent(editor).character, U'\u00E9');
    EXPECT_EQ(state.lastKey, 0);                // no BIOS word outside ASCII
    EXPECT_TRUE(frame::input.pending.empty());  // the line end is no character
  }
}

TEST(Input, NonKeyEventsDoNotEndTheWaitForAKey) {
  FakeSession s;
  Event resize = ofType(EventType::Resize);
  resize.row = 30;
  resize.column = 100;
  Event paste = ofType(EventType::Paste);
  paste.text = "t";
  for (const Event& e :
       {ofType(EventType::FocusIn), ofType(EventType::FocusOut), resize, paste, ofType(EventType::AltAlone)})
    s.term().push(e);
  s.term().wheel(Key::Down);
  Event move = ofType(EventType::MouseMove);
  s.term().push(move);
  s.term().release(2, 2);
  // Running out of script shows that none of the events above ended the wait, the wheel notch and
  // the release included.
  EXPECT_THROW(frame::waitAnyKeyOrClick(), ScriptEnded);

  FakeSession t;
  t.term().push(ofType(EventType::FocusIn));
  t.term().press(5, 5, 2);
  frame::waitAnyKeyOrClick();  // any button ends it
  EXPECT_TRUE(t.term().scriptDone());
}

// Where the caller takes the wheel a notch is the Up or Down key, whatever
// modifiers come with it (Alt with the wheel is no Alt event), and is never
// repeated as a held button is; elsewhere it is no event at all.
TEST(Input, TheWheelIsAnArrowKeyWhereItIsTaken) {
  struct WheelCase {
    const char* what;
    Key direction;
    std::uint8_t modifiers;
    frame::Place place;
  };
  const WheelCase cases[] = {
      {"down in a panel", Key::Down, 0, frame::Place::Panels},
      {"up with Shift", Key::Up, host::mod::kShift, frame::Place::Panels},
      {"with Alt in a menu", Key::Down, host::mod::kAlt, frame::Place::Panels},
      {"with Alt in a dialog list", Key::Up, host::mod::kAlt, frame::Place::Dialog},
      {"with Ctrl in the viewer", Key::Up, host::mod::kCtrl, frame::Place::Viewer},
      {"with Alt in the viewer", Key::Down, host::mod::kAlt, frame::Place::Viewer},
  };
  for (const WheelCase& c : cases) {
    FakeSession s;
    s.term().wheel(c.direction, 7, 70, c.modifiers);
    s.term().pause(2000);
    s.term().key(Key::Enter);
    const frame::EventOptions wheel{.place = c.place, .wheel = frame::Wheel::AsArrows};
    const frame::Delivered notch = frame::getEvent(wheel);
    EXPECT_EQ(state.lastKey, (c.direction == Key::Up ? host::scan::kUp : host::scan::kDown) * 256) << c.what;
    EXPECT_TRUE(notch.wheel) << c.what;
    EXPECT_FALSE(notch.altChord) << c.what;
    EXPECT_EQ(state.mouseButtons, 0) << c.what;
    EXPECT_FALSE(frame::getEvent(wheel).wheel) << c.what;  // the next event is the key: nothing repeats
    EXPECT_EQ(state.lastKey, kEnterWord) << c.what;
  }
  FakeSession s;
  s.term().wheel(Key::Up);
  s.term().key(Key::Enter);
  EXPECT_FALSE(frame::getEvent(kPanels).wheel);
  EXPECT_EQ(state.lastKey, kEnterWord);
}

TEST(Input, InterruptAndTerminateShutDown) {
  for (EventType t : {EventType::Interrupt, EventType::Terminate}) {
    FakeSession s;
    s.term().push(ofType(t));
    try {
      frame::getEvent(kPanels);
      ADD_FAILURE() << "getEvent returned";
    } catch (const Exited& e) {
      EXPECT_EQ(e.status, 0);
    }
  }
}

TEST(Input, EscapePressedTakesOnlyWhatIsWaiting) {
  FakeSession s;
  s.term().press(3, 4);
  s.term().type(U"ab");
  s.term().key(Key::Esc, host::mod::kAlt);  // Alt Esc is no Esc
  // All of this waits at time 0 and is taken in one call: the keys are lost, the mouse state is
  // updated, and the Esc with Alt does not count.
  EXPECT_FALSE(frame::escapePressed());
  EXPECT_TRUE(frame::input.leftHeld);  // the mouse state is kept
  EXPECT_TRUE(s.term().scriptDone());

  s.term().key(Key::Down);
  s.term().key(Key::Esc);
  s.term().pause(10);
  s.term().key(Key::Esc);  // not typed yet
  EXPECT_TRUE(frame::escapePressed());
  // The first call took both Down and the Esc behind it. The last Esc is due 10 ms later, and this
  // call does not wait for it.
  EXPECT_FALSE(frame::escapePressed());
  EXPECT_FALSE(s.term().scriptDone());

  FakeSession ending;
  ending.term().push(ofType(EventType::Terminate));
  try {
    frame::escapePressed();
    ADD_FAILURE() << "escapePressed returned";
  } catch (const Exited& e) {
    EXPECT_EQ(e.status, 0);
  }
}

TEST(Input, ClockFormats) {
  struct ClockCase {
    // Seconds since 1970. The date is shown as month, day and year with two digits each, so
    // 946684740, a minute before 2000, gives 12-31-99.
    std::int64_t start;
    const char* date;
    const char* time;
  };
  const ClockCase cases[] = {
      {1104537600, "01-01-05", "00:00"},  // 2005-01-01 00:00
      {946684740, "12-31-99", "23:59"},   // 1999-12-31 23:59
      {1718454600, "06-15-24", "12:30"},  // 2024-06-15 12:30
  };
  for (const ClockCase& c : cases) {
    FakeSession s;
    s.host.fakeClock().start = c.start;
    state.drawPage = 1;
    frame::updateClock();
    EXPECT_EQ(testing_support::text(1, 0, 64, 8), c.date);
    EXPECT_EQ(testing_support::text(1, 0, 74, 5), c.time);
    EXPECT_EQ(testing_support::attrAt(1, 0, 64), 0x30);
    EXPECT_EQ(testing_support::attrAt(1, 0, 78), 0x30);
    EXPECT_EQ(testing_support::text(1, 0, 72, 2), "  ");
  }
  FakeSession s;
  state.drawPage = 0;
  // These colours show on page 0: background 1 and foreground 14 give 0x1E. Page 1 is not drawn
  // and keeps 0x07.
  frame::setViewerClockColours(1, 14);
  frame::updateClock();
  EXPECT_EQ(testing_support::text(0, 0, 64, 8), "01-01-00");
  EXPECT_EQ(testing_support::attrAt(0, 0, 70), 0x1E);
  EXPECT_EQ(testing_support::attrAt(1, 0, 70), 0x07);
}

TEST(Input, GetEventPresentsBeforeWaiting) {
  FakeSession s;
  frame::screen.pages[1][0] = host::Cell{'Q', 0x1F};
  frame::showPage(1);
  // Runs once getEvent reaches for input. The Q was written straight into page memory, so the
  // terminal has it only if the page was presented before the wait.
  s.term().then([&] { EXPECT_EQ(s.term().lastPage[0].character, 'Q'); });
  s.term().key(Key::Enter);
  frame::getEvent(kPanels);
  EXPECT_GT(s.term().presents, 0);
}

}  // namespace

namespace {

TEST(Input, WaitAnyKeyOrClickWaitsForHeldButtons) {
  // A press still held from before: its release does not end the wait, the next press does.
  FakeSession s;
  // The press came before this wait, so the release at 100 only clears the button, and the press
  // at 200 ends the wait.
  frame::input.leftHeld = true;
  s.term().pause(100);
  s.term().release(1, 1);
  s.term().pause(100);
  s.term().press(2, 2);
  frame::waitAnyKeyOrClick();
  EXPECT_EQ(s.host.fakeClock().now, 200);
  EXPECT_TRUE(frame::input.leftHeld);

  // Keys typed before the wait began are type-ahead even while a button is
  // still down: the release that was waiting survives the flush, the keys do not.
  FakeSession t;
  frame::input.leftHeld = true;
  t.term().typeUtf8("xy");
  t.term().pause(10);
  t.term().release(1, 1);
  t.term().pause(10);
  // The keys have time 0, the release 10 and the next press 10 + 10 + 100 = 120. At 15 the keys
  // are dropped but the release is still handled; without it the button would seem held at 120.
  t.host.fakeClock().now = 15;  // busy while the keys and the release came
  t.term().pause(100);
  t.term().press(3, 3);
  frame::waitAnyKeyOrClick();
  EXPECT_EQ(t.host.fakeClock().now, 120);
  EXPECT_TRUE(t.term().scriptDone());
}

}  // namespace

namespace {

TEST(Input, WhichClicksRepeat) {
  using frame::Place;
  struct Case {
    int key;  // the key the caller took the click for
    Place place;
    bool repeats;
  };
  // T repeats in a panel but not in the viewer, and Left the other way round; 0 means that the
  // click was taken for no key.
  const Case cases[] = {
      {host::scan::kUp, Place::Panels, true},     {host::scan::kDown, Place::Viewer, true},
      {host::scan::kPgUp, Place::Dialog, true},   {host::scan::kPgDn, Place::Viewer, true},
      {host::scan::kT, Place::Panels, true},      {host::scan::kU, Place::Panels, true},
      {host::scan::kT, Place::Viewer, false},     {host::scan::kLeft, Place::Viewer, true},
      {host::scan::kRight, Place::Viewer, true},  {host::scan::kLeft, Place::Panels, false},
      {host::scan::kEnter, Place::Panels, false}, {0, Place::Panels, false},
  };
  for (const Case& c : cases) {
    FakeSession s;
    s.term().press(7, 7);
    s.term().pause(1000);
    s.term().release(7, 7);
    s.term().pause(100);
    s.term().key(Key::Esc);
    frame::getEvent({.place = c.place});
    // Tells the loop which key the first press was taken for. A repeat comes at 250 while the
    // button is down; otherwise the wait runs on to Esc at 1000 + 100 = 1100.
    frame::getEvent({.place = c.place, .heldClick = c.key});
    const int place = static_cast<int>(c.place);
    if (c.repeats) {
      EXPECT_EQ(state.mouseButtons, 1) << c.key << " in place " << place;
      EXPECT_EQ(s.host.fakeClock().now, 250) << c.key;
    } else {
      EXPECT_EQ(state.lastKey, host::scan::kEsc * 256 + 27) << c.key << " in place " << place;
      EXPECT_EQ(s.host.fakeClock().now, 1100) << c.key;
    }
  }
}

}  // namespace

namespace {

// An idle wait in a panel wakes every 100 ms to poll Alt only where the
// terminal can report it; elsewhere, and in a dialog, which ignores Alt, it
// wakes once a second for the clock.
TEST(Input, AltIsPolledOnlyWhereTheTerminalCanTell) {
  for (const frame::Place place : {frame::Place::Panels, frame::Place::Dialog}) {
    for (const bool pollable : {true, false}) {
      FakeSession s;
      s.term().altPolling = pollable;
      state.drawPage = 1;
      s.term().pause(2000);
      s.term().key(Key::Down);
      frame::getEvent({.place = place});
      EXPECT_EQ(host::scanOf(static_cast<std::uint16_t>(state.lastKey)), host::scan::kDown);
      // The presents count the wake-ups: 2000 ms / 100 ms gives 20, while waking once a second
      // gives two, and the first present makes three.
      if (pollable && place == frame::Place::Panels)
        EXPECT_GE(s.term().presents, 20) << "polled every 100 ms";
      else
        EXPECT_LE(s.term().presents, 3) << "woke once a second";
    }
  }
}

}  // namespace
