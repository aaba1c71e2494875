#pragma once
// Panel lines and the file lists behind the two panels.
//
// A PanelLine is the text a panel row shows, one cell a column (code page
// 437 characters, or glyphs for a name's own characters), 38 columns at 80
// columns of screen:
//   0-7 base name, 8 blank, 9-11 extension, 12-20 length (right-aligned),
//   21 blank, 22-29 date MM-DD-YY, 30 blank, 31-35 time HH:MM, 36 blank,
//   37 tag column (blank or kTagMark).
// A wider panel widens the Name field (positions 0-11) by its extra
// columns: the base name takes them, the extension stays the field's last
// three columns, and the other fields keep their order at the line's right.
// Widths are display columns: a wide character takes two, and a name cut
// to its field never splits one.
// The line is for display only, made when it is drawn: each PanelEntry keeps
// the entry's real name, 64-bit length and full timestamp, and every
// command, sort and tag match uses those.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/date_time.h"
#include "host/api/name_cells.h"
#include "lists/text_store.h"

namespace lists {

constexpr int kLineWidth = 38;           // display columns of a panel line at 80 columns
constexpr int kNameWidth = 12;           // its Name field: base name, blank, extension
constexpr std::uint8_t kTagMark = 0xFB;  // check mark in code page 437

struct PanelLine {
  // The cells, one a column; the last is the tag column. Invariant: no
  // cell holds a zero byte.
  host::CellText cells;

  PanelLine() : PanelLine(kLineWidth) {}
  explicit PanelLine(int width) : cells(static_cast<std::size_t>(width), host::Cell{' '}) {}
  // A status line (placeholder) of `width` columns: the first 38
  // characters of `status`, centred in a wider line; the tag column is blank.
  static PanelLine fromText(std::string_view status, int width = kLineWidth);

  int width() const { return static_cast<int>(cells.size()); }
  // The line as code page 437 text (host::cp437Text).
  std::string view() const { return host::cp437Text(cells); }
  bool tagged() const { return !cells.empty() && cells.back().character == kTagMark; }
  void setTagged(bool on) { cells.back() = host::Cell{on ? kTagMark : std::uint8_t{' '}}; }
  friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

// One entry of a panel: what its line needs to be drawn, sorted, tagged and
// acted on, and not the line itself, which is formatted when it is drawn.
// The names live in the list's TextStore (`text` points there).
struct PanelEntry {
  enum Flag : std::uint8_t {
    kTagged = 1,
    // The display path was read from stored bytes in the archive's code
    // page: another page reads it anew from the stored name.
    kInCodePage = 2,
    kOwnPath = 4,         // the display path follows the stored name in `text`
    kDosTime = 8,         // shown from the DOS date and time words as they stand
    kMember = 16,         // an archive member
    kDosSeparators = 32,  // kInCodePage: the stored name separates its directories with backslashes too
  };
  const char* text = nullptr;      // the stored name, then the display path when kOwnPath
  std::uint32_t storedLength = 0;  // bytes of the stored name
  std::uint32_t pathLength = 0;    // bytes of the display path
  std::uint64_t length = 0;
  std::int64_t mtime = 0;  // modification time, seconds since the Unix epoch
  std::uint16_t dosDate = 0, dosTime = 0;
  std::uint8_t flags = 0;

  // The name as stored, raw bytes: the Directory panel's file name in
  // currentDir; the archive member's full stored name, directory part included.
  std::string_view storedName() const { return {text, storedLength}; }
  // The member's full stored name; empty in the Directory panel.
  std::string_view memberPath() const { return (flags & kMember) != 0 ? storedName() : std::string_view(); }
  // The path the screen shows ('/' between directories, in the names'
  // encoding); the file name in the Directory panel.
  std::string_view path() const { return {(flags & kOwnPath) != 0 ? text + storedLength : text, pathLength}; }
  // The name the line shows, sorts and tags by: the last part of the path.
  std::string_view name() const;
  bool inCodePage() const { return (flags & kInCodePage) != 0; }
  bool tagged() const { return (flags & kTagged) != 0; }
  void setTagged(bool on) { flags = static_cast<std::uint8_t>(on ? flags | kTagged : flags & ~kTagged); }
  // Keeps the names in `store`: the stored name and the display path, which
  // is copied only when it differs.
  void setNames(TextStore& store, std::string_view stored, std::string_view shownPath);
  // Makes this the entry of the file `keptName` (raw bytes, already in the
  // list's text store).
  void setFile(std::string_view keptName, std::uint64_t fileLength, std::int64_t fileTime);
  // Makes this an archive member's entry (FileList::addMember), its names in `store`.
  void setMember(TextStore& store, std::string_view storedName, std::string_view path, bool inCodePage,
                 std::uint64_t length, std::int64_t mtime);
  // The date and time the line shows.
  host::DateTime shownTime() const;
};

// The list of one panel. Invariant: tagCount is the number of tagged
// entries; lengthTotal the sum of the entries' lengths; every entry's texts
// are in `texts`.
struct FileList {
  std::vector<PanelEntry> entries;
  TextStore texts;
  std::string status;  // the placeholder's text, shown (as entry 0) while `entries` is empty
  int tagCount = 0;
  std::uint64_t lengthTotal = 0;

  int count() const { return static_cast<int>(entries.size()); }
  // The line of `width` columns the browser shows at `index`, formatted
  // now: the placeholder for an empty list (and for an index past the end,
  // which a stale count could ask for).
  PanelLine lineAt(int index, int width = kLineWidth) const;
  // Adds a Directory panel entry: the file `name` (raw bytes).
  PanelEntry& addFile(std::string_view name, std::uint64_t length, std::int64_t mtime);
  // Adds an archive member's entry: its full stored name and display path
  // (UTF-8; read from stored bytes of the archive's code page with `inCodePage`).
  PanelEntry& addMember(std::string_view storedName, std::string_view path, bool inCodePage, std::uint64_t length,
                        std::int64_t mtime);
  // Makes the entries `count` fresh ones, to be filled in place on several
  // threads; the list had none. Their storage takes its page faults on up
  // to `threads` threads first: made in one pass, the faults of a million
  // entries cost more than filling them. A refused allocation is the fatal
  // "Allocation error".
  void makeEntries(std::size_t count, unsigned threads);
  // Empties the list and shows `placeholder` in its first slot.
  void clear(std::string_view placeholder);
  // Recounts tagCount and lengthTotal from the entries.
  void recount();
};

// Makes room in `entries` for `count` of them; a refused allocation is the
// fatal "Allocation error".
void reserveEntries(std::vector<PanelEntry>& entries, std::size_t count);

// The two panel lists (windows 16 and 17).
extern FileList directoryList;
extern FileList archiveList;
// The list of panel window 16 or 17.
FileList& panelList(int window);
// The entry under panel window `window`'s bar, the bar held to the list;
// nullptr while the list is empty.
PanelEntry* highlightedEntry(int window);

// The length column: decimal when it fits `width` columns (the column's 9,
// or fewer where a neighbour needs room), else K, M or G (units of 1024,
// rounded down) with the unit letter in the last column; a length beyond
// any real file shows as the largest G that fits.
std::string lengthText(std::uint64_t length, std::size_t width = 9);

// A panel's counter line over its bottom frame line, as wide as its list
// lines (38 columns at 80 columns): the count and " Files" from the left,
// the total of the lengths ending under the Length field (column 20), then
// the tag field. A field that needs more room takes it so that a blank
// always separates two fields: the total takes a shorter form, "Tagged"
// stands further left.
std::string counterLineText(int count, std::uint64_t lengthTotal, int tagCount, int width = kLineWidth);
// The counter line's tag field, its last 16 columns (22..37 at 80
// columns): "Tagged" and the tag count ending in the last column. "Tagged"
// stands at the field's column 5 unless the count needs its place (five
// digits and more); then it moves left, a blank before the count (room for
// nine digits). T and U redraw this field alone.
inline constexpr int kCounterTagsWidth = 16;
std::string counterTagsText(int tagCount);

// Fills a line of `width` columns from a name as shown (host::nameCells),
// a length and a timestamp. The extension is the part after the last ".";
// a leading "." belongs to the name. A part wider than its field is cut,
// with "~" as its last shown character.
PanelLine formatPanelLine(const host::CellText& shownName, std::uint64_t length, const host::DateTime& when,
                          int width = kLineWidth);
PanelLine formatPanelLine(const host::CellText& shownName, std::uint64_t length, std::int64_t mtime,
                          int width = kLineWidth);
// The same for a host's file name (UTF-8, or any bytes).
PanelLine formatPanelLine(std::string_view rawName, std::uint64_t length, std::int64_t mtime, int width = kLineWidth);

// A name or path as the screen shows it: a host's (UTF-8, or any bytes), or
// an archive member's display path (UTF-8 however the archive stored it).
inline host::CellText shownName(std::string_view rawName) {
  return host::nameCells(rawName, host::NameEncoding::kUtf8);
}

// The heads of a panel's columns on row 4, over the fields of its lines of
// `width` columns; at 80 columns kColumnHeads.
inline constexpr std::string_view kColumnHeads = "Name           Length   Date   Time  \xFB";
std::string columnHeads(int width);

// The panels' titles on their top frame lines, centred.
inline constexpr std::string_view kDirectoryTitle = " Directory ";
inline constexpr std::string_view kArchiveTitle = " Archive ";
// The title of panel window 16 or 17.
std::string_view panelTitle(int window);

// The Directory panel's placeholder.
inline constexpr std::string_view kNoFilesText = "      No files in this directory       ";
// The Archive panel's status texts.
inline constexpr std::string_view kNoArchiveText = "          No archive selected          ";
inline constexpr std::string_view kArchiveNewText = "  Archive is new and not yet created   ";
inline constexpr std::string_view kArchiveEmptyText = "           Archive is empty            ";

}  // namespace lists
