#pragma once
// The one program-wide record of shell state, and its sibling, the host the
// program runs on. Every subsystem reads and writes them directly.
#include <cstdint>
#include <string>

#include "frame/archive_type.h"
#include "frame/menu_items.h"
#include "host/api/code_page.h"
#include "host/api/host.h"

namespace frame {

// Window numbers: values of ShellState::currentWindow.
namespace window {
// An open menu's window is the menu's number.
constexpr int ofMenu(Menu menu) { return numberOf(menu); }
constexpr bool isMenu(int w) { return w >= ofMenu(kMenus.front()) && w <= ofMenu(kMenus.back()); }
// The menu open in window `w`, which isMenu.
constexpr Menu menuIn(int w) { return kMenus[static_cast<std::size_t>(w)]; }
constexpr int kArchiveList = 9, kDirectoryList = 10, kInputButton = 11;
constexpr int kChangeButton = 12, kInputDirButton = 13, kMkdirButton = 14, kRmdirButton = 15;
constexpr int kDirectoryPanel = 16, kArchivePanel = 17;
constexpr int kCount = 18;
}  // namespace window

struct ShellState {
  int currentWindow = window::kArchivePanel;
  int focusedPanel = window::kArchivePanel;
  int lastKey = 0;  // BIOS word, host::kAltEvent, or 0 with a click
  int drawPage = 0;
  int mousePresent = 0;
  int mouseButtons = 0;
  int clickRepeatStarted = 0;
  int mouseRow = 0;
  int mouseColumn = 0;
  ArchiveType archiveType = ArchiveType::kZip;
  int dialogField = 0;
  int deviceError = 0;  // the printer failed; cleared by the next print
  int optDirectory = 0;
  int optRecursion = 0;
  int optPassword = 0;
  int optAuthenticity = 0;
  std::string currentDir;  // absolute, normalised
  std::string startDir;
  std::string programPath;  // the program's own file
  std::string archiveName;  // absolute path, empty when none is selected
  // The directory the archive dialog opens in: currentDir while no archive
  // is selected, afterwards the directory of the archive last selected.
  // Absolute and normalised; empty until the dialog first opens.
  std::string archiveDir;
  // The order every panel load and the Sort menu use (lists::SortOrder);
  // by name at start-up.
  int sortOrder = 0;
  // The code page the selected archive's names are read in where the
  // archive marks them as nothing else, and whether the user chose it (the
  // Archive panel's C) rather than the guess from the names.
  host::CodePage archiveCodePage = host::CodePage::kCp437;
  bool archiveCodePageChosen = false;
  std::string workFile;    // "@" and the work file's path
  std::string privateDir;  // the private folder removed at every exit
};

extern ShellState state;

// The host the program runs on; set once before anything draws or reads input.
void attachHost(host::Host& h) noexcept;
host::Host& hostRef() noexcept;
bool hostAttached() noexcept;

// The work file's path (workFile without its "@").
inline std::string workFilePath() { return state.workFile.empty() ? std::string() : state.workFile.substr(1); }

}  // namespace frame
