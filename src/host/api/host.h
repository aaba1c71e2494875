#pragma once
// The host interfaces: everything the program asks of the operating system
// and the terminal goes through these, so that the same program runs on a
// real terminal and headlessly in the tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/api/cells.h"
#include "host/api/events.h"
#include "host/api/name_cells.h"

namespace host {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows `frame` while in full-screen mode. Invariant: the terminal displays
  // what was last presented; a call sends only the cells that differ.
  virtual void present(const Frame& frame) noexcept = 0;

  // The next event, waiting at most `timeoutMs` (-1: without limit) on the
  // host's clock. nullopt when the time ran out.
  virtual std::optional<Event> waitEvent(int timeoutMs) = 0;  // a real terminal never throws

  // Drops every pending input event (type-ahead), whole events only.
  virtual void flushInput() noexcept = 0;

  // The terminal's size now, in cells. The program's pages follow it
  // (pageSizeFor); an EventType::Resize event says it changed. A terminal
  // of 24 rows shows 24 of its page's 25 (see Frame::lastRowLifted). Mouse
  // events come in page rows.
  virtual Size size() const noexcept = 0;

  // Watches the files of `directory` and the file `file` (either may be
  // empty) for changes other programs make, replacing what was watched: a
  // burst of changes becomes one EventType::FilesChanged event within a
  // second of its start. Nothing is read or woken while nothing changes.
  virtual void watchFiles(const std::string& directory, const std::string& file) noexcept = 0;
  // Drops the changes seen so far: the program has just read both again.
  virtual void forgetFileChanges() noexcept = 0;

  // True where the terminal reports mouse presses.
  virtual bool mouseAvailable() const noexcept = 0;

  // The Alt key is held now, where the terminal lets it be polled (the Linux
  // console's shift state); false elsewhere.
  virtual bool altHeld() noexcept = 0;
  // altHeld() can answer at all here; where it cannot, nobody need poll it.
  virtual bool altPollable() const noexcept = 0;

  // Leaves full-screen mode so a child program owns the terminal: cooked
  // mode, primary screen showing `outside` (page 0's picture drawn as the
  // terminal's own screen), cursor shown.
  virtual void leaveFullScreen(const Page& outside) noexcept = 0;
  // Writes text on the terminal's own screen at a cell while outside
  // full-screen mode (for "Press any key to continue" after a child).
  virtual void writeOutside(int row, int column, std::string_view cp437, std::uint8_t attribute) noexcept = 0;
  // Writes text from the cursor of the terminal's own screen while outside
  // full-screen mode, then a new line, as a program's standard output would:
  // lines put between the output of children (echoed command lines).
  virtual void writeOutsideLine(const CellText& text, std::uint8_t attribute) noexcept = 0;
  // Takes the terminal back: raw mode, alternate screen, full repaint next present.
  virtual void enterFullScreen() noexcept = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic clock.
  virtual std::int64_t nowMs() noexcept = 0;
  // The wall-clock time now, in seconds since the epoch.
  virtual std::int64_t epochSeconds() noexcept = 0;
};

struct RunResult {
  bool started = false;  // the shell (or program) could be started
  int status = -1;       // its exit status, or 128 + signal
  int errorNumber = 0;   // errno when it could not be started
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Runs `commandLine` with /bin/sh -c in `directory`, on the terminal,
  // and waits for it (SIGINT and SIGQUIT ignored meanwhile).
  virtual RunResult run(const std::string& commandLine, const std::string& directory) noexcept = 0;
  // Runs the user's interactive shell in `directory` until it ends.
  virtual RunResult runShell(const std::string& directory) noexcept = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends bytes to the printer; false with errorNumber set when it fails.
  virtual bool print(std::string_view bytes, int& errorNumber) noexcept = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual Terminal& terminal() noexcept = 0;
  virtual Clock& clock() noexcept = 0;
  virtual Processes& processes() noexcept = 0;
  virtual Printer& printer() noexcept = 0;
  // Makes sure `path` (a private folder) is removed with everything in it
  // however the process ends, a crash or a kill included.
  virtual void guardFolder(const std::string& path) noexcept = 0;
  // Restores the terminal as it was found and ends the process.
  [[noreturn]] virtual void exitProcess(int status) = 0;
};

// Makes the host of a real terminal; null with `error` set (one line for
// standard error) when there is no usable full-screen terminal.
using HostFactory = std::unique_ptr<Host> (*)(std::string& error);

}  // namespace host
