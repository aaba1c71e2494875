#pragma once
// The user's settings file, $XDG_CONFIG_HOME/quelby/settings (else
// ~/.config/quelby/settings), and the code pages remembered in it. The file
// is the viewer's record (its marker, editor name and colours), then,
// once a code page has been chosen for an archive by hand, a section of
// those choices:
//   a 16-byte marker ("\xA5QUELBY\x1Fpages  \xC3"), then entries, each
//   "PAGE SIZE PATH" and a zero byte: the page's name (CP866), the
//   archive's size in decimal, its absolute path as the system has it.
// A file without the section is a file of an older version, and is read as
// it always was; an entry that is damaged or names an unknown page is passed
// over, and the others are read. Every save writes the whole file through
// a temporary file, fsync and a rename, so that a crash leaves the old file
// or the new one and never half of one; what a save does not change is
// written as it was last read or saved.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/code_page.h"

namespace frame {

// From XDG_CONFIG_HOME or HOME; empty when neither is set.
std::string settingsFilePath();

// What start-up found: the file's record part (what precedes the code page
// section, as it stands, for the viewer to check; none when the file is not
// there or begins with the section), or the errno of a file that is there
// but cannot be read (host::kNotRegularFile for a FIFO or a device).
struct SettingsRead {
  int error = 0;
  std::optional<std::string> record;
};
// Reads the file and takes in its code page choices.
SettingsRead readSettingsFile();

// Writes `record` (the viewer's record) with the code page choices as they
// are. False with errno set, the file as it was.
bool saveSettingsRecord(std::string_view record);

// A code page chosen by hand for an archive: the one of that path and
// size, so that another archive put in its place starts afresh.
struct PageChoice {
  std::string path;
  std::uint64_t size = 0;
  host::CodePage page = host::CodePage::kCp437;
  friend bool operator==(const PageChoice&, const PageChoice&) = default;
};
// The choices as the file's section holds them, and its section made
// from them (marker included). parsePageChoices passes over what it cannot
// read; a later entry for the same archive wins.
std::vector<PageChoice> parsePageChoices(std::string_view section);
std::string pageChoicesSection(const std::vector<PageChoice>& choices);
// The marker that opens the section.
std::string_view pageChoicesMarker();
// At most this many choices are kept; the oldest go first.
constexpr std::size_t kMaxPageChoices = 1000;

// The page chosen for the archive at `path` of `size` bytes, if any. Reads
// the settings file the first time it is asked (quelby --list asks before
// any start-up).
std::optional<host::CodePage> rememberedCodePage(std::string_view path, std::uint64_t size);
// Remembers `page` for the archive and writes the file. False with errno
// set (the choice is still remembered for this run). A copy in the private
// folder (an archive inside an archive) is gone at exit: its choice is not
// kept at all, and true.
bool rememberCodePage(std::string_view path, std::uint64_t size, host::CodePage page);

// A seam for the tests: a failure point consulted before each step of the
// replace ("write", "fsync", "rename"); returning true makes that step fail
// with EIO.
struct SaveSeams {
  std::function<bool(std::string_view step)> failAt;
};
extern SaveSeams saveSeams;

}  // namespace frame
