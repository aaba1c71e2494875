#pragma once
// The archiver table: per archive type its extension, program name and 40
// option slots, and the menu texts. Slot 4m + i serves item i of menu m
// (frame::slotOf).
// The slots decide which menu items exist for each type; their strings are
// the original option words and are never run (the command adapters turn a
// chosen item into the Linux tools' own command lines).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frame/archive_type.h"
#include "frame/layout.h"
#include "frame/menu_items.h"

namespace lists {

constexpr std::size_t kSlots = 40;  // the items' slots, then 4 for the switches' options
constexpr int kLabelWidth = frame::kMenuItemWidth;
constexpr int kSortMarkColumn = 19;  // position of the check mark in a Sort label
constexpr char kSortMark = '\xFB';   // the check mark, code page 437

struct ArchiverRow {
  std::string extension;  // ".zip" ...; empty when the type is disabled
  std::string_view program;
  std::string_view extractor;                    // the Linux program whose presence enables the type
  std::array<std::string_view, kSlots> options;  // "" is an empty slot; " " an item without option
};

struct ArchiverTable {
  std::array<ArchiverRow, frame::kArchiveTypes.size()> rows;
  std::string exeExtension = ".exe";
  // Menu texts. Labels are 21 characters (code page 437): the Sort labels
  // carry the check mark, the third List item is rewritten per type.
  std::array<std::string, frame::kMenus.size()> titles;
  std::array<std::array<std::string, frame::kMenuItems>, frame::kMenus.size()> labels;
  std::array<std::array<std::string, frame::kMenuItems>, frame::kMenus.size()> descriptions;
};

// The table, constant but for detection, the Sort mark and the List texts.
extern ArchiverTable archiverTable;

// Back to the built-in contents (every type enabled, mark on By Name).
void resetArchiverTable();
// Disables every type whose extractor is not found along PATH.
void detectArchivers();

// Lookups; kExe has a row only for its extension. `slot` 0 .. kSlots - 1.
std::string_view optionSlot(frame::ArchiveType type, std::size_t slot);
std::string_view optionSlot(frame::ArchiveType type, frame::Item item);
std::string_view programName(frame::ArchiveType type);
std::string_view extension(frame::ArchiveType type);  // empty for a disabled type
bool typeEnabled(frame::ArchiveType type);
// The enabled type whose extension is `dotted` (".zip", ignoring case); kExe
// for ".exe" only with `acceptProgram`; none when no type has it.
std::optional<frame::ArchiveType> typeOfExtension(std::string_view dotted, bool acceptProgram);
// The same for the extension of the last part of `path` (after its last
// "."; a leading "." is part of the name); none without one.
std::optional<frame::ArchiveType> typeOfName(std::string_view path, bool acceptProgram);
// Non-empty slots of the menu's items for the type.
int itemCount(frame::ArchiveType type, frame::Menu menu);
// The item a menu shows at `place` (0 for its top row) for the type: its
// items with a non-empty slot, in slot order. The design's items fill their
// slots from the first; Test, the List menu's last slot, follows the List
// items the type has, with no row between.
frame::Item shownItem(frame::ArchiveType type, frame::Menu menu, int place);
std::string_view menuTitle(frame::Menu menu);
// Column of the title's leading blank on the menu bar: 1, 10, 15, 21, 29, 37, 43, 48, 54.

std::string_view itemLabel(frame::Item item);
std::string_view itemDescription(frame::Item item);

// Moves the Sort check mark to `order` (0..3).
void setSortMark(int order);
// The third List item's texts for an archive type: "w/paths" for the ARC
// family, "w/details" for ZIP; other types leave them.
void setListTexts(frame::ArchiveType type);

}  // namespace lists
