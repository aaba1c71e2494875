#include "shell/start_up.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_listing.h"
#include "files/dialog_archive_state.h"
#include "frame/dialogs.h"
#include "frame/layers.h"
#include "frame/errors.h"
#include "frame/input.h"
#include "frame/memory.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "host/api/search_path.h"
#include "lists/archiver_table.h"
#include "files/dialog_paths.h"
#include "files/directory_panel.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "shell/start_arguments.h"
#include "viewer/viewer.h"

namespace shell {

namespace {

constexpr std::string_view kVersion = "quelby 2.9\n";
// Exit statuses of the command line: a refused start, a wrong argument.
constexpr int kFailure = 1, kUsageError = 2;

void writeOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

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

// --list: the listing on standard output, or one line on standard error.
int listArchive(const Arguments& args) {
  // The settings file knows an archive by its absolute path, as the panel has it.
  const std::string knownAs = files::resolveTypedPath(args.operand, currentDirectory().value_or("/"), "");
  const catalogue::Listing listing = catalogue::listArchive(
      args.operand, args.json ? catalogue::ListingFormat::kJson : catalogue::ListingFormat::kLines, knownAs);
  if (!listing.ok) {
    std::fprintf(stderr, "quelby: %s\n", listing.error.c_str());
    return kFailure;
  }
  writeOut(listing.text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quelby: standard output: %s\n", std::strerror(errno));
    return kFailure;
  }
  return 0;
}

// The host the program runs on, alive until the process ends.
std::unique_ptr<host::Host> runningHost;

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

// An archive named on the command line, tried as the archive dialog tries
// a name: its messages over the main screen; the panel shows it when it
// is taken.
void selectStartArchive(const StartPlace& place) {
  drawMainScreen(frame::layout());
  frame::state.archiveDir = place.directory;
  const std::optional<frame::ArchiveType> type = files::checkArchiveName(place.archive, true);
  if (type && catalogue::loadArchivePanel(place.archive, *type, true) == 0) frame::state.archiveName = place.archive;
}

}  // namespace

void drawBanner(const frame::Layout& layout) {
  using frame::putText;
  namespace colour = frame::colour;
  constexpr frame::Colours kShade{colour::kBlue, colour::kCyan};
  constexpr frame::Colours kInside{colour::kBlack, colour::kLightGrey};
  constexpr frame::Colours kName{colour::kBlack, colour::kWhite};
  const int saved = frame::state.drawPage;
  frame::state.drawPage = 0;
  // The shade fills the page; the box is centred with the dialogs.
  const std::string shade(static_cast<std::size_t>(layout.page.columns), '\xB0');
  for (int r = 0; r < layout.page.rows; ++r) putText(0, shade, r, 0, kShade);
  frame::drawBox(layout.inDialog({3, 11, 3, 74}), frame::role::kDialog, frame::kPlainBox);
  const frame::Rect inside = layout.inDialog({4, 10, 5, 70});
  frame::fillArea(0, inside.top, inside.left, inside.bottom, inside.right(), kInside);
  constexpr std::string_view kNameText = "QUELBY 2.9";
  putText(0, kNameText, layout.dialogRow(5),
          layout.dialogColumn((host::kColumns - static_cast<int>(kNameText.size())) / 2), kName);
  putText(0, "Compression - Decompression Shell", layout.dialogRow(6), layout.dialogColumn(23), kInside);
  frame::state.drawPage = saved;
}

int runProgram(int argc, char** argv, host::HostFactory makeHost) {
  const Arguments args = parseArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (args.request) {
    case Request::kHelp: writeOut(kHelpText); return 0;
    case Request::kVersion: writeOut(kVersion); return 0;
    case Request::kUsageError:
      std::fprintf(stderr, "quelby: %s\n%s", args.usageProblem.c_str(), kUsageText);
      return kUsageError;
    case Request::kList: return listArchive(args);
    case Request::kRun: break;
  }

  // Refused starts leave the screen as it was: they are found before the
  // terminal is taken.
  std::optional<std::string> cwd = currentDirectory();
  StartPlace place;
  if (cwd && !args.operand.empty()) {
    std::string problem;
    const std::optional<StartPlace> entered = enterStartPlace(args.operand, *cwd, problem);
    if (!entered) {
      std::fprintf(stderr, "quelby: %s\n", problem.c_str());
      return kFailure;
    }
    place = *entered;
    cwd = currentDirectory();
  }
  if (!cwd) {
    std::fprintf(stderr, "quelby: cannot read the current directory: %s\n", std::strerror(errno));
    return kFailure;
  }
  std::string error;
  std::unique_ptr<host::Host> made = makeHost ? makeHost(error) : nullptr;
  if (!made) {
    if (error.empty()) error = "quelby: a full-screen terminal is needed";
    std::fprintf(stderr, "%s\n", error.c_str());
    return kFailure;
  }
  runningHost = std::move(made);
  frame::attachHost(*runningHost);

  frame::state = frame::ShellState{};
  frame::state.drawPage = 0;
  frame::loadPalette(frame::kShellPalette);
  frame::setCursorMode(host::CursorShape::Hidden);
  frame::initMouse();
  frame::fitScreenToTerminal();  // the pages take the terminal's size
  frame::state.currentDir = *cwd;
  frame::state.startDir = *cwd;
  // Programs are looked up, and children run, with absolute PATH entries
  // only: a tool planted in a folder of downloaded archives must never run.
  if (const char* path = std::getenv("PATH")) ::setenv("PATH", host::cleanSearchPath(path).c_str(), 1);
  lists::detectArchivers();
  frame::state.programPath = ownProgramPath(argc > 0 ? argv[0] : nullptr);
  viewer::loadSavedSettings();

  const std::string folder = makePrivateFolder();
  if (folder.empty()) {
    frame::showSystemError(errno, true);
    frame::shutDown(1);
  }
  runningHost->guardFolder(folder);
  frame::state.privateDir = folder;
  frame::state.workFile = workFileName(folder);

  frame::setUpPanelStorage();
  files::loadDirectoryPanel(true);
  catalogue::loadArchivePanel(std::string(), frame::state.archiveType, false);

  {
    const frame::Layer banner(0, drawBanner);
    banner.paint();
    frame::showPage(0);
    frame::waitAnyKeyOrClick();
  }
  frame::state.drawPage = 1;
  frame::showPage(1);
  if (!place.archive.empty()) selectStartArchive(place);
  runMainLoop();
}

}  // namespace shell
