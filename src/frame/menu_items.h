#pragma once
// The pull-down menus and their items: the program's whole command
// numbering. An item's number is its option slot in the archiver table's
// rows, 4 × its menu's number + its place in the menu; a menu's number is
// also its window number (ShellState::currentWindow) while it is open.
#include <array>
#include <cstddef>
#include <optional>

namespace frame {

enum class Menu {
  kExtract = 0,
  kAdd = 1,
  kMove = 2,
  kDelete = 3,
  kRemark = 4,
  kList = 5,
  kSfx = 6,
  kSort = 7,
  kFile = 8
};

// The menus in the order of the menu bar.
inline constexpr std::array<Menu, 9> kMenus = {Menu::kExtract, Menu::kAdd, Menu::kMove, Menu::kDelete, Menu::kRemark,
                                               Menu::kList,    Menu::kSfx, Menu::kSort, Menu::kFile};
// The places of a menu: no menu has more items.
inline constexpr int kMenuItems = 4;

enum class Item {
  kExtractCheckOverwrite = 0,
  kExtractOverwrite = 1,
  kExtractUpdate = 2,
  kExtractFreshen = 3,
  kAddOverwrite = 4,
  kAddUpdate = 5,
  kAddFreshen = 6,
  kMoveOverwrite = 8,
  kMoveUpdate = 9,
  kMoveFreshen = 10,
  kDelete = 12,
  kRemarkArchive = 16,
  kRemarkFiles = 17,
  kListArchive = 20,
  kListRemarks = 21,
  kListDetails = 22,
  kListTest = 23,
  kSfxCreate = 24,
  kSortByName = 28,
  kSortByExtension = 29,
  kSortByLength = 30,
  kSortByDate = 31,
  kFileCopy = 32,
  kFileMove = 33,
  kFileDelete = 34,
  kFileSearch = 35,
};

// The letter that opens each menu with Alt: its title's first letter, O for
// Sort (S is SFX's), in the order of kMenus.
inline constexpr std::array<char, 9> kMenuLetters = {'E', 'A', 'M', 'D', 'R', 'L', 'S', 'O', 'F'};
// The menu whose letter `c` is, in either case; none for any other character.
constexpr std::optional<Menu> menuOfLetter(char32_t c) {
  if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  for (std::size_t i = 0; i < kMenus.size(); ++i)
    if (c == static_cast<char32_t>(kMenuLetters[i])) return kMenus[i];
  return std::nullopt;
}

// The menu's number: its place on the menu bar, 0 .. 8.
constexpr int numberOf(Menu menu) { return static_cast<int>(menu); }
// The item's option slot in the archiver table's rows.
constexpr int slotOf(Item item) { return static_cast<int>(item); }
// The item at `place` (0 .. 3, the bar's row from the top) of `menu`.
constexpr Item itemAt(Menu menu, int place) { return static_cast<Item>(numberOf(menu) * kMenuItems + place); }

constexpr Menu menuOf(Item item) { return kMenus[static_cast<std::size_t>(slotOf(item) / kMenuItems)]; }
// The item's place in its menu, 0 for the first.
constexpr int placeOf(Item item) { return slotOf(item) % kMenuItems; }

}  // namespace frame
