#include "commands/command_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "commands/adapter_support.h"
#include "commands/shell_words.h"
#include "commands/stored_members.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"

namespace commands {

namespace {

// Writes `text` as a fresh work file. 0, or -1 after showSystemError.
int writeWorkFile(const std::string& path, const std::string& text) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    frame::showSystemError(errno);
    return -1;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(path.c_str());
      frame::showSystemError(error);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    frame::showSystemError(error);
    return -1;
  }
  return 0;
}

bool regularFile(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The files of `times` as they are before the runs (nullopt: none there).
std::vector<std::optional<struct stat>> filesBefore(const std::vector<MemberTime>& times) {
  std::vector<std::optional<struct stat>> before;
  before.reserve(times.size());
  for (const MemberTime& t : times) {
    struct stat st {};
    before.push_back(::lstat(t.path.c_str(), &st) == 0 ? std::optional(st) : std::nullopt);
  }
  return before;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Gives each file of `times` the runs wrote (new, or changed since `before`)
// its member's time; a file the user chose to keep is left as it was.
void setMemberTimes(const std::vector<MemberTime>& times, const std::vector<std::optional<struct stat>>& before) {
  for (std::size_t k = 0; k < times.size(); ++k) {
    struct stat st {};
    if (!regularFile(times[k].path, st) || (before[k] && sameFile(*before[k], st))) continue;
    const timespec set[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(times[k].mtime), 0}};
    ::utimensat(AT_FDCWD, times[k].path.c_str(), set, AT_SYMLINK_NOFOLLOW);
  }
}

}  // namespace

void clearOutputPage(bool working) {
  frame::state.drawPage = 0;
  const frame::Layout& layout = frame::layout();
  const int lastRow = layout.page.rows - 1, lastColumn = layout.lastColumn();
  if (working) {
    frame::fillArea(0, 0, 0, lastRow, lastColumn, frame::colour::kBlack, frame::colour::kBlack);
    frame::showPage(0);
    frame::putText(0, "Working ...", layout.dialogRow(12), layout.dialogColumn(34),
                   frame::colour::kBlack + frame::colour::kBlink, frame::colour::kLightGrey);
  } else {
    frame::fillArea(0, 0, 0, lastRow, lastColumn, frame::role::kPlain);
    frame::showPage(0);
  }
  frame::setCursorPosition(0, 0, 0);
}

int removeStoredSources(const std::vector<MovedSource>& moved, const std::vector<StoredMember>& members) {
  std::unordered_multimap<std::string_view, const StoredMember*> byName;
  byName.reserve(members.size());
  for (const StoredMember& m : members) byName.emplace(m.storedName, &m);
  int removed = 0;
  for (const MovedSource& source : moved) {
    struct stat st {};
    // A file changed since it was chosen is not the one the tool stored.
    if (!regularFile(source.path, st) || static_cast<std::uint64_t>(st.st_size) != source.size ||
        static_cast<std::int64_t>(st.st_mtime) != source.mtime)
      continue;
    const auto [first, last] = byName.equal_range(source.storedName);
    bool stored = false;
    for (auto it = first; it != last && !stored; ++it)
      stored = !it->second->isDirectory && it->second->size == source.size && sameTime(it->second->mtime, source.mtime);
    if (stored && ::unlink(source.path.c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

// `program` (a name looked up along PATH) as the absolute path found, each
// program looked up once; false after reporting the first one missing.
class ProgramPaths {
 public:
  bool resolve(std::string& program) {
    auto it = found_.find(program);
    if (it == found_.end()) {
      const auto path = frame::findProgram(program);
      if (!path) {
        frame::showMessage("Program '" + program + "' not found");
        return false;
      }
      it = found_.emplace(program, *path).first;
    }
    program = it->second;
    return true;
  }

 private:
  std::unordered_map<std::string, std::string> found_;
};

// The folder made empty: false after showSystemError.
bool freshFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  frame::showSystemError(errno, true);
  return false;
}

// A fresh folder of ours beside `archive`, on its file system; "" after
// showSystemError.
std::string folderBeside(const std::string& archive) {
  std::string folder = files::joinPath(files::parentOf(archive), ".quelby-XXXXXX");
  if (::mkdtemp(folder.data()) != nullptr) return folder;
  frame::showSystemError(errno, true);
  return {};
}

// Notes the archive the runs will rewrite: a second name where hard links
// share it and a copy for checkMembers need a folder beside it. False after
// showSystemError.
bool keepArchive(const CommandPlan& plan, const std::string& archive, PreparedPlan& prepared) {
  struct stat st {};
  if (!plan.rewritesArchive) return true;
  if (regularFile(archive, st) && (st.st_nlink > 1 || plan.checkMembers)) {
    prepared.keptFolder = folderBeside(archive);
    if (prepared.keptFolder.empty()) return false;
  }
  prepared.kept = host::keepFile(archive, prepared.keptFolder, plan.checkMembers);
  if (prepared.kept) return true;
  frame::showSystemError(errno, true);
  return false;
}

// Every one of `names` is a member of `archive`, which reads as `type`
// without damage.
bool holdsMembers(const std::string& archive, ArchiveType type, const std::vector<std::string>& names) {
  if (names.empty()) return true;
  bool damaged = false;
  const auto members = readStoredMembers(archive, type, host::CodePage::kCp437, &damaged);
  if (!members || damaged) return false;
  std::unordered_set<std::string_view> stored;
  stored.reserve(members->size());
  for (const StoredMember& m : *members) stored.insert(m.storedName);
  return std::all_of(names.begin(), names.end(), [&stored](const std::string& n) { return stored.contains(n); });
}

}  // namespace

std::optional<PreparedPlan> preparePlan(const CommandPlan& plan, const std::string& archive) {
  PreparedPlan prepared;
  prepared.runs = plan.runs;
  ProgramPaths paths;
  for (ToolRun& run : prepared.runs) {
    if (!paths.resolve(run.argv.front())) return std::nullopt;
    if (!run.argumentList.empty()) {
      prepared.xargs = "xargs";
      if (!paths.resolve(prepared.xargs)) return std::nullopt;
    }
    if (!run.transcript.empty()) {
      prepared.tee = "tee";
      if (!paths.resolve(prepared.tee)) return std::nullopt;
    }
  }
  if (!plan.scratchFolder.empty() && !freshFolder(plan.scratchFolder)) return std::nullopt;
  if (plan.tempBesideArchive) prepared.tempFolder = folderBeside(archive);
  if ((plan.tempBesideArchive && prepared.tempFolder.empty()) || !keepArchive(plan, archive, prepared)) {
    cleanUp(plan, prepared);
    return std::nullopt;
  }
  prepared.workFile = frame::workFilePath();
  prepared.filesBefore = filesBefore(plan.memberTimes);
  return prepared;
}

RunOutcome runPrepared(const PreparedPlan& prepared) {
  RunOutcome outcome;
  for (const ToolRun& run : prepared.runs) {
    const std::string& list = run.argumentList.empty() ? run.listText : run.argumentList;
    if (!list.empty() && writeWorkFile(prepared.workFile, list) != 0) {
      outcome.listWritten = false;
      break;
    }
    std::vector<std::string> argv = run.argv;
    if (!run.argumentList.empty()) {
      // xargs leaves the tool's standard input alone when it reads the names from a file.
      // clang-format off
      std::vector<std::string> xargs = {prepared.xargs, "-0",
                                        "-a", prepared.workFile,
                                        "-s", std::to_string(kMaxArgumentBytes)};
      // clang-format on
      // -x: a line the size would cut short ends the run rather than part a group.
      if (run.argumentsEach > 0) xargs.insert(xargs.end(), {"-n", std::to_string(run.argumentsEach), "-x"});
      xargs.push_back("--");
      argv.insert(argv.begin(), xargs.begin(), xargs.end());
    }
    int status = 0;
    std::string line = commandLine(argv, run.input, run.output);
    if (!prepared.tempFolder.empty()) line = "TMPDIR=" + frame::shellQuote(prepared.tempFolder) + " " + line;
    // The shell's own status is tee's: the tool's goes into a file of its own.
    if (!run.transcript.empty())
      line = "{ " + line + " 2>&1; echo $? >" + frame::shellQuote(transcriptStatus(run.transcript)) + "; } | " +
             frame::shellQuote(prepared.tee) + " -- " + frame::shellQuote(run.transcript);
    if (frame::runCommand(line, run.directory, &status) != 0) {
      outcome.started = outcome.succeeded = false;  // reported already, on the program's own screen
      break;
    }
    outcome.succeeded = outcome.succeeded && status == 0;
    if (endedBySignal(status)) break;
  }
  return outcome;
}

std::string commitOrRestore(const CommandPlan& plan, const PreparedPlan& prepared, const std::string& archive,
                            ArchiveType type, const RunOutcome& outcome) {
  setMemberTimes(plan.memberTimes, prepared.filesBefore);
  // A tool that rewrites the archive where it stands and failed (a full
  // disk, Ctrl-C) may have left it cut short, its last member's header
  // claiming data the file does not hold: the old copy goes back, and no
  // source of a Move counts as stored.
  struct stat st {};
  const bool hasBackup = !plan.backupToRemove.empty() && regularFile(plan.backupToRemove, st);
  const bool backupBack = !plan.backupToRemove.empty() && !outcome.succeeded;
  if (backupBack && hasBackup) ::rename(plan.backupToRemove.c_str(), archive.c_str());
  // jlha's exit status says nothing: the archive itself tells.
  std::string message;
  const bool kept = prepared.kept && prepared.kept->existed;
  const bool lostMembers = plan.checkMembers && kept && !holdsMembers(archive, type, plan.keptMembers);
  if (lostMembers) {
    const int error = host::restoreCopy(*prepared.kept);
    message = error == 0 ? std::string(kArchiveRestored) : frame::systemErrorText(error);
  }
  if (kept) {
    const int error = host::restoreIdentity(*prepared.kept);
    if (error != 0 && message.empty()) message = frame::systemErrorText(error);
  }
  if (backupBack) return message;
  if (!plan.moved.empty() && !lostMembers) {
    if (const auto members = readStoredMembers(archive, type, frame::state.archiveCodePage))
      removeStoredSources(plan.moved, *members);
  }
  if (hasBackup) ::unlink(plan.backupToRemove.c_str());
  return message;
}

void cleanUp(const CommandPlan& plan, const PreparedPlan& prepared) {
  std::error_code ignored;
  if (!plan.scratchFolder.empty()) std::filesystem::remove_all(plan.scratchFolder, ignored);
  for (const std::string* folder : {&prepared.tempFolder, &prepared.keptFolder})
    if (!folder->empty()) std::filesystem::remove_all(*folder, ignored);
  // The listing's output file is the work file too: its reader deletes it.
  if (prepared.runs.empty() || prepared.runs.back().output != prepared.workFile) ::unlink(prepared.workFile.c_str());
}

std::optional<RunOutcome> runPlanFor(const CommandPlan& plan, const std::string& archive, ArchiveType type,
                                     const RunOptions& options) {
  if (!plan.refusal.empty()) {
    frame::showMessage(plan.refusal);
    return std::nullopt;
  }
  const std::optional<PreparedPlan> prepared = preparePlan(plan, archive);
  if (!prepared) return std::nullopt;
  clearOutputPage(options.showWorking);
  const RunOutcome outcome = runPrepared(*prepared);
  const std::string message = commitOrRestore(plan, *prepared, archive, type, outcome);
  cleanUp(plan, *prepared);
  if (options.pause && outcome.listWritten && outcome.started) frame::pauseAfterCommand();
  if (!message.empty()) frame::showMessage(message);
  return outcome;
}

int runPlan(const CommandPlan& plan, const std::string& archive, ArchiveType type, const RunOptions& options) {
  const std::optional<RunOutcome> outcome = runPlanFor(plan, archive, type, options);
  return outcome && outcome->listWritten ? 0 : -1;
}

}  // namespace commands
