#pragma once
// A host for tests: scripted events on a virtual clock, every presented
// frame recorded, command lines and printer output recorded instead of run.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/api/host.h"

namespace host::fake {

// Thrown when the program waits for input and the script has none left.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the scripted events ran out") {}
};
// Thrown by exitProcess, so a test can run the program up to its exit.
struct Exited {
  int status;
};

class FakeClock final : public Clock {
 public:
  std::int64_t nowMs() noexcept override { return now; }
  // The wall clock is the epoch seconds `start` plus the virtual time.
  std::int64_t epochSeconds() noexcept override { return start + now / 1000; }

  std::int64_t now = 0;
  std::int64_t start = 946684800;  // 2000-01-01 00:00:00
};

class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(FakeClock& clock) : clock_(clock) {}

  // Script: each entry is due at a virtual time; `push` schedules at the
  // script cursor, `pause` moves the cursor on.
  void push(Event e);
  void key(Key k, std::uint8_t modifiers = 0) { push(keyEvent(k, modifiers)); }
  void type(std::u32string_view text);  // one Char event per character
  void typeUtf8(std::string_view text);
  void press(int row, int column, int button = 0);
  void release(int row, int column, int button = 0);
  void click(int row, int column) {
    press(row, column);
    release(row, column);
  }
  // One notch of the mouse wheel at a cell: Key::Up or Key::Down.
  void wheel(Key direction, int row = 12, int column = 40, std::uint8_t modifiers = 0);
  // The terminal takes a new size when the program reads this point of the
  // script, and a Resize event says so, as a window resized by its user.
  void resize(int newRows, int newColumns);
  void pause(std::int64_t ms) { cursor_ += ms; }
  // Runs `check` when the program next waits for input at or after this point.
  void then(std::function<void()> check);
  bool scriptDone() const { return script_.empty(); }

  void present(const Frame& frame) noexcept override;
  std::optional<Event> waitEvent(int timeoutMs) override;
  void flushInput() noexcept override;
  Size size() const noexcept override { return {rows, columns}; }
  void watchFiles(const std::string& directory, const std::string& file) noexcept override {
    watchedDirectory = directory;
    watchedFile = file;
  }
  void forgetFileChanges() noexcept override { ++fileChangesForgotten; }
  bool mouseAvailable() const noexcept override { return mouse; }
  bool altHeld() noexcept override { return altDown; }
  bool altPollable() const noexcept override { return altPolling; }
  void leaveFullScreen(const Page& outside) noexcept override;
  void writeOutside(int row, int column, std::string_view cp437, std::uint8_t attribute) noexcept override;
  void writeOutsideLine(const CellText& text, std::uint8_t attribute) noexcept override;
  void enterFullScreen() noexcept override { fullScreen = true; }

  // Settings a test may change.
  int rows = kRows;  // the terminal's height: kShortRows shows rows 0..23 only
  int columns = kColumns;
  bool mouse = true;
  bool altDown = false;
  bool altPolling = true;  // as on the Linux console
  // Events already due when the program flushes type-ahead are dropped, as
  // on a real terminal. A test that wants them kept sets this.
  bool keepTypeAhead = false;

  // Records.
  bool fullScreen = true;
  int presents = 0;
  Frame last{};
  Page lastPage{};
  Page outsidePage{};                     // the terminal's own screen while outside full-screen mode
  std::vector<std::string> outsideLines;  // writeOutsideLine's lines as drawn (UTF-8), in order
  // The cell the terminal shows at (row, column) of its rows: the last
  // presented frame as a terminal of `rows` rows displays it.
  const Cell& shownCell(int row, int column) const;
  // Rows of the last presented page the terminal shows.
  int shownRows() const noexcept { return shownRowsOf(rows, lastPage.rows()); }
  int leaves = 0;
  std::string watchedDirectory, watchedFile;  // what watchFiles was last given
  int fileChangesForgotten = 0;
  // A FilesChanged event, as another program's change to a watched file gives.
  void filesChanged() {
    Event e;
    e.type = EventType::FilesChanged;
    push(std::move(e));
  }

 private:
  struct Entry {
    std::int64_t due;
    std::optional<Event> event;
    std::function<void()> check;
  };
  void runDueChecks();
  FakeClock& clock_;
  std::deque<Entry> script_;
  std::int64_t cursor_ = 0;
};

class FakeProcesses final : public Processes {
 public:
  struct Call {
    std::string commandLine;
    std::string directory;
  };
  RunResult run(const std::string& commandLine, const std::string& directory) noexcept override;
  RunResult runShell(const std::string& directory) noexcept override;

  std::vector<Call> calls;
  std::vector<std::string> shells;         // directories the interactive shell was started in
  RunResult result{true, 0, 0};            // what run() answers
  bool runForReal = false;                 // run the line with /bin/sh -c for real, output to /dev/null
  std::function<void(const Call&)> onRun;  // e.g. to change files as a tool would
};

class FakePrinter final : public Printer {
 public:
  bool print(std::string_view bytes, int& errorNumber) noexcept override;
  std::string printed;
  int failWith = 0;  // errno to fail with; 0 succeeds
};

class FakeHost final : public Host {
 public:
  FakeHost() : terminal_(clock_) {}
  // The guarded private folder goes with the host, as with a real one.
  ~FakeHost() override;
  Terminal& terminal() noexcept override { return terminal_; }
  Clock& clock() noexcept override { return clock_; }
  Processes& processes() noexcept override { return processes_; }
  Printer& printer() noexcept override { return printer_; }
  void guardFolder(const std::string& path) noexcept override { guarded = path; }
  [[noreturn]] void exitProcess(int status) override { throw Exited{status}; }
  std::string guarded;

  FakeTerminal& term() { return terminal_; }
  FakeClock& fakeClock() { return clock_; }
  FakeProcesses& procs() { return processes_; }
  FakePrinter& lp() { return printer_; }

 private:
  FakeClock clock_;
  FakeTerminal terminal_;
  FakeProcesses processes_;
  FakePrinter printer_;
};

}  // namespace host::fake
