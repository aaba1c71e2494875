#include "frame/input.h"

#include <algorithm>
#include <cstdio>

#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "frame/text.h"
#include "host/api/bios_keys.h"
#include "host/api/date_time.h"
#include "host/api/utf8.h"

namespace frame {

InputExtras input;

namespace {

constexpr int kRepeatFirstMs = 250;
constexpr int kRepeatNextMs = 50;
// How often the Alt key is polled where the terminal lets it be polled, and
// how often the clock is redrawn while nothing happens.
constexpr int kAltPollMs = 100;
constexpr int kClockPollMs = 1000;

host::Terminal& terminal() { return hostRef().terminal(); }

// Alt alone is an event in the panels, the menus and the viewer; a dialog ignores it.
bool altAloneCounts(Place place) { return place != Place::Dialog; }

std::optional<host::Event> nextEvent(int timeoutMs) { return terminal().waitEvent(timeoutMs); }

// Bookkeeping every wait does for every event: the mouse position, the held
// buttons, the release count, and the program's end on Ctrl-C or a signal.
void track(const host::Event& e) {
  switch (e.type) {
    case host::EventType::MousePress:
    case host::EventType::MouseRelease:
    case host::EventType::MouseMove:
      state.mouseRow = std::clamp(e.row, 0, screen.pages[screen.shownPage].rows() - 1);
      state.mouseColumn = std::clamp(e.column, 0, screen.pages[screen.shownPage].columns() - 1);
      if (e.type == host::EventType::MousePress) {
        (e.button == 0 ? input.leftHeld : input.otherHeld) = true;
      } else if (e.type == host::EventType::MouseRelease) {
        if (e.button == 0) {
          input.leftHeld = false;
          ++input.leftReleases;
        } else {
          input.otherHeld = false;
        }
      }
      break;
    case host::EventType::FocusOut:
      input.leftHeld = false;
      input.otherHeld = false;
      break;
    case host::EventType::Resize: fitScreenToTerminal(); break;
    case host::EventType::FilesChanged: input.filesChanged = true; break;
    case host::EventType::Interrupt:
    case host::EventType::Terminate: shutDown(0);
    default: break;
  }
}

// Waits `ms` on the host's clock, earlier out once the left button is up.
// Keys typed meanwhile are type-ahead and are dropped.
void waitHeld(int ms) {
  host::Clock& clock = hostRef().clock();
  const std::int64_t deadline = clock.nowMs() + ms;
  present();
  while (input.leftHeld) {
    const std::int64_t left = deadline - clock.nowMs();
    if (left <= 0) return;
    if (auto e = nextEvent(static_cast<int>(left))) track(*e);
  }
}

void waitReleased() {
  while (input.leftHeld) {
    updateClock();
    present();
    if (auto e = nextEvent(kClockPollMs)) track(*e);
  }
}

bool repeatableClick(int key, Place place) {
  switch (key) {
    case host::scan::kUp:
    case host::scan::kDown:
    case host::scan::kPgUp:
    case host::scan::kPgDn: return true;
    case host::scan::kT:
    case host::scan::kU: return place != Place::Viewer;
    case host::scan::kLeft:
    case host::scan::kRight: return place == Place::Viewer;
    default: return false;
  }
}

void deliverChord(const host::Event& e, Delivered& out) {
  state.lastKey = host::biosWord(e.key, e.character, e.modifiers);
  out.altChord = true;
}

// A key event: true when it ends getEvent.
bool takeKey(const host::Event& e, Place place, Delivered& out) {
  if (e.modifiers & host::mod::kAlt) {
    if (place == Place::Panels) {
      // The Alt event; the chord's letter may choose the menu it opens.
      state.lastKey = host::kAltEvent;
      out.altChord = true;
      if (e.key == host::Key::Char && host::isPrintable(e.character)) out.character = e.character;
      return true;
    }
    deliverChord(e, out);
    return state.lastKey != 0;
  }
  const std::uint16_t word = host::biosWord(e.key, e.character, e.modifiers);
  if (e.key == host::Key::Char && !(e.modifiers & host::mod::kCtrl) && host::isPrintable(e.character))
    out.character = e.character;
  if (word == 0 && out.character == 0) return false;
  state.lastKey = word;
  return true;
}

void queuePaste(const std::string& utf8) {
  for (char32_t c : utf8ToUnicode(utf8))
    if (host::isPrintable(c) && c != host::kReplacementCharacter) input.pending.push_back(c);
}

// After a left click: a held button that stands for a scrolling key
// repeats it, first after 250 ms, then every 50 ms while it stays down; any
// other click waits for its release. True when the click repeats.
bool repeatHeldClick(const EventOptions& options) {
  if (!options.clickBefore.value_or(state.mouseButtons == 1)) return false;
  bool repeat = false;
  if (repeatableClick(options.heldClick, options.place)) {
    const bool fresh = leftReleasesSinceLastQuery() > 0 || state.clickRepeatStarted == 0;
    waitHeld(fresh ? kRepeatFirstMs : kRepeatNextMs);
    repeat = input.leftHeld && state.mousePresent;
  } else {
    waitReleased();
  }
  state.clickRepeatStarted = 1;
  return repeat;
}

// While Alt stays held (where it can be polled) one press gives one event;
// the first key pressed meanwhile is kept to be delivered as the chord it is.
std::optional<host::Event> waitWhileAltHeld() {
  std::optional<host::Event> heldKey;
  while (terminal().altHeld()) {
    updateClock();
    present();
    if (auto e = terminal().waitEvent(kAltPollMs)) {
      track(*e);
      if (e->type == host::EventType::Key && !heldKey) heldKey = std::move(e);
    }
  }
  return heldKey;
}

// The key pressed while Alt was held: true when it ends getEvent.
bool takeHeldKey(const host::Event& e, Place place, Delivered& out) {
  if (!(e.modifiers & host::mod::kAlt)) return takeKey(e, place, out);
  if (place == Place::Panels) {  // the letter of the gesture whose press opened the bar
    out.sameHold = true;
    return takeKey(e, place, out);
  }
  deliverChord(e, out);
  return state.lastKey != 0;
}

// The next character of a paste, where the wait takes pastes: true when one
// was delivered. Elsewhere what is left of a paste goes.
bool deliverPasted(bool takesPaste, Delivered& out) {
  if (!takesPaste || input.pendingAt >= input.pending.size()) {
    input.pending.clear();
    input.pendingAt = 0;
    return false;
  }
  const char32_t c = input.pending[input.pendingAt++];
  if (input.pendingAt == input.pending.size()) {
    input.pending.clear();
    input.pendingAt = 0;
  }
  out.character = c;
  state.lastKey = host::biosWord(host::Key::Char, c, 0);
  return true;
}

// An event while getEvent waits: true when it ends the wait.
bool takeEvent(const host::Event& e, const EventOptions& options, Delivered& out) {
  switch (e.type) {
    case host::EventType::Key: return takeKey(e, options.place, out);
    case host::EventType::AltAlone:
      if (!altAloneCounts(options.place)) return false;
      state.lastKey = host::kAltEvent;
      return true;
    case host::EventType::MousePress:
      if (e.button != 0 || !state.mousePresent) return false;
      state.mouseButtons = 1;
      return true;
    case host::EventType::Wheel:
      if (options.wheel == Wheel::Ignored) return false;
      state.lastKey = host::biosWord(e.key, 0, 0);
      out.wheel = true;
      return true;
    case host::EventType::Paste:
      if (options.takesPaste) queuePaste(e.text);
      return false;
    case host::EventType::Resize: state.lastKey = host::kResizeEvent; return true;
    case host::EventType::FilesChanged:
      if (!options.reportsFileChanges) return false;
      state.lastKey = host::kFilesChangedEvent;
      return true;
    default: return false;
  }
}

}  // namespace

void initMouse() {
  state.mouseButtons = 0;
  state.mousePresent = terminal().mouseAvailable() ? 1 : 0;
  state.clickRepeatStarted = 0;
  input.leftHeld = false;
  input.otherHeld = false;
  input.leftReleases = 0;
}

void showMouse() {}
void hideMouse() {}

void watchFiles(const std::string& directory, const std::string& archive) { terminal().watchFiles(directory, archive); }

bool filesChangedSinceRead() { return input.filesChanged; }

void forgetFileChanges() {
  terminal().forgetFileChanges();
  input.filesChanged = false;
}

int leftReleasesSinceLastQuery() {
  const int n = input.leftReleases;
  input.leftReleases = 0;
  return n;
}

void setViewerClockColours(int background, int foreground) { input.clockColours = Colours{background, foreground}; }

void updateClock() {
  const host::DateTime t = host::localDateTime(hostRef().clock().epochSeconds());
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", t.month % 100, t.day % 100, ((t.year % 100) + 100) % 100);
  std::snprintf(time, sizeof time, "%02d:%02d", t.hour % 100, t.minute % 100);
  const Colours colours = state.drawPage == 1 ? role::kMenuBar : input.clockColours;
  // The menu bar's right end, and the viewer's row 0 on page 0.
  const Layout& l = layout();
  putText(state.drawPage, std::string_view(date, 8), Layout::kMenuBarRow, l.dateColumn, 8, colours);
  putText(state.drawPage, std::string_view(time, 5), Layout::kMenuBarRow, l.timeColumn, 5, colours);
}

void waitAnyKeyOrClick() {
  // The type-ahead goes first (the flush keeps button releases, so the held
  // state stays true). A key typed while a button is still down is a key
  // pressed after the flush: it ends the wait.
  terminal().flushInput();
  input.pending.clear();
  input.pendingAt = 0;
  while (state.mousePresent && (input.leftHeld || input.otherHeld)) {
    present();
    auto e = nextEvent(-1);
    if (!e) continue;
    track(*e);
    if (e->type == host::EventType::Key) return;
  }
  for (;;) {
    present();
    auto e = nextEvent(-1);
    if (!e) continue;
    track(*e);
    if (e->type == host::EventType::Key) return;
    if (e->type == host::EventType::MousePress && state.mousePresent) return;
  }
}

Delivered getEvent(const EventOptions& options) {
  Delivered out;
  const bool repeat = repeatHeldClick(options);
  if (!options.keepTypeAhead) terminal().flushInput();
  const std::optional<host::Event> heldKey = waitWhileAltHeld();

  state.lastKey = 0;
  state.mouseButtons = 0;
  if (repeat) {
    state.mouseButtons = 1;
    return out;
  }
  if (heldKey && takeHeldKey(*heldKey, options.place, out)) return out;
  for (;;) {
    if (deliverPasted(options.takesPaste, out)) return out;
    updateClock();
    present();
    // The Alt key is polled only where the terminal can tell; elsewhere the
    // wait is the clock's, so an idle program wakes once a second.
    const bool pollAlt = altAloneCounts(options.place) && terminal().altPollable();
    if (pollAlt && terminal().altHeld()) {
      state.lastKey = host::kAltEvent;
      return out;
    }
    auto e = nextEvent(pollAlt ? kAltPollMs : kClockPollMs);
    if (!e) continue;
    track(*e);
    if (takeEvent(*e, options, out)) return out;
  }
}

bool escapePressed() {
  bool esc = false;
  while (auto e = nextEvent(0)) {
    track(*e);
    if (e->type == host::EventType::Key && e->key == host::Key::Esc && e->modifiers == 0) esc = true;
  }
  return esc;
}

}  // namespace frame
