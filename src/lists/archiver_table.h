#pragma once
// The archiver table: per archive type its extension, program name and 40
// option slots, and the menu texts. Slot 4m + i serves item i of menu m.
// The slots decide which menu items exist for each type; their strings are
// the original option words and are never run (the command adapters turn a
// chosen item into the Linux tools' own command lines).
#include <array>
#include <string>
#include <string_view>

namespace lists {

constexpr int kArchiveTypes = 7;  // 0 zip .. 6 arj; 7 (".exe") has no row
constexpr int kExeType = 7;
constexpr int kSlots = 40;
constexpr int kMenus = 9;
constexpr int kMenuItems = 4;
constexpr int kLabelWidth = 21;
constexpr int kSortMarkColumn = 19;  // position of the check mark in a Sort label

namespace menu {
constexpr int kExtract = 0, kAdd = 1, kMove = 2, kDelete = 3, kRemark = 4, kList = 5, kSfx = 6, kSort = 7, kFile = 8;
}

struct ArchiverRow {
  std::string extension;  // ".zip" ...; empty when the type is disabled
  std::string_view program;
  std::string_view extractor;                    // the Linux program whose presence enables the type
  std::array<std::string_view, kSlots> options;  // "" is an empty slot; " " an item without option
};

struct ArchiverTable {
  std::array<ArchiverRow, kArchiveTypes> rows;
  std::string exeExtension = ".exe";
  // Menu texts. Labels are 21 characters (code page 437): the Sort labels
  // carry the check mark, the third List item is rewritten per type.
  std::array<std::string, kMenus> titles;
  std::array<std::array<std::string, kMenuItems>, kMenus> labels;
  std::array<std::array<std::string, kMenuItems>, kMenus> descriptions;
};

// The table, constant but for detection, the Sort mark and the List texts.
extern ArchiverTable archiverTable;

// Back to the built-in contents (every type enabled, mark on By Name).
void resetArchiverTable();
// Disables every type whose extractor is not found along PATH.
void detectArchivers();

// Lookups. `type` 0..6 (0..7 for extension); `menu` 0..8; `item` 0..3.
std::string_view optionSlot(int type, int slot);
std::string_view programName(int type);
std::string_view extension(int type);  // empty for a disabled type
bool typeEnabled(int type);
// The enabled type whose extension is `dotted` (".zip", ignoring case); 7
// for ".exe" only with `acceptProgram`; -1 when none is.
int typeOfExtension(std::string_view dotted, bool acceptProgram);
// Non-empty slots 4m .. 4m+3 of the type.
int itemCount(int type, int menu);
std::string_view menuTitle(int menu);
// Column of the title's leading blank on the menu bar: 1, 10, 15, 21, 29, 37, 43, 48, 54.
int titleColumn(int menu);
std::string_view itemLabel(int menu, int item);
std::string_view itemDescription(int menu, int item);

// Moves the Sort check mark to `order` (0..3).
void setSortMark(int order);
// The third List item's texts for an archive type: "w/paths" for the ARC
// family (2..4), "w/details" for ZIP (0); other types leave them.
void setListTexts(int type);

}  // namespace lists
