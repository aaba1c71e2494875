// commands_bench [ROUNDS]: the archive commands' own cost beside the tool's.
// In one run, on 10 000 files of a generated folder: Add of the 10 000
// tagged files to a new ZIP and Extract of 10 000 tagged members (of 10 500)
// into an empty folder, each through the program's whole command path (the
// selection dialog answered by a scripted terminal, the list written, the
// runs through /bin/sh, both panels read again) and as the bare tool run
// directly on the same list. Rounds alternate; the fastest and the median
// round of each are printed, and the ratio of the fastest, with the target
// of at most 1.2 times the tool's own time.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "commands/archive_commands.h"
#include "commands/file_selection.h"
#include "commands/tool_names.h"
#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000, kExtra = 500;

// Children with nothing on standard input and their output dropped, as on a
// terminal nobody reads; argv runs directly, a command line through /bin/sh.
int runChild(const std::vector<std::string>& argv, const std::string& directory, const std::string& input) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (::chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ShellProcesses final : public host::Processes {
 public:
  host::RunResult run(const std::string& commandLine, const std::string& directory) noexcept override {
    return {true, runChild({"/bin/sh", "-c", commandLine}, directory, ""), 0};
  }
  host::RunResult runShell(const std::string&) noexcept override { return {true, 0, 0}; }
};

class BenchHost final : public host::Host {
 public:
  BenchHost() : terminal_(clock_) { terminal_.keepTypeAhead = true; }
  host::Terminal& terminal() noexcept override { return terminal_; }
  host::Clock& clock() noexcept override { return clock_; }
  host::Processes& processes() noexcept override { return processes_; }
  host::Printer& printer() noexcept override { return printer_; }
  void guardFolder(const std::string&) noexcept override {}
  [[noreturn]] void exitProcess(int status) override { std::exit(status); }
  host::fake::FakeTerminal& term() { return terminal_; }

 private:
  host::fake::FakeClock clock_;
  host::fake::FakeTerminal terminal_;
  ShellProcesses processes_;
  host::fake::FakePrinter printer_;
};

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void writeText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void tagAll(lists::FileList& list, bool members) {
  for (lists::PanelEntry& e : list.entries) e.setTagged((members ? e.memberPath() : e.name()).rfind("file-", 0) == 0);
  list.recount();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/quelby-commands-bench-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) return 1;
  const std::string src = root + "/src", priv = root + "/private", bareList = root + "/list";
  fs::create_directories(src);
  fs::create_directories(priv);

  // The files: 10 000 to tag, 500 more that only the extraction's archive holds.
  std::vector<std::string> names;
  std::string list;
  for (int k = 0; k < kFiles + kExtra; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, k < kFiles ? "file-%05d.txt" : "extra-%05d.dat", k);
    writeText(src + "/" + name,
              std::string(static_cast<std::size_t>(60 + k % 200), static_cast<char>('a' + k % 26)) + "\n");
    if (k < kFiles) {
      names.emplace_back(name);
      list += std::string(name) + "\n";
    }
  }
  writeText(bareList, list);
  const std::string full = root + "/full.zip";
  runChild({"zip", "-q", "-nw", full, "-r", "."}, src, "");

  BenchHost benchHost;
  frame::attachHost(benchHost);
  frame::state.privateDir = priv;
  frame::state.workFile = "@" + priv + "/00001";
  frame::state.currentDir = src;
  frame::state.optPassword = frame::state.optAuthenticity = -1;
  frame::state.drawPage = 1;
  lists::resetArchiverTable();

  std::vector<double> bareAdd, ownAdd, bareExtract, ownExtract;
  std::vector<std::string> unzipArgs = {"unzip", "-j", "-o", full};
  for (const std::string& n : names) unzipArgs.push_back(commands::literalName(commands::NameTool::kUnzip, n).text);
  for (int round = 0; round < rounds; ++round) {
    // Add: the bare tool, then the program, each making its archive anew.
    fs::remove(root + "/bare.zip");
    auto start = std::chrono::steady_clock::now();
    runChild({"zip", "-nw", root + "/bare.zip", "-@"}, src, bareList);
    bareAdd.push_back(seconds(start));

    const std::string own = root + "/own.zip";
    fs::remove(own);
    frame::state.currentDir = src;
    files::loadDirectoryPanel(true);
    frame::state.archiveName = own;
    catalogue::loadArchivePanel(own, frame::ArchiveType::kZip, false);
    tagAll(lists::directoryList, false);
    commands::preselect(commands::SelectionMode::kTagged);
    frame::state.focusedPanel = frame::window::kDirectoryPanel;
    benchHost.term().key(host::Key::Enter);  // the selection dialog
    benchHost.term().key(host::Key::Enter);  // the pause after the run
    start = std::chrono::steady_clock::now();
    commands::runArchiveCommand(frame::Item::kAddOverwrite);
    ownAdd.push_back(seconds(start));
    if (lists::archiveList.count() != kFiles) {
      std::fprintf(stderr, "the program's Add stored %d members\n", lists::archiveList.count());
      return 1;
    }

    // Extract: 10 000 of the 10 500 members into an empty folder.
    const std::string bareOut = root + "/bare-out", ownOut = root + "/own-out";
    fs::remove_all(bareOut);
    fs::remove_all(ownOut);
    fs::create_directories(bareOut);
    fs::create_directories(ownOut);
    start = std::chrono::steady_clock::now();
    runChild(unzipArgs, bareOut, "");
    bareExtract.push_back(seconds(start));

    frame::state.archiveName = full;
    catalogue::loadArchivePanel(full, frame::ArchiveType::kZip, false);
    tagAll(lists::archiveList, true);
    frame::state.focusedPanel = frame::window::kArchivePanel;
    frame::state.drawPage = 1;
    benchHost.term().key(host::Key::Enter);  // the selection dialog
    for (std::size_t k = 0; k < src.size(); ++k) benchHost.term().key(host::Key::Backspace);
    benchHost.term().typeUtf8(ownOut);  // the destination
    benchHost.term().key(host::Key::Enter);
    benchHost.term().key(host::Key::Enter);  // the pause
    start = std::chrono::steady_clock::now();
    commands::runArchiveCommand(frame::Item::kExtractOverwrite);
    ownExtract.push_back(seconds(start));
    std::size_t extracted = 0;
    for (const auto& e : fs::directory_iterator(ownOut)) extracted += e.is_regular_file() ? 1 : 0;
    if (extracted != static_cast<std::size_t>(kFiles)) {
      std::fprintf(stderr, "the program's Extract wrote %zu files\n", extracted);
      return 1;
    }
    frame::state.drawPage = 1;
  }
  fs::remove_all(root);

  // The fastest round is the one the rest of the machine disturbed least;
  // the medians show how much it did.
  const double addRatio = fastest(ownAdd) / fastest(bareAdd), extractRatio = fastest(ownExtract) / fastest(bareExtract);
  std::printf("%-30s %16s %16s %7s\n", "10 000 tagged files, ZIP", "tool fastest/med", "QUELBY fast/med", "ratio");
  std::printf("%-30s %8.3f %7.3f %8.3f %7.3f %7.2f\n", "Add to a new archive", fastest(bareAdd), median(bareAdd),
              fastest(ownAdd), median(ownAdd), addRatio);
  std::printf("%-30s %8.3f %7.3f %8.3f %7.3f %7.2f\n", "Extract of 10 000 of 10 500", fastest(bareExtract),
              median(bareExtract), fastest(ownExtract), median(ownExtract), extractRatio);
  std::printf("target: at most 1.20 (fastest of %d rounds each, seconds)\n", rounds);
  return addRatio <= 1.2 && extractRatio <= 1.2 ? 0 : 1;
}
