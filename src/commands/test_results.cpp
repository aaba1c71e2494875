#include "commands/test_results.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace commands {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A line as the terminal shows it: a backspace moves back, what follows
// writes over what was there (arj draws its progress count so).
std::string asShown(std::string_view line) {
  std::string shown;
  std::size_t at = 0;
  for (const char c : line) {
    if (c == '\b') {
      at -= at > 0 ? 1 : 0;
      continue;
    }
    if (at < shown.size())
      shown[at] = c;
    else
      shown.push_back(c);
    ++at;
  }
  return shown;
}

std::vector<std::string> shownLines(std::string_view transcript) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < transcript.size()) {
    std::size_t end = transcript.find('\n', start);
    if (end == std::string_view::npos) end = transcript.size();
    lines.push_back(asShown(transcript.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// A member's line "NAME   fault": the name before the first run of two
// blanks (the tools pad names to a column), the rest after it.
std::pair<std::string_view, std::string_view> nameAndRest(std::string_view text) {
  text = trimmed(text);
  const std::size_t gap = text.find("  ");
  if (gap == std::string_view::npos) return {text, {}};
  return {text.substr(0, gap), trimmed(text.substr(gap))};
}

void noteError(TestTally& t, std::string_view name, std::string_view fault) {
  if (!t.firstError.empty() || fault.empty()) return;
  t.firstError = name.empty() ? std::string(fault) : std::string(name) + ": " + std::string(fault);
}

TestTally tallyUnzip(const std::vector<std::string>& lines) {
  TestTally t;
  std::string pendingName;  // a damaged member whose fault is on the lines after it
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.starts_with("testing: ")) {
      pendingName.clear();
      const auto [name, rest] = nameAndRest(line.substr(9));
      if (rest == "OK") {
        ++t.ok;
        continue;
      }
      ++t.damaged;
      if (rest.empty())
        pendingName = name;
      else
        noteError(t, name, rest);
    } else if (line.starts_with("skipping: ")) {
      pendingName.clear();
      ++t.untested;
      const auto [name, rest] = nameAndRest(line.substr(10));
      noteError(t, name, rest);
    } else if (!pendingName.empty() && line.starts_with("error:")) {
      noteError(t, pendingName, trimmed(line.substr(6)));
      pendingName.clear();
    }
  }
  return t;
}

TestTally tally7zz(const std::vector<std::string>& lines) {
  TestTally t;
  std::unordered_set<std::string_view> tested, damaged, untested;
  for (const std::string& raw : lines) {
    const std::string_view line = raw;
    if (line.starts_with("T ")) {
      tested.insert(line.substr(2));
    } else if (line.starts_with("ERROR: ")) {
      const std::size_t cut = line.rfind(" : ");
      const std::string_view name = cut == std::string_view::npos ? std::string_view() : line.substr(cut + 3);
      const std::string_view fault = trimmed(line.substr(7, cut == std::string_view::npos ? line.npos : cut - 7));
      if (tested.count(name) == 0) continue;
      (fault.find("password") != std::string_view::npos ? untested : damaged).insert(name);
      noteError(t, name, fault);
    }
  }
  t.damaged = static_cast<int>(damaged.size());
  t.untested = static_cast<int>(untested.size());
  t.ok = static_cast<int>(tested.size()) - t.damaged - t.untested;
  return t;
}

// arc's warning of a member whose data is whole but whose checksum is
// wrong: its name, or none for another line.
std::optional<std::string_view> crcWarning(std::string_view line) {
  constexpr std::string_view kHead = "WARNING: File ", kTail = " fails CRC check";
  if (!line.starts_with(kHead) || !line.ends_with(kTail) || line.size() < kHead.size() + kTail.size())
    return std::nullopt;
  return line.substr(kHead.size(), line.size() - kHead.size() - kTail.size());
}

TestTally tallyArc(const std::vector<std::string>& lines) {
  constexpr std::string_view kCrcFault = "fails CRC check";
  TestTally t;
  std::unordered_set<std::string> sound;  // members said "okay", until a warning names one
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.starts_with("Testing file: ")) {
      const auto [name, rest] = nameAndRest(line.substr(14));
      if (rest == "okay") {
        ++t.ok;
        sound.insert(std::string(name));
      } else {
        ++t.damaged;
        noteError(t, name, crcWarning(rest) ? kCrcFault : rest);
      }
    } else if (const auto warned = crcWarning(line)) {
      if (sound.erase(std::string(*warned)) > 0) {
        --t.ok;
        ++t.damaged;
      }
      noteError(t, *warned, kCrcFault);
    }
  }
  return t;
}

TestTally tallyArj(const std::vector<std::string>& lines) {
  TestTally t;
  constexpr std::string_view kSkipped = "File is password encrypted, Skipped ";
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.starts_with("Testing ")) {
      const auto [name, rest] = nameAndRest(line.substr(8));
      if (rest.ends_with("OK")) {
        ++t.ok;
        continue;
      }
      ++t.damaged;
      // The fault follows the progress count ("0%Bad file data,  100%CRC error!").
      const std::size_t percent = rest.rfind('%');
      noteError(t, name, trimmed(percent == std::string_view::npos ? rest : rest.substr(percent + 1)));
    } else if (line.starts_with(kSkipped)) {
      ++t.untested;
      noteError(t, line.substr(kSkipped.size()), "File is password encrypted");
    }
  }
  return t;
}

TestTally tallyLsar(const std::vector<std::string>& lines) {
  TestTally t;
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    const std::size_t dots = line.find("... ");
    if (dots == std::string_view::npos) continue;
    const std::string_view fault = line.substr(dots + 4);
    if (fault == "OK.") {
      ++t.ok;
    } else {
      ++t.damaged;
      noteError(t, line.substr(0, dots), fault);
    }
  }
  return t;
}

// The first line that speaks of an error, else the last line with text.
std::string errorLine(const std::vector<std::string>& lines) {
  std::string last;
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.empty()) continue;
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.find("error") != std::string::npos) return std::string(line);
    last = line;
  }
  return last;
}

}  // namespace

std::optional<TestTool> testToolOf(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
  if (name == "unzip") return TestTool::kUnzip;
  if (name == "7zz") return TestTool::k7zz;
  if (name == "arc") return TestTool::kArc;
  if (name == "arj") return TestTool::kArj;
  if (name == "lsar") return TestTool::kLsar;
  return std::nullopt;
}

TestTally tallyTest(TestTool tool, std::string_view transcript, int exitStatus, int expected) {
  const std::vector<std::string> lines = shownLines(transcript);
  TestTally t;
  switch (tool) {
    case TestTool::kUnzip: t = tallyUnzip(lines); break;
    case TestTool::k7zz: t = tally7zz(lines); break;
    case TestTool::kArc: t = tallyArc(lines); break;
    case TestTool::kArj: t = tallyArj(lines); break;
    case TestTool::kLsar: t = tallyLsar(lines); break;
  }
  if (exitStatus != 0 && t.damaged == 0 && t.untested == 0) {
    t.damaged = std::max(1, expected - t.ok);
    if (t.firstError.empty()) t.firstError = errorLine(lines);
  }
  return t;
}

void addTally(TestTally& total, const TestTally& run) {
  total.ok += run.ok;
  total.damaged += run.damaged;
  total.untested += run.untested;
  if (total.firstError.empty()) total.firstError = run.firstError;
}

std::string tallyText(const TestTally& tally) {
  std::string text = std::to_string(tally.ok) + (tally.ok == 1 ? " member OK, " : " members OK, ") +
                     std::to_string(tally.damaged) + " damaged";
  if (tally.untested > 0) text += ", " + std::to_string(tally.untested) + " not tested";
  return text;
}

}  // namespace commands
