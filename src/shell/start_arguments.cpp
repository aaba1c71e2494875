#include "shell/start_arguments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/catalogue_listing.h"
#include "files/dialog_paths.h"
#include "host/api/open_file.h"
#include "lists/archiver_table.h"

namespace shell {

const char* const kUsageText =
    "Usage: quelby [DIRECTORY | ARCHIVE]\n"
    "       quelby --list [--json] ARCHIVE\n"
    "       quelby --help | --version\n";

const char* const kHelpText =
    "Usage: quelby [DIRECTORY | ARCHIVE]\n"
    "       quelby --list [--json] ARCHIVE\n"
    "A full-screen archive shell for the terminal: the files of a directory\n"
    "and the members of an archive side by side, with menus that extract,\n"
    "add, move, delete and list through the installed archivers, file\n"
    "commands, a file search, a shell key (F9) and a file viewer.\n"
    "\n"
    "  DIRECTORY       start in this directory (default: the current one)\n"
    "  ARCHIVE         start in the archive's directory with it selected;\n"
    "                  a name that does not exist yet is a new archive\n"
    "  --list ARCHIVE  print the archive's members, one a line, tab-separated:\n"
    "                  path, size, packed size, date and time, method, flags\n"
    "  --json          with --list: the same as a JSON array\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Archive types: ZIP, LZH, ARC, PAK, SDN, ZOO, ARJ and self-extracting\n"
    "files of these. See quelby(1).\n";

Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments a;
  bool help = false, version = false, list = false, optionsEnd = false;
  std::vector<std::string> operands;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--help") {
        help = true;
      } else if (arg == "--version") {
        version = true;
      } else if (arg == "--list") {
        list = true;
      } else if (arg == "--json") {
        a.json = true;
      } else {
        a.request = Request::kUsageError;
        a.usageProblem = "unknown option '" + catalogue::printableText(arg) + "'";
        return a;
      }
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() > 1) {
    a.request = Request::kUsageError;
    a.usageProblem = "more than one directory or archive given";
  } else if (help) {
    a.request = Request::kHelp;
  } else if (version) {
    a.request = Request::kVersion;
  } else if (a.json && !list) {
    a.request = Request::kUsageError;
    a.usageProblem = "--json goes with --list";
  } else if (list && operands.empty()) {
    a.request = Request::kUsageError;
    a.usageProblem = "--list needs an archive";
  } else {
    a.request = list ? Request::kList : Request::kRun;
  }
  if (!operands.empty()) a.operand = operands.front();
  return a;
}

namespace {

std::string problem(const std::string& path, std::string_view text) {
  return catalogue::printableText(path) + ": " + std::string(text);
}

// Enters `path`, a directory the program can list and enter.
bool enterDirectory(const std::string& path, std::string& error) {
  const int fd = host::openForReading(path, host::FileKind::Directory);
  if (fd < 0 || ::fchdir(fd) != 0) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    error = problem(path, std::strerror(e));
    return false;
  }
  ::close(fd);
  return true;
}

// True when `name`'s extension is an archive type's, whether or not its
// tools are installed (the archive dialog tells about a disabled one).
bool hasArchiveExtension(const std::string& path) { return lists::typeOfName(path, true).has_value(); }

}  // namespace

std::optional<StartPlace> enterStartPlace(const std::string& operand, const std::string& workingDirectory,
                                          std::string& error) {
  const std::string path = files::resolveTypedPath(operand, workingDirectory, "");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    const std::string parent = files::parentOf(path);
    struct stat up {};
    const bool newArchive =
        (e == ENOENT) && hasArchiveExtension(path) && ::stat(parent.c_str(), &up) == 0 && S_ISDIR(up.st_mode);
    if (!newArchive) {
      error = problem(operand, std::strerror(e));
      return std::nullopt;
    }
    if (!enterDirectory(parent, error)) return std::nullopt;
    return StartPlace{parent, path};
  }
  if (S_ISDIR(st.st_mode)) {
    if (!enterDirectory(path, error)) return std::nullopt;
    return StartPlace{path, {}};
  }
  if (!S_ISREG(st.st_mode)) {
    error = problem(operand, "not a directory or an archive file");
    return std::nullopt;
  }
  const std::string parent = files::parentOf(path);
  if (!enterDirectory(parent, error)) return std::nullopt;
  return StartPlace{parent, path};
}

}  // namespace shell
