#include "host/fake/fake_host.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "host/api/glyphs.h"
#include "host/api/utf8.h"

namespace host::fake {

// Stamped with the script cursor, not the clock, so an entry may already be due when it is added.
void FakeTerminal::push(Event e) { script_.push_back({cursor_, std::move(e), {}}); }

void FakeTerminal::type(std::u32string_view text) {
  for (char32_t c : text) push(charEvent(c));
}

void FakeTerminal::typeUtf8(std::string_view s) {
  // As the terminal decoder reads typed bytes: invalid ones are dropped.
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    if (decodeUtf8(s.substr(i), c, used) == Utf8Result::Valid) out.push_back(c);
    // `used` is 1 after a failure, so decoding resumes at the very next byte.
    i += used;
  }
  type(out);
}

namespace {
Event mouseEvent(EventType type, int row, int column, int button) {
  Event e;
  e.type = type;
  e.row = row;
  e.column = column;
  e.button = button;
  return e;
}
}  // namespace

void FakeTerminal::press(int row, int column, int button) {
  push(mouseEvent(EventType::MousePress, row, column, button));
}

void FakeTerminal::release(int row, int column, int button) {
  push(mouseEvent(EventType::MouseRelease, row, column, button));
}

void FakeTerminal::wheel(Key direction, int row, int column, std::uint8_t modifiers) {
  Event e = mouseEvent(EventType::Wheel, row, column, 0);
  e.key = direction;
  e.modifiers = modifiers;
  push(std::move(e));
}

void FakeTerminal::resize(int newRows, int newColumns) {
  Event e;
  e.type = EventType::Resize;
  e.row = newRows;
  e.column = newColumns;
  push(std::move(e));
}

void FakeTerminal::then(std::function<void()> check) { script_.push_back({cursor_, std::nullopt, std::move(check)}); }

void FakeTerminal::present(const Frame& frame) noexcept {
  ++presents;
  last = frame;
  // The page is copied and `last` pointed at the copy, so the record outlives the caller's page. A
  // frame without a page leaves the previous picture standing.
  if (frame.page) lastPage = *frame.page;
  last.page = &lastPage;
}

const Cell& FakeTerminal::shownCell(int row, int column) const {
  const int from = pageRowShownAt(row, shownRows(), lastPage.rows(), last.lastRowLifted);
  return lastPage.at(from, column);
}

void FakeTerminal::runDueChecks() {
  while (!script_.empty() && !script_.front().event && script_.front().due <= clock_.now) {
    // Moved out and popped before it runs, so that the check may itself add to the script.
    auto check = std::move(script_.front().check);
    script_.pop_front();
    check();
  }
}

std::optional<Event> FakeTerminal::waitEvent(int timeoutMs) {
  runDueChecks();
  // A poll that finds nothing is no wait; only a real wait ends the script.
  if (script_.empty() && timeoutMs == 0) return std::nullopt;
  if (script_.empty()) throw ScriptEnded();
  Entry& front = script_.front();
  const std::int64_t limit = timeoutMs < 0 ? INT64_MAX : clock_.now + timeoutMs;
  if (front.due > limit) {
    clock_.now = limit;
    return std::nullopt;
  }
  clock_.now = std::max(clock_.now, front.due);
  if (!front.event) {  // a check due before the deadline
    runDueChecks();
    return waitEvent(timeoutMs < 0 ? -1 : static_cast<int>(limit - clock_.now));
  }
  Event e = std::move(*front.event);
  script_.pop_front();
  if (e.type == EventType::FocusOut) altDown = false;
  if (e.type == EventType::Resize) rows = e.row, columns = e.column;
  // Scripted mouse events are at terminal rows, as a real terminal reports them.
  if (isMouseEvent(e.type)) e.row = pageRowShownAt(e.row, shownRows(), lastPage.rows(), last.lastRowLifted);
  return e;
}

void FakeTerminal::flushInput() noexcept {
  if (keepTypeAhead) return;
  // As on a real terminal: typed keys, presses and pastes already waiting are
  // dropped; releases, focus changes and the shut-down requests are kept.
  std::deque<Entry> kept;
  // Stops at the first check, leaving it and what follows in place. An event due exactly now stays
  // as well.
  while (!script_.empty() && script_.front().event && script_.front().due < clock_.now) {
    const EventType t = script_.front().event->type;
    const bool typeAhead = t == EventType::Key || t == EventType::AltAlone || t == EventType::MousePress ||
                           t == EventType::MouseMove || t == EventType::Wheel || t == EventType::Paste;
    if (!typeAhead) kept.push_back(std::move(script_.front()));
    script_.pop_front();
  }
  // Back at the front in their old order, ahead of the entries not yet reached.
  script_.insert(script_.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}

void FakeTerminal::leaveFullScreen(const Page& outside) noexcept {
  fullScreen = false;
  ++leaves;
  outsidePage = outside;
}

void FakeTerminal::writeOutside(int row, int column, std::string_view cp437, std::uint8_t attribute) noexcept {
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(row * outsidePage.columns() + column) + i;
    if (at >= outsidePage.cellCount()) break;
    outsidePage[at] = Cell{static_cast<std::uint8_t>(cp437[i]), attribute};
  }
}

void FakeTerminal::writeOutsideLine(const CellText& text, std::uint8_t) noexcept {
  std::string line;
  for (const Cell& c : text) appendCellText(line, c);
  outsideLines.push_back(std::move(line));
}

RunResult FakeProcesses::run(const std::string& commandLine, const std::string& directory) noexcept {
  calls.push_back({commandLine, directory});
  // Called before `result` is read, so the hook can still set the answer for this very call.
  if (onRun) onRun(calls.back());
  if (!runForReal) return result;
  const pid_t pid = fork();
  if (pid < 0) return {false, -1, errno};
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    // Reached only when the shell could not be executed. _exit leaves the parent's buffered output
    // and exit handlers alone.
    _exit(127);
  }
  int status = 0;
  // A signal may interrupt the wait; giving up then would leave the child unreaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL (9) gives 137.
  return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), 0};
}

// Starts nothing and reports success whatever `result` holds.
RunResult FakeProcesses::runShell(const std::string& directory) noexcept {
  shells.push_back(directory);
  return {true, 0, 0};
}

FakeHost::~FakeHost() {
  if (guarded.empty()) return;
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(guarded, ignored);
}

bool FakePrinter::print(std::string_view bytes, int& errorNumber) noexcept {
  // A failing print records none of the bytes.
  if (failWith != 0) {
    errorNumber = failWith;
    return false;
  }
  printed.append(bytes);
  return true;
}

}  // namespace host::fake
