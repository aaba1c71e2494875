#include "commands/test_command.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "commands/base_request.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/name_patterns.h"
#include "commands/stored_members.h"
#include "commands/test_results.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/glyphs.h"
#include "host/api/name_cells.h"
#include "host/api/open_file.h"
#include "lists/panel_line.h"

namespace commands {

namespace {

// A transcript longer than this is read only so far (a tool that printed
// without end); its count then covers the members it names there.
constexpr std::size_t kTranscriptLimit = 64u << 20;

// The table's columns at any width: the archive's name, the result, the
// first fault in what is left of the row (the last column stays free, so
// that no row wraps).
constexpr int kNameColumns = 22, kResultColumns = 20;

std::string readText(const std::string& path) {
  std::string text;
  const int fd = host::openForReading(path);
  if (fd < 0) return text;
  char buffer[65536];
  for (ssize_t n; text.size() < kTranscriptLimit && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// The tool's exit status from the file beside its transcript; nullopt when
// the run did not get so far.
std::optional<int> readStatus(const std::string& transcript) {
  const std::string text = readText(transcriptStatus(transcript));
  if (text.empty()) return std::nullopt;
  return std::atoi(text.c_str());
}

// The members a Test of `r` covers that a tool counts (not directories).
int expectedMembers(const CommandRequest& r) {
  int count = 0;
  if (testedNames(r).empty()) {
    for (const StoredMember& m : r.catalogue) count += m.isDirectory ? 0 : 1;
  } else {
    for (const StoredMember* m : namedMembers(r).members) count += m->isDirectory ? 0 : 1;
  }
  return count;
}

struct TestOutcome {
  std::string refusal;  // not empty: nothing ran, for this reason
  bool told = false;    // nothing ran, and the user has been told why
  TestTally tally;
  bool interrupted = false;  // Ctrl-C ended a run
};

// Runs the Test of `r` on the output page and tallies each run's transcript.
TestOutcome runTest(const CommandRequest& r) {
  TestOutcome outcome;
  const CommandPlan plan = planCommand(r);
  if (!plan.refusal.empty()) {
    outcome.refusal = plan.refusal;
    return outcome;
  }
  const std::optional<PreparedPlan> prepared = preparePlan(plan, r.archive);
  if (!prepared) {
    outcome.told = true;
    return outcome;
  }
  runPrepared(*prepared);
  const int expected = expectedMembers(r);
  for (const ToolRun& run : plan.runs) {
    const std::optional<int> status = readStatus(run.transcript);
    const std::optional<TestTool> tool = testToolOf(run.argv.front());
    if (!status || !tool) break;
    const TestTally& t = outcome.tally;
    const int remaining = std::max(0, expected - t.ok - t.damaged - t.untested);
    addTally(outcome.tally, tallyTest(*tool, readText(run.transcript), *status, remaining));
    if (endedBySignal(*status)) outcome.interrupted = true;
  }
  // Ctrl-C ends the pipe's tee as well as the tool: the status never came.
  if (plan.runs.empty() || !readStatus(plan.runs.back().transcript)) outcome.interrupted = true;
  cleanUp(plan, *prepared);
  return outcome;
}

// The Archive panel's members the selection names.
void testMembers() {
  std::optional<Selection> chosen = chooseSelection(Item::kListTest, frame::window::kArchivePanel);
  if (!chosen) return;
  CommandRequest r = baseRequest(Item::kListTest);
  r.selectionMode = chosen->mode;
  if (chosen->mode == SelectionMode::kInput) {
    std::string refusal;
    r.members = typedMembers(chosen->typed, r.catalogue, refusal);
    if (!refusal.empty()) {
      frame::showMessage(refusal);
      return;
    }
  } else {
    for (const lists::PanelEntry* e : chosen->entries) r.members.emplace_back(e->memberPath());
  }
  clearOutputPage(false);
  const TestOutcome outcome = runTest(r);
  if (outcome.told) return;
  if (!outcome.refusal.empty()) {
    frame::showMessage(outcome.refusal);
    return;
  }
  frame::writeOutputLine(tallyText(outcome.tally));
  frame::pauseAfterCommand();
}

// The UTF-8 of `text` (a name or a tool's words, UTF-8 or any bytes) in
// `width` columns as the screen shows it: cut with "~" as its last shown
// character, or padded with blanks.
std::string fitted(std::string_view text, int width) {
  host::CellText cells = host::nameCells(text, host::NameEncoding::kUtf8);
  host::fitCells(cells, width);
  std::string utf8;
  for (const host::Cell& c : cells) host::appendCellText(utf8, c);
  return utf8;
}

struct TableRow {
  std::string name;  // as the file is named on disk
  std::string result;
  std::string firstError;
};

std::string resultText(const TestTally& t) {
  const int all = t.ok + t.damaged + t.untested;
  if (t.damaged > 0) return std::to_string(t.damaged) + " of " + std::to_string(all) + " damaged";
  if (t.untested > 0) return std::to_string(t.untested) + " of " + std::to_string(all) + " not tested";
  return "OK, " + std::to_string(all) + (all == 1 ? " member" : " members");
}

void writeTable(const std::vector<TableRow>& rows) {
  const int columns = frame::layout().page.columns;
  const int errorColumns = std::max(1, columns - kNameColumns - kResultColumns - 3);
  const auto row = [&](std::string_view name, std::string_view result, std::string_view error) {
    std::string line = fitted(name, kNameColumns) + " " + fitted(result, kResultColumns) + " ";
    line += fitted(error, errorColumns);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    frame::writeOutputLine(line);
  };
  frame::writeOutputLine("");
  row("Archive", "Result", "First error");
  std::string rule;
  for (int k = 1; k < columns; ++k) rule += "\u2500";
  frame::writeOutputLine(rule);
  for (const TableRow& r : rows) row(r.name, r.result, r.firstError);
}

// The Directory panel's files the selection names, each tested as an archive.
void testFiles() {
  const frame::ShellState& st = frame::state;
  std::optional<Selection> chosen = chooseSelection(Item::kListTest, frame::window::kDirectoryPanel);
  if (!chosen) return;
  std::vector<std::string> paths;
  if (chosen->mode == SelectionMode::kInput) {
    std::string refusal;
    for (const SourceFile& f : typedFiles(chosen->typed, st.currentDir, refusal)) paths.push_back(f.path);
    if (!refusal.empty()) {
      frame::showMessage(refusal);
      return;
    }
  } else {
    for (const lists::PanelEntry* e : chosen->entries) paths.push_back(files::joinPath(st.currentDir, e->name()));
  }
  clearOutputPage(false);
  std::vector<TableRow> rows;
  for (const std::string& path : paths) {
    TableRow& row = rows.emplace_back();
    row.name = std::string(lastComponent(path, false));
    frame::writeOutputLine("Testing " + row.name);
    const std::optional<ArchiveType> type = archiveTypeOf(path);
    if (!type) {
      row.result = catalogue::kUnrecognizedText;
      frame::writeOutputLine(row.result);
      continue;
    }
    const TestOutcome outcome = runTest(baseRequest(Item::kListTest, path, *type));
    if (outcome.told) {
      row.result = "Not tested";
    } else if (!outcome.refusal.empty()) {
      row.result = outcome.refusal;
      frame::writeOutputLine(row.result);
    } else {
      row.result = resultText(outcome.tally);
      row.firstError = outcome.tally.firstError;
      frame::writeOutputLine(tallyText(outcome.tally));
    }
    if (outcome.interrupted) break;
  }
  writeTable(rows);
  frame::pauseAfterCommand();
}

}  // namespace

void testArchives(int panel) {
  if (panel == frame::window::kDirectoryPanel)
    testFiles();
  else
    testMembers();
}

}  // namespace commands
