#include "host/posix/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/api/utf8.h"
#include "host/api/cp437.h"
#include "host/api/glyphs.h"
#include "host/posix/signals.h"

#include <csignal>

namespace host::posix {
namespace {

constexpr int kBlinkMs = 500;
// A burst of file changes is reported once quiet this long, or this long after it began.
constexpr int kChangesQuietMs = 150;
constexpr int kChangesLatestMs = 700;
constexpr int kDrainMs = 200;         // longest wait for the terminal's last reports at exit
constexpr char kLinuxShiftState = 6;  // TIOCLINUX subcode: the console's shift state
constexpr int kAltBit = 1 << 3;       // KG_ALT of <linux/keyboard.h>

std::string cup(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

int earliest(int a, std::int64_t b) {
  const int bi = static_cast<int>(std::max<std::int64_t>(0, b));
  return a < 0 ? bi : std::min(a, bi);
}

Event signalled(EventType type) {
  Event e;
  e.type = type;
  return e;
}

}  // namespace

PosixTerminal::PosixTerminal(Tty& tty, const ansi::Capabilities& caps, Clock& clock)
    : tty_(tty), caps_(caps), clock_(clock), encoder_(caps) {}

std::string PosixTerminal::enterSequence() const {
  std::string s =
      "\x1b[?1049h"                        // alternate screen (cursor saved)
      "\x1b[?25l"                          // cursor hidden
      "\x1b[?7l"                           // no autowrap: the last column never scrolls
      "\x1b[?1000h\x1b[?1002h\x1b[?1006h"  // presses, motion while held, SGR form
      "\x1b[?2004h"                        // bracketed paste
      "\x1b[?1004h";                       // focus reports
  if (caps_.kittyKeyboard) s += "\x1b[>" + std::to_string(ansi::kKittyFlags) + "u";  // push flags
  return s;
}

std::string PosixTerminal::leaveSequence() const {
  const bool console = caps_.kind == ansi::TerminalKind::LinuxConsole;
  std::string s;
  if (caps_.kittyKeyboard) s += "\x1b[<u";  // pop our flags
  s += "\x1b[?1004l\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[0m";
  s += console ? "\x1b[?0c" : "\x1b[0 q";  // the terminal's own cursor shape
  s += "\x1b[?25h";
  if (console) s += "\x1b]R\x1b[H\x1b[2J";  // palette back; the console has no alternate screen
  s += "\x1b[?1049l";
  return s;
}

void PosixTerminal::armFatalRestore() noexcept {
  // A crash may come in the middle of a frame: its synchronised update is
  // ended first, or the terminal would hold the screen until its own timeout.
  const std::string restore = fullScreen_ ? "\x1b[?2026l" + leaveSequence() : std::string();
  setFatalRestore(tty_.fd(), restore, &tty_.savedMode());
}

void PosixTerminal::readSize() noexcept {
  const auto s = tty_.size();
  if (!s || *s == size_) return;
  size_ = *s;
  for (Event& e : queued_) {
    if (e.type == EventType::Resize) {
      e.row = size_.rows, e.column = size_.columns;
      return;
    }
  }
  Event e = signalled(EventType::Resize);
  e.row = size_.rows;
  e.column = size_.columns;
  queued_.push_back(std::move(e));
}

bool PosixTerminal::start() noexcept {
  if (!tty_.setRaw()) return false;
  if (auto s = tty_.size()) size_ = *s;
  enterFullScreen();
  started_ = true;
  return true;
}

void PosixTerminal::finish() noexcept {
  if (finished_ || !started_) return;
  finished_ = true;
  if (!gone_) {
    std::string out;
    if (fullScreen_) out += leaveSequence();
    fullScreen_ = false;
    if (!tty_.writeAll(out)) gone_ = true;
    if (!gone_) drainReplies();
  }
  tty_.restore(true);  // TCSAFLUSH: whatever is still unread goes too
  setFatalRestore(-1, {}, nullptr);
}

void PosixTerminal::drainReplies() noexcept {
  // Reports already on their way (mouse motion, focus, replies) must not
  // reach the user's shell. Primary device attributes answer last, after
  // everything sent before the query: wait for that answer, briefly.
  if (!tty_.isRaw()) tty_.setRaw();
  if (!tty_.writeAll("\x1b[c")) return;
  ansi::Decoder scratch;
  const std::int64_t end = clock_.nowMs() + kDrainMs;
  char buffer[1024];
  while (!scratch.replies().primaryDA) {
    const std::int64_t left = end - clock_.nowMs();
    if (left <= 0) break;
    pollfd p{tty_.fd(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
      if (errno == EINTR) continue;
      break;
    }
    const long n = tty_.readSome(buffer, sizeof buffer);
    if (n <= 0) break;
    scratch.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    while (scratch.next()) {
    }
  }
}

bool PosixTerminal::tooSmall() const noexcept { return size_.rows < kShortRows || size_.columns < kColumns; }

void PosixTerminal::redraw() noexcept {
  if (gone_ || !fullScreen_) return;
  if (tooSmall()) {
    if (!noticeShown_) {
      if (!tty_.writeAll(ansi::Encoder::tooSmallNotice(size_.rows, size_.columns))) gone_ = true;
      noticeShown_ = true;
      encoder_.invalidate();
    }
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    encoder_.invalidate();
  }
  if (!haveFrame_) return;
  const std::string bytes = encoder_.encode(lastFrame_, size_);
  if (!bytes.empty() && !tty_.writeAll(bytes)) gone_ = true;
  if (encoder_.hasProgramBlink()) {
    if (nextBlinkMs_ < 0) nextBlinkMs_ = clock_.nowMs() + kBlinkMs;
  } else {
    nextBlinkMs_ = -1;
    encoder_.setBlinkPhase(true);
  }
}

void PosixTerminal::present(const Frame& frame) noexcept {
  if (frame.page == nullptr) return;
  lastPage_ = *frame.page;
  lastFrame_ = frame;
  lastFrame_.page = &lastPage_;
  haveFrame_ = true;
  if (!fullScreen_) enterFullScreen();
  handleSignals();  // a resize that came while the program was busy is drawn at its new size
  redraw();
}

void PosixTerminal::onResize() noexcept {
  readSize();
  encoder_.invalidate();
  noticeShown_ = false;
  redraw();
}

void PosixTerminal::handleSignals() noexcept {
  for (int sig : takeSignals()) {
    switch (sig) {
      case SIGWINCH: onResize(); break;
      case SIGTERM:
      case SIGHUP: queued_.push_back(signalled(EventType::Terminate)); break;
      case SIGINT: queued_.push_back(signalled(EventType::Interrupt)); break;
      case SIGTSTP: suspend(); break;
      case SIGCONT: onContinued(); break;
      default: break;
    }
  }
}

void PosixTerminal::suspend() noexcept {
  if (gone_ || !started_ || finished_) return;
  const bool full = fullScreen_, raw = tty_.isRaw();
  if (full) {
    if (!tty_.writeAll(leaveSequence())) gone_ = true;
    fullScreen_ = false;
    if (!gone_) drainReplies();  // reports on their way must not reach the shell
  }
  tty_.restore(false);
  armFatalRestore();
  stopProcessGroup();
  // Continued (or never stopped: nobody could have continued the program).
  if (gone_) return;
  if (raw) tty_.setRaw();
  if (full) {
    readSize();  // the terminal may have been resized while the job was stopped
    enterFullScreen();
    redraw();
  }
}

void PosixTerminal::onContinued() noexcept {
  if (gone_ || !started_ || finished_) return;
  if (!fullScreen_) {
    if (tty_.isRaw()) tty_.setRaw();
    return;
  }
  tty_.setRaw();
  if (!tty_.writeAll(enterSequence())) gone_ = true;
  readSize();
  encoder_.invalidate();
  noticeShown_ = false;
  redraw();
}

void PosixTerminal::readInput() noexcept {
  char buffer[4096];
  const long n = tty_.readSome(buffer, sizeof buffer);
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    lastInputMs_ = clock_.nowMs();
  } else if (n == 0 || errno != EAGAIN) {
    gone_ = true;  // hung up: nothing more will come
    queued_.push_back(signalled(EventType::Terminate));
  }
}

namespace {
bool actsOnScreen(EventType t) {
  return t == EventType::Key || t == EventType::AltAlone || t == EventType::MousePress || t == EventType::MouseMove ||
         t == EventType::Wheel || t == EventType::Paste;
}
}  // namespace

// A click on the last shown row of a terminal one row short reaches the
// page's row 24 while that row is lifted there.
Event PosixTerminal::inPageRows(Event e) const noexcept {
  if (isMouseEvent(e.type) && haveFrame_)
    e.row =
        pageRowShownAt(e.row, shownRowsOf(size_.rows, lastPage_.rows()), lastPage_.rows(), lastFrame_.lastRowLifted);
  return e;
}

std::optional<Event> PosixTerminal::waitEvent(int timeoutMs) {
  const std::int64_t deadline = timeoutMs < 0 ? -1 : clock_.nowMs() + timeoutMs;
  if (!gone_ && !tty_.isRaw()) tty_.setRaw();  // outside full-screen mode too: keys are read whole
  // A wait that has run out still takes in, once, what the terminal has
  // sent: a zero timeout polls the keyboard instead of seeing nothing.
  bool looked = false;
  for (;;) {
    handleSignals();
    if (!queued_.empty()) {
      Event e = std::move(queued_.front());
      queued_.pop_front();
      if (e.type != EventType::Suspend) return inPageRows(std::move(e));
      suspend();
      continue;
    }
    if (auto e = decoder_.next()) {
      if (e->type == EventType::Suspend) {
        suspend();
        continue;
      }
      // While only the size notice shows, the screen the keys would act on
      // cannot be seen: they are dropped. Ctrl-C, releases and focus changes still count.
      if (!(fullScreen_ && tooSmall() && actsOnScreen(e->type))) return inPageRows(std::move(*e));
      continue;
    }
    const std::int64_t now = clock_.nowMs();
    const bool over = deadline >= 0 && now >= deadline;
    if (over && looked) return std::nullopt;
    int wait = deadline < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
    const int pending = decoder_.pendingTimeoutMs();
    if (pending >= 0) {
      const std::int64_t due = lastInputMs_ + pending;
      if (now >= due) {
        decoder_.expire();
        continue;
      }
      wait = earliest(wait, due - now);
    }
    if (nextBlinkMs_ >= 0 && fullScreen_) {
      if (now >= nextBlinkMs_) {
        encoder_.setBlinkPhase(!encoder_.blinkPhase());
        nextBlinkMs_ = now + kBlinkMs;
        redraw();
        continue;
      }
      wait = earliest(wait, nextBlinkMs_ - now);
    }
    const int changes = fileChangesDue(now);
    if (!queued_.empty()) continue;
    if (changes >= 0) wait = earliest(wait, changes);
    watch_.watch(watchDirectory_, watchFile_);
    pollfd fds[3] = {{gone_ ? -1 : tty_.fd(), POLLIN, 0}, {signalPipe(), POLLIN, 0}, {watch_.fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 3, over ? 0 : wait);
    looked = true;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readInput();
    if (ready > 0 && (fds[2].revents & POLLIN) && watch_.readChanges()) {
      const std::int64_t at = clock_.nowMs();
      if (changesFirstMs_ < 0) changesFirstMs_ = at;
      changesLastMs_ = at;
    }
  }
}

int PosixTerminal::fileChangesDue(std::int64_t now) noexcept {
  if (changesFirstMs_ < 0) return -1;
  const std::int64_t due = std::min(changesLastMs_ + kChangesQuietMs, changesFirstMs_ + kChangesLatestMs);
  if (now < due) return static_cast<int>(due - now);
  changesFirstMs_ = changesLastMs_ = -1;
  queued_.push_back(signalled(EventType::FilesChanged));
  return -1;
}

void PosixTerminal::watchFiles(const std::string& directory, const std::string& file) noexcept {
  try {
    watchDirectory_ = directory;
    watchFile_ = file;
  } catch (...) {  // no memory for the paths: what was watched stays
  }
}

void PosixTerminal::forgetFileChanges() noexcept {
  watch_.forget();
  changesFirstMs_ = changesLastMs_ = -1;
  std::erase_if(queued_, [](const Event& e) { return e.type == EventType::FilesChanged; });
}

void PosixTerminal::flushInput() noexcept {
  // Events still in the decoder came in the same read as the one delivered
  // last: typed together with it (a burst, keys sent at once over a slow
  // link), not while the program was busy, so they stay.
  while (auto e = decoder_.next()) queued_.push_back(std::move(*e));
  // Take in what the terminal has sent since, then drop it as whole events;
  // an unfinished sequence stays to be completed. Shut-down requests, focus
  // changes and button releases are not type-ahead and are kept.
  for (int i = 0; i < 64 && !gone_; ++i) {
    pollfd p{tty_.fd(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) break;
    readInput();
  }
  handleSignals();
  while (auto e = decoder_.next()) {
    switch (e->type) {
      case EventType::Interrupt:
      case EventType::Suspend:
      case EventType::Terminate:
      case EventType::FocusIn:
      case EventType::FocusOut:
      case EventType::MouseRelease:
      case EventType::Resize: queued_.push_back(std::move(*e)); break;
      default: break;
    }
  }
}

bool PosixTerminal::altHeld() noexcept {
  if (caps_.kind != ansi::TerminalKind::LinuxConsole) return false;
  char state = kLinuxShiftState;
  if (::ioctl(tty_.fd(), TIOCLINUX, &state) != 0) return false;
  return (state & kAltBit) != 0;
}

void PosixTerminal::leaveFullScreen(const Page& outside) noexcept {
  std::string out;
  if (fullScreen_) out += leaveSequence();
  fullScreen_ = false;
  // The page's picture on the terminal's own screen; the child's output follows it.
  out += "\x1b[0m\x1b[H\x1b[2J";
  // Rows and columns the terminal cannot show are left out: drawn, they
  // would land on its last row or column.
  const auto [rows, columns] = shownPartOf(size_, outside.dimensions());
  int lastRow = -1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = outside.at(r, c);
      if (cell.character != ' ' && cell.character != 0) lastRow = r;
    }
  }
  for (int r = 0; r <= lastRow; ++r) {
    int end = columns;
    while (end > 0) {
      const Cell& cell = outside.at(r, end - 1);
      if (cell.character != ' ' && cell.character != 0) break;
      --end;
    }
    if (end == 0) continue;
    out += cup(r, 0);
    int attribute = -1;
    for (int c = 0; c < end; ++c) {
      const Cell& cell = outside.at(r, c);
      if (cell.attribute != attribute) {
        attribute = cell.attribute;
        out += outsideSgr(cell.attribute);
      }
      appendCellText(out, cell);
    }
    out += "\x1b[0m";
  }
  if (lastRow >= 0) out += lastRow + 1 < rows ? cup(lastRow + 1, 0) : std::string("\r\n");
  if (!gone_ && !tty_.writeAll(out)) gone_ = true;
  tty_.restore(false);  // cooked mode for the child
  armFatalRestore();
}

std::string PosixTerminal::outsideSgr(std::uint8_t attribute) const {
  // The terminal's own colours stay the user's own there.
  if (attribute == kPlainAttribute || !haveFrame_) return "\x1b[0m";
  return encoder_.sgrFor(attribute, lastFrame_.palette);
}

void PosixTerminal::writeOutside(int row, int column, std::string_view cp437, std::uint8_t attribute) noexcept {
  std::string out = cup(row, column);
  out += outsideSgr(attribute);
  for (char c : cp437) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(c)));
  out += "\x1b[0m";
  // Raw before the text shows: a key pressed the moment it shows (the pause's
  // answer) is read whole and never echoed by the cooked terminal.
  if (!gone_) tty_.setRaw();
  if (!gone_ && !tty_.writeAll(out)) gone_ = true;
}

void PosixTerminal::writeOutsideLine(const CellText& text, std::uint8_t attribute) noexcept {
  std::string out =
      attribute == 0x07 || !haveFrame_ ? std::string("\x1b[0m") : encoder_.sgrFor(attribute, lastFrame_.palette);
  for (const Cell& c : text) encoder_.appendShownText(out, c);
  out += "\x1b[0m\r\n";
  if (!gone_ && !tty_.writeAll(out)) gone_ = true;
}

void PosixTerminal::enterFullScreen() noexcept {
  if (fullScreen_ || gone_) return;
  tty_.setRaw();
  if (!tty_.writeAll(enterSequence())) gone_ = true;
  fullScreen_ = true;
  mouse_ = true;
  encoder_.invalidate();
  noticeShown_ = false;
  readSize();
  armFatalRestore();
  if (tooSmall()) redraw();
}

}  // namespace host::posix
