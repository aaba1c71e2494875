#include "lists/archiver_table.h"

#include "frame/programs.h"
#include "frame/text.h"
#include "host/api/path_parts.h"

namespace lists {

// Must stay above kInitialised: objects in one source file are initialised in order of definition,
// and the reset that fills the table needs its strings to be constructed already.
ArchiverTable archiverTable;

namespace {

using Options = std::array<std::string_view, kSlots>;

// clang-format off
constexpr Options kZipOptions = {
    "-e", "-o", "-n", "-f",
    "-a -whs -ex", "-u -whs -ex", "-f -whs -ex", "",
    "-m -whs -ex", "-mu -whs -ex", "-mf -whs -ex", "",
    "-d", "", "", "",
    "-z", "-c", "", "",
    "-v", "-vc", "-vt", " ",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", "-rp", "-s", "!"};
constexpr Options kLzhOptions = {
    "e /a /c /p", "e /a /c /p /m", "e /a /p /m", "",
    "a /a /p", "u /a /p", "", "",
    "m /a /c /p", "m /a /p", "", "",
    "d /a /p", "", "", "",
    " ", "", "", "",
    "l /x", "", "", " ",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", "/r /x", "", ""};
constexpr Options kArcOptions = {
    "e /wp", "e /wa", "e /wo", "e /wo /d",
    "a /wa", "u", "f", "",
    "m /wa", "u /m", "f /m", "",
    "d", "", "", "",
    "h", "r", "", "",
    "l", "l /r", "l /path", " ",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", "/i /path", "/g=", ""};
constexpr Options kZooOptions = {
    "xS", "xSO", "", "",
    "ahP", "aunhP", "auhP", "",
    "ahMP", "aunhMP", "auhMP", "",
    "DP", "", "", "",
    "cA", "c", "", "",
    "l/d", "v/cd", "", " ",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", " ", "", ""};
constexpr Options kArjOptions = {
    "e /a /p", "e /a /p /y", "e /a /u /p /y", "e /a /f /p /y",
    "a /a /c /jm", "u /a /jm", "f /a /jm", "",
    "m /a /c /jm", "m /a /u /jm", "m /a /f /jm", "",
    "d /p", "", "", "",
    "c /z", "c /jz", "", "",
    "l", "v", "", " ",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", " /r", " /g", ""};
// clang-format on

constexpr std::string_view kListDetailsLabel = " Archive w/details   ";
constexpr std::string_view kListPathsLabel = " Archive w/paths     ";
constexpr std::string_view kListDetailsText = "List contents of archive with technical details";
constexpr std::string_view kListPathsText = "List contents of archive with paths";

// Pads to the full label width, which also guarantees that position 19 exists for setSortMark() to
// write to. " By Name" has 8 characters and gets 13 blanks.
std::string sortLabel(std::string_view word) {
  std::string label(word);
  label.resize(kLabelWidth, ' ');
  return label;
}

// The table's row of a type; nullptr for kExe.
const ArchiverRow* tableRow(frame::ArchiveType type) {
  const std::size_t row = frame::rowOf(type);
  return row < archiverTable.rows.size() ? &archiverTable.rows[row] : nullptr;
}

std::size_t menuIndex(frame::Menu menu) { return static_cast<std::size_t>(frame::numberOf(menu)); }

// An item's entry in one of the tables of menu texts.
template <typename Texts>
auto& itemEntry(Texts& texts, frame::Item item) {
  return texts[menuIndex(frame::menuOf(item))][static_cast<std::size_t>(frame::placeOf(item))];
}

}  // namespace

void resetArchiverTable() {
  ArchiverTable& t = archiverTable;
  using frame::ArchiveType, frame::rowOf;
  t.rows[rowOf(ArchiveType::kZip)] = {".zip", "pkzip", "unzip", kZipOptions};
  t.rows[rowOf(ArchiveType::kLzh)] = {".lzh", "lha", "7zz", kLzhOptions};
  t.rows[rowOf(ArchiveType::kArc)] = {".arc", "pak", "arc", kArcOptions};
  t.rows[rowOf(ArchiveType::kPak)] = {".pak", "pak", "unar", kArcOptions};
  t.rows[rowOf(ArchiveType::kSdn)] = {".sdn", "pak", "arc", kArcOptions};
  t.rows[rowOf(ArchiveType::kZoo)] = {".zoo", "zoo", "unar", kZooOptions};
  t.rows[rowOf(ArchiveType::kArj)] = {".arj", "arj", "arj", kArjOptions};
  t.exeExtension = ".exe";
  t.titles = {" Extract ", " Add ", " Move ", " Delete ", " Remark ", " List ", " SFX ", " Sort ", " File "};
  t.labels = {{
      {" Check Overwrite ... ", " Overwrite ...       ", " Update ...          ", " Freshen ...         "},
      {" Overwrite ...       ", " Update ...          ", " Freshen ...         ", ""},
      {" Overwrite ...       ", " Update ...          ", " Freshen ...         ", ""},
      {" Delete ...          ", "", "", ""},
      {" Archive             ", " Archived files ...  ", "", ""},
      {" Archive             ", " Archive w/remarks   ", std::string(kListDetailsLabel), " Test ...            "},
      {" Create SFX file ... ", "", "", ""},
      {sortLabel(" By Name"), sortLabel(" By Extension"), sortLabel(" By Length"), sortLabel(" By Date")},
      {" Copy Files ...      ", " Move Files ...      ", " Delete Files ...    ", " Search ...          "},
  }};
  t.descriptions = {{
      {"Extract files from archive and check overwriting", "Extract files from archive and overwrite",
       "Extract files from archive if new or more recent", "Extract files from archive if more recent"},
      {"Add files to archive and overwrite", "Add files to archive if new or more recent",
       "Add files to archive if more recent", ""},
      {"Move files to archive and overwrite", "Move files to archive if new or more recent",
       "Move files to archive if more recent", ""},
      {"Delete files from archive", "", "", ""},
      {"Add or edit remark to archive", "Add or edit remarks to archived files", "", ""},
      {"List contents of archive", "List contents of archive with remarks", std::string(kListDetailsText),
       "Test the integrity of the archive's members"},
      {"Create a self extract file from an archive file", "", "", ""},
      {"Set filter to name and sort activated window", "Set filter to extension and sort activated window",
       "Set filter to size and sort activated window", "Set filter to date and sort activated window"},
      {"Copy directory files", "Move directory files", "Delete directory files", "Search for files on current drive"},
  }};
  setSortMark(0);
}

namespace {
// The table holds its built-in contents from the start.
const bool kInitialised = (resetArchiverTable(), true);
}  // namespace

void detectArchivers() {
  (void)kInitialised;
  // Only the extension is cleared, so rows keep their index and programName() still answers for a
  // disabled type. Rows can share an extractor: without arc, types 2 and 4 both go. Nothing is
  // enabled here, so a program found later needs resetArchiverTable() first.
  for (ArchiverRow& row : archiverTable.rows) {
    if (!frame::findProgram(row.extractor)) row.extension.clear();
  }
}

std::string_view optionSlot(frame::ArchiveType type, std::size_t slot) {
  const ArchiverRow* row = tableRow(type);
  return row != nullptr && slot < kSlots ? row->options[slot] : std::string_view();
}

std::string_view optionSlot(frame::ArchiveType type, frame::Item item) {
  return optionSlot(type, static_cast<std::size_t>(frame::slotOf(item)));
}

std::string_view programName(frame::ArchiveType type) {
  const ArchiverRow* row = tableRow(type);
  return row != nullptr ? row->program : std::string_view();
}

std::string_view extension(frame::ArchiveType type) {
  if (type == frame::ArchiveType::kExe) return archiverTable.exeExtension;
  const ArchiverRow* row = tableRow(type);
  return row != nullptr ? std::string_view(row->extension) : std::string_view();
}

std::optional<frame::ArchiveType> typeOfExtension(std::string_view dotted, bool acceptProgram) {
  auto known = [dotted](frame::ArchiveType type) {
    const std::string_view ending = extension(type);  // empty for a disabled type
    return !ending.empty() && frame::sameIgnoringCase(ending, dotted);
  };
  for (const frame::ArchiveType type : frame::kArchiveTypes)
    if (known(type)) return type;
  if (acceptProgram && known(frame::ArchiveType::kExe)) return frame::ArchiveType::kExe;
  return std::nullopt;
}

std::optional<frame::ArchiveType> typeOfName(std::string_view path, bool acceptProgram) {
  const std::string_view name = host::nameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return typeOfExtension(name.substr(dot), acceptProgram);
}

bool typeEnabled(frame::ArchiveType type) { return !extension(type).empty(); }

int itemCount(frame::ArchiveType type, frame::Menu menu) {
  int count = 0;
  for (int place = 0; place < frame::kMenuItems; ++place)
    count += optionSlot(type, frame::itemAt(menu, place)).empty() ? 0 : 1;
  return count;
}

frame::Item shownItem(frame::ArchiveType type, frame::Menu menu, int place) {
  int shown = -1;
  for (int slot = 0; slot < frame::kMenuItems; ++slot) {
    const frame::Item item = frame::itemAt(menu, slot);
    if (!optionSlot(type, item).empty() && ++shown == place) return item;
  }
  return frame::itemAt(menu, place);
}

std::string_view menuTitle(frame::Menu menu) { return archiverTable.titles[menuIndex(menu)]; }

std::string_view itemLabel(frame::Item item) { return itemEntry(archiverTable.labels, item); }

std::string_view itemDescription(frame::Item item) { return itemEntry(archiverTable.descriptions, item); }

void setSortMark(int order) {
  auto& sortLabels = archiverTable.labels[menuIndex(frame::Menu::kSort)];
  for (std::size_t i = 0; i < sortLabels.size(); ++i) {
    sortLabels[i][kSortMarkColumn] = static_cast<int>(i) == order ? kSortMark : ' ';
  }
}

void setListTexts(frame::ArchiveType type) {
  auto& label = itemEntry(archiverTable.labels, frame::Item::kListDetails);
  auto& text = itemEntry(archiverTable.descriptions, frame::Item::kListDetails);
  if (frame::isArcFamily(type)) {
    label = kListPathsLabel;
    text = kListPathsText;
  } else if (type == frame::ArchiveType::kZip) {
    label = kListDetailsLabel;
    text = kListDetailsText;
  }
}

}  // namespace lists
