#pragma once
// The frame and the lists shared by the directory and archive selection
// dialogs: the directory list (window 10), the archive list (window 9), the
// box with its fixed texts, the buttons and the working path line, each
// drawn as the dialog it is given lays it out. Everything is drawn on page 1.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/line_editor.h"
#include "lists/list_browser.h"

namespace files {

constexpr int kDirectoryRecordWidth = 17;  // columns of a directory list record
constexpr int kArchiveRecordWidth = 14;    // columns of an archive list record
constexpr int kRecordNameWidth = 13;       // name columns of either record
constexpr int kButtonWidth = 13;           // columns of a button, "[ Change    ]"

// One record of a dialog list and the real entry behind it.
struct DialogEntry {
  host::CellText record;  // exactly the list's width
  std::string name;       // the real name (raw bytes); ".." for the parent
  bool parent = false;
};

// A dialog list. While it is empty the browser shows `placeholder` (blanks).
struct DialogList {
  std::vector<DialogEntry> entries;
  host::CellText placeholder;

  int count() const { return static_cast<int>(entries.size()); }
  const host::CellText& recordAt(int index) const {
    return entries.empty() ? placeholder : entries[static_cast<std::size_t>(index)].record;
  }
  lists::RecordSource source() const {
    return [this](int index) { return recordAt(index); };
  }
};

// A name as a record shows it in at most `width` columns: the screen form
// of the name, cut with "~" as its last shown character when it is wider.
host::CellText fittedName(std::string_view rawName, int width);

// The directory list of `path`: the parent record (none in "/") and one
// record per subdirectory, links to directories and dot directories
// included, parent first and then in name order. Sets window 10's count,
// top 0 and bar row 1. 0, or -1 with errno set when the directory cannot
// be read (the list then holds only the parent record).
int fillDirectoryList(DialogList& list, const std::string& path);

// The archive list of `path`: every file (or link to one) whose extension,
// ignoring case, is that of an enabled archive type 0..6, in name order.
// The bar stands on frame::state.archiveName when it is listed, else on the
// first record. 0, or -1 with errno set when the directory cannot be read.
int fillArchiveList(DialogList& list, const std::string& path);

using lists::SelectionDialog;

// Browses `list` as the directory list (window 10, rows 9-20 from column 6)
// or the archive list (window 9, from column 26) of `dialog`; gives back
// what browseList gives. With `mode` DrawOnly or DrawWithTrack the list is
// only drawn, as a list that is not being browsed shows.
int browseDialogList(SelectionDialog dialog, int window, const DialogList& list,
                     lists::BrowseMode mode = lists::BrowseMode::Browse);

// The box, the fixed texts and the help lines of the dialog (the page's
// last row is its second). The dialog's places count from the dialogs'
// frame (frame::Origin::Dialog); the functions below draw them where the
// layout puts that frame.
void drawSelectionFrame(const frame::Layout& layout, SelectionDialog dialog);
// The help line's "<Esc=Cancel>" and "<Enter=Accept>" as the keys they name,
// for the line editor of a typed path.
std::array<frame::ClickArea, 2> acceptLineClicks(SelectionDialog dialog);
// The dialog's buttons on cyan: black, or dark grey while a path is typed.
void drawButtons(const frame::Layout& layout, SelectionDialog dialog, int foreground);
// Row 6 cleared to 0/7 and the working path written from column 7 (its
// last 66 columns when it is longer).
void drawWorkingPath(const frame::Layout& layout, const std::string& workingPath);
// Row 18 cleared (the dialog's status area) and `text` written at the
// dialog's status column.
void drawStatusText(const frame::Layout& layout, SelectionDialog dialog, std::string_view text);

// The text and place of each button of the directory dialog (fields 1..4).
struct ButtonText {
  int row;
  std::string_view text;
};
ButtonText directoryButton(int field);
inline constexpr std::string_view kInputButtonText = "[ Input ... ]";

}  // namespace files
