/*
 * Takes the process from its arguments to the main loop, which never returns here. The order of
 * runProgram carries the design: checks that can refuse the start come first, then the host is
 * attached and frame::state reset, and only then do later steps fill that state. PATH is cleaned
 * before any program is looked up, and the private folder exists before the work file is named and
 * the panels are loaded.
 */
#include "shell/start_up.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/archive_panel.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/input.h"
#include "frame/memory.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/search_path.h"
#include "lists/archiver_table.h"
#include "files/directory_panel.h"
#include "shell/main_loop.h"
#include "viewer/viewer.h"

namespace shell {

namespace {

constexpr std::string_view kHelp =
    "Usage: quelby\n"
    "A full-screen archive shell for the terminal: the files of the current\n"
    "directory and the members of an archive side by side, with menus that\n"
    "extract, add, move, delete and list through the installed archivers,\n"
    "file commands, a file search, a shell key (F9) and a file viewer.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";
constexpr std::string_view kVersion = "quelby 2.9\n";

// The host the program runs on, alive until the process ends.
std::unique_ptr<host::Host> runningHost;

// Doubles the buffer, 256, 512 and so on, while getcwd reports ERANGE. Any other failure gives
// nullopt, and runProgram prints the text for errno.
std::optional<std::string> currentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      // Cuts the string at the terminator getcwd wrote; otherwise the path would carry the
      // buffer's trailing NULs.
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::string ownProgramPath(const char* argv0) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts a long target without an error, so a result that fills
  // all 4096 bytes may be incomplete and is passed over for the lookup by name.
  if (n > 0 && static_cast<std::size_t>(n) < buffer.size()) {
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }
  // Without /proc: the name started with, or the program found along PATH.
  const std::string name = argv0 ? argv0 : "";
  // A name with a slash is resolved against the current directory and gives an empty path if that
  // fails; it is not searched for along PATH. realpath allocates its result, which is copied and
  // then freed.
  if (name.find('/') != std::string::npos) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      std::string path = real;
      std::free(real);
      return path;
    }
    return {};
  }
  return frame::findProgram(name).value_or(std::string());
}

// A private folder under $TMPDIR (else /tmp), guarded by the host so that it
// goes at every exit. Empty with errno set when it cannot be made.
std::string makePrivateFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored, so the folder's path does not depend on the current directory.
  std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // After the trailing slashes are dropped, "/var/tmp//" gives "/var/tmp/quelby-XXXXXX"; a base of
  // "/" is left out so that the path does not start with two slashes. mkdtemp writes the final
  // name over the X's in this same string.
  std::string templ = (base == "/" ? std::string() : base) + "/quelby-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) return {};
  return templ;
}

std::string workFileName(const std::string& folder) {
  char digits[8];
  // The last five digits of the process id, padded with zeros: 42 gives "00042" and 1234567 gives
  // "34567". Two processes may share digits, but each has its own folder.
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(::getpid() % 100000));
  // The "@" is part of the stored name, so code that needs the plain path must skip the first
  // character.
  return "@" + folder + "/" + digits;
}

}  // namespace

void drawBanner() {
  using frame::putText;
  namespace colour = frame::colour;
  constexpr frame::Colours kShade{colour::kBlue, colour::kCyan};
  constexpr frame::Colours kInside{colour::kBlack, colour::kLightGrey};
  constexpr frame::Colours kName{colour::kBlack, colour::kWhite};
  // putText and fillArea are told their page, but drawBox is not and relies on drawPage; the
  // caller's value is put back at the end.
  const int saved = frame::state.drawPage;
  frame::state.drawPage = 0;
  const std::string shade(host::kColumns, '\xB0');
  for (int r = 0; r < host::kRows; ++r) putText(0, shade, r, 0, kShade);
  frame::drawBox({3, 11, 3, 74}, frame::role::kDialog, frame::kPlainBox);
  frame::fillArea(0, 4, 5, 10, 74, kInside);
  constexpr std::string_view kNameText = "QUELBY 2.9";
  // On 80 columns the ten characters start at column 35; the 33 of the subtitle are centred by the
  // fixed 23.
  putText(0, kNameText, 5, (host::kColumns - static_cast<int>(kNameText.size())) / 2, kName);
  putText(0, "Compression - Decompression Shell", 6, 23, kInside);
  frame::state.drawPage = saved;
}

int runProgram(int argc, char** argv, host::HostFactory makeHost) {
  // The first of the two options found decides, wherever it stands; other arguments are ignored.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
      return 0;
    }
  }

  // Refused starts change nothing: they are found before the terminal is taken.
  const std::optional<std::string> cwd = currentDirectory();
  if (!cwd) {
    std::fprintf(stderr, "quelby: cannot read the current directory: %s\n", std::strerror(errno));
    return 1;
  }
  std::string error;
  std::unique_ptr<host::Host> made = makeHost ? makeHost(error) : nullptr;
  if (!made) {
    // Covers a missing factory as well as one that failed without giving a reason.
    if (error.empty()) error = "quelby: a full-screen terminal is needed";
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Moved out of this function's locals before it is attached, because frame code goes on using
  // the host until the process ends.
  runningHost = std::move(made);
  frame::attachHost(*runningHost);

  // Must come before the assignments to the state below, which it would wipe out.
  frame::state = frame::ShellState{};
  frame::state.drawPage = 0;
  frame::loadPalette(frame::kShellPalette);
  frame::setCursorMode(host::CursorShape::Hidden);
  frame::initMouse();
  frame::state.currentDir = *cwd;
  frame::state.startDir = *cwd;
  // Programs are looked up, and children run, with absolute PATH entries
  // only: a tool planted in a folder of downloaded archives must never run.
  if (const char* path = std::getenv("PATH")) ::setenv("PATH", host::cleanSearchPath(path).c_str(), 1);
  // Has to follow the change of PATH, or tools could be found through entries that were just
  // removed.
  lists::detectArchivers();
  frame::state.programPath = ownProgramPath(argc > 0 ? argv[0] : nullptr);
  viewer::loadSavedSettings();

  const std::string folder = makePrivateFolder();
  if (folder.empty()) {
    // The host now has the terminal, so the failure is shown on the screen and not written to
    // standard error. errno still has to be mkdtemp's, so no other call may come between.
    frame::showSystemError(errno, true);
    frame::shutDown(1);
  }
  // Guarded as soon as it exists, so an exit during the loading below removes it too.
  runningHost->guardFolder(folder);
  frame::state.privateDir = folder;
  frame::state.workFile = workFileName(folder);

  // The panels need their storage before they are loaded, and both are filled before the banner
  // waits for a key.
  frame::setUpPanelStorage();
  files::loadDirectoryPanel(true);
  catalogue::loadArchivePanel(std::string(), frame::state.archiveType, false);

  drawBanner();
  frame::showPage(0);
  frame::waitAnyKeyOrClick();
  // From here drawing and display both move to page 1, where the main screen and the menus are
  // drawn.
  frame::state.drawPage = 1;
  frame::showPage(1);
  runMainLoop();
}

}  // namespace shell
