#pragma once
// Panel lines and the file lists behind the two panels.
//
// A PanelLine is the 38-column text a panel row shows (code page 437, one
// byte per column) and a terminator:
//   0-7 base name, 8 blank, 9-11 extension, 12-20 length (right-aligned),
//   21 blank, 22-29 date MM-DD-YY, 30 blank, 31-35 time HH:MM, 36 blank,
//   37 tag column (blank or kTagMark), 38 terminator.
// The line is for display only: each PanelEntry keeps the entry's real
// name, 64-bit length and full timestamp beside it, and every command, sort
// and tag match uses those.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/date_time.h"

namespace lists {

constexpr int kLineWidth = 38;           // display columns of a panel line
constexpr int kTagColumn = 37;           // position of the tag byte
constexpr std::uint8_t kTagMark = 0xFB;  // check mark in code page 437
constexpr int kPanelRows = 17;           // list rows of a panel

struct PanelLine {
  // 38 display bytes and a terminator. Invariant: text[38] == 0 and no
  // display byte is 0.
  std::array<char, kLineWidth + 1> text{};

  PanelLine();
  // A status line (placeholder): the first 38 characters of `status`, padded
  // with blanks; the tag column is blank.
  static PanelLine fromText(std::string_view status);

  std::string_view view() const { return {text.data(), static_cast<std::size_t>(kLineWidth)}; }
  bool tagged() const { return static_cast<std::uint8_t>(text[kTagColumn]) == kTagMark; }
  void setTagged(bool on) { text[kTagColumn] = on ? static_cast<char>(kTagMark) : ' '; }
  friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

// One entry of a panel: the shown line and the real data behind it.
struct PanelEntry {
  PanelLine line;
  std::string name;        // real name, raw bytes (Directory panel: the file's name
                           // in currentDir; Archive panel: the member's shown name)
  std::string memberPath;  // Archive panel: the member's full stored name, raw
                           // bytes; empty in the Directory panel
  std::uint64_t length = 0;
  std::int64_t mtime = 0;  // modification time, seconds since the Unix epoch

  bool tagged() const { return line.tagged(); }
};

// The list of one panel. Invariant: tagCount is the number of entries whose
// line is tagged; lengthTotal the sum of the entries' lengths.
struct FileList {
  std::vector<PanelEntry> entries;
  PanelLine placeholder;  // shown (as entry 0) while `entries` is empty
  int tagCount = 0;
  std::uint64_t lengthTotal = 0;

  int count() const { return static_cast<int>(entries.size()); }
  // The record the browser shows at `index`: the placeholder for an empty
  // list (and for an index past the end, which a stale count could ask for).
  const PanelLine& lineAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[static_cast<std::size_t>(index)].line
                                                                           : placeholder;
  }
  // Empties the list and shows `status` in its first slot.
  void clear(std::string_view status);
  // Recounts tagCount and lengthTotal from the entries.
  void recount();
};

// The two panel lists (windows 16 and 17).
extern FileList directoryList;
extern FileList archiveList;
// The list of panel window 16 or 17.
FileList& panelList(int window);

// The length column: decimal when it fits 9 columns, else K, M or G (units
// of 1024, rounded down) with the unit letter in the last column.
std::string lengthText(std::uint64_t length);

// Fills a line from a name as shown (code page 437, one byte per column),
// a length and a timestamp. The extension is the part after the last ".";
// a leading "." belongs to the name. A part longer than its field is cut,
// with "~" as its last shown character. Zero bytes show as "?".
PanelLine formatPanelLine(std::string_view shownName, std::uint64_t length, const DateTime& when);
PanelLine formatPanelLine(std::string_view shownName, std::uint64_t length, std::int64_t mtime);

// A host file name (UTF-8, or any bytes) as the screen shows it.
std::string shownName(std::string_view rawName);

// The real name of an entry (the Directory panel's file name).
inline const std::string& nameFromLine(const PanelEntry& entry) { return entry.name; }

// The Directory panel's placeholder.
inline constexpr std::string_view kNoFilesText = "      No files in this directory       ";
// The Archive panel's status texts.
inline constexpr std::string_view kNoArchiveText = "          No archive selected          ";
inline constexpr std::string_view kArchiveNewText = "  Archive is new and not yet created   ";
inline constexpr std::string_view kArchiveEmptyText = "           Archive is empty            ";

}  // namespace lists
