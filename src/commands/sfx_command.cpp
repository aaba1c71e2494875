#include "commands/sfx_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "commands/adapter_support.h"
#include "commands/base_request.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/panel_reload.h"
#include "commands/shell_words.h"
#include "files/archive_dialog.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/shell_state.h"
#include "lists/sort_orders.h"
#include "viewer/regular_file.h"

namespace commands {

namespace {

using frame::ArchiveType;
constexpr int kArchiveTop = 5, kDirectoryTop = 9;
constexpr const char* kNoMaker = "SFX program not found";

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Appends what is left of `from` to `to`: 0, or the errno of the failure.
int appendAll(int from, int to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

// Appends the whole of the regular file `path`: 0 or an errno.
int appendFile(const std::string& path, int to) {
  const viewer::RegularFile file = viewer::openRegularFile(path);
  if (file.fd < 0) return file.error == viewer::kNotRegular ? EINVAL : file.error;
  const Descriptor from(file.fd);
  return appendAll(from.get(), to);
}

// Writes the starting point of the program into the fresh file `fd`: the
// extracting program (none for ARJ, whose tool converts the copy itself) and the archive.
int writeStart(int fd, const std::optional<std::string>& extractor, const std::string& archive) {
  if (extractor) {
    if (const int error = appendFile(*extractor, fd)) return error;
  }
  if (const int error = appendFile(archive, fd)) return error;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// The finished program at `temp` gets its execute bits (as the umask allows)
// and the name `target`, only while nothing has that name. 0 or an errno.
int placeProgram(const std::string& temp, const std::string& target) {
  const Descriptor fd(::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0) return errno;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd.get(), 0777 & ~mask) != 0) return errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a second name, which
  // fails where one exists, then the temporary one goes.
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

}  // namespace

std::string sfxName(const std::string& archive, const std::string& directory) {
  const std::string name(lists::baseOf(std::string_view(archive).substr(archive.find_last_of('/') + 1)));
  return files::joinPath(directory, name + ".exe");
}

namespace {

// The makers: for ZIP the unzipsfx program goes in front and zip -A sets
// the offsets; for ARJ, arj turns a copy into a program. nullopt where a
// maker is missing or the type has none.
struct Makers {
  std::optional<std::string> extractor;  // none for ARJ
  std::string tool;
};
std::optional<Makers> findMakers(ArchiveType type) {
  if (type == ArchiveType::kZip) {
    std::optional<std::string> extractor = frame::findProgram("unzipsfx");
    std::optional<std::string> zip = frame::findProgram("zip");
    if (extractor && zip) return Makers{std::move(extractor), std::move(*zip)};
  } else if (type == ArchiveType::kArj) {
    if (std::optional<std::string> arj = frame::findProgram("arj")) return Makers{std::nullopt, std::move(*arj)};
  }
  return std::nullopt;
}

// The program's path: the directory asked for (the archive's by default)
// and the archive's name with ".exe"; nullopt after telling the user, also
// where a file of that name exists.
std::optional<std::string> askTarget(const std::string& archive, const std::string& home) {
  std::string typedDirectory = files::parentOf(archive);
  if (frame::prompt(" Enter directory to put SFX file : ", typedDirectory, kNoLimit, kDirectoryTop, false, false) != 0)
    return std::nullopt;
  const std::string directory = files::resolveTypedPath(typedDirectory, frame::state.currentDir, home);
  if (!usableDirectory(directory)) return std::nullopt;
  std::string target = sfxName(archive, directory);
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0) {
    frame::showSystemError(EEXIST);
    return std::nullopt;
  }
  return target;
}

// Builds the program for `archive` and gives it the name `target`. It is
// built in a folder of its own beside its final name, so that the rename
// stays on one file system, under a name the user knows (the makers print
// it): the program's own for ZIP, the archive's for ARJ, whose tool turns
// the copy into a program where it stands.
void buildProgram(ArchiveType type, const Makers& makers, const std::string& archive, const std::string& target) {
  std::string folder = files::joinPath(files::parentOf(target), ".quelby-sfx-XXXXXX");
  if (::mkdtemp(folder.data()) == nullptr) {
    frame::showSystemError(errno);
    return;
  }
  const std::string name(lastComponent(type == ArchiveType::kZip ? target : archive, false));
  const std::string temp = files::joinPath(folder, name);
  auto removeTemporary = [&temp, &folder] {
    ::unlink(temp.c_str());
    ::rmdir(folder.c_str());
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    frame::showSystemError(errno);
    removeTemporary();
    return;
  }
  const int written = writeStart(fd, makers.extractor, archive);
  ::close(fd);
  if (written != 0) {
    removeTemporary();
    frame::showSystemError(written);
    return;
  }

  // A name that starts with "-" would be read as an option.
  const std::string given = name.front() == '-' ? "./" + name : name;
  const std::vector<std::string> argv = type == ArchiveType::kZip
                                            ? std::vector<std::string>{makers.tool, "-A", given}
                                            : std::vector<std::string>{makers.tool, "y", "-je", "-y", given};
  clearOutputPage(false);
  int status = 0;
  if (frame::runCommand(commandLine(argv), folder, &status) != 0) {
    removeTemporary();
    return;
  }
  const int placed = status == 0 ? placeProgram(temp, target) : 0;
  removeTemporary();
  frame::pauseAfterCommand();
  if (placed != 0) frame::showSystemError(placed);
}

}  // namespace

void makeSelfExtracting() {
  const frame::ShellState& st = frame::state;
  const std::string home = files::homeDirectory();
  std::string typed = st.archiveName.empty() ? files::joinPath(st.currentDir, "") : st.archiveName;
  if (frame::prompt(" Enter archive to Convert : ", typed, kNoLimit, kArchiveTop, false, false) != 0) return;
  const std::string archive = files::resolveTypedPath(typed, st.currentDir, home);
  const std::optional<ArchiveType> type = files::checkArchiveName(archive, false);
  if (!type) return;
  const std::optional<Makers> makers = findMakers(*type);
  if (!makers) {
    frame::showMessage(kNoMaker);
    return;
  }
  const viewer::RegularFile source = viewer::openRegularFile(archive);
  if (source.fd < 0) {
    viewer::reportOpenFailure(source.error);
    return;
  }
  ::close(source.fd);
  const std::optional<std::string> target = askTarget(archive, home);
  if (!target) return;
  buildProgram(*type, *makers, archive, *target);
  reloadPanels();
}

}  // namespace commands
