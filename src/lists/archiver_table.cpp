#include "lists/archiver_table.h"

#include "frame/programs.h"
#include "frame/text.h"

namespace lists {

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
    "-v", "-vc", "-vt", "",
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
    "l /x", "", "", "",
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
    "l", "l /r", "l /path", "",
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
    "l/d", "v/cd", "", "",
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
    "l", "v", "", "",
    " ", "", "", "",
    " ", " ", " ", " ",
    "Copy", "Copy", "Delete", " ",
    " ", " /r", " /g", ""};
// clang-format on

constexpr std::array<int, kMenus> kTitleColumns = {1, 10, 15, 21, 29, 37, 43, 48, 54};

constexpr std::string_view kListDetailsLabel = " Archive w/details   ";
constexpr std::string_view kListPathsLabel = " Archive w/paths     ";
constexpr std::string_view kListDetailsText = "List contents of archive with technical details";
constexpr std::string_view kListPathsText = "List contents of archive with paths";

std::string sortLabel(std::string_view word) {
  std::string label(word);
  label.resize(kLabelWidth, ' ');
  return label;
}

bool validType(int type) { return type >= 0 && type < kArchiveTypes; }
bool validItem(int menu, int item) { return menu >= 0 && menu < kMenus && item >= 0 && item < kMenuItems; }

}  // namespace

void resetArchiverTable() {
  ArchiverTable& t = archiverTable;
  t.rows[0] = {".zip", "pkzip", "unzip", kZipOptions};
  t.rows[1] = {".lzh", "lha", "7zz", kLzhOptions};
  t.rows[2] = {".arc", "pak", "arc", kArcOptions};
  t.rows[3] = {".pak", "pak", "unar", kArcOptions};
  t.rows[4] = {".sdn", "pak", "arc", kArcOptions};
  t.rows[5] = {".zoo", "zoo", "unar", kZooOptions};
  t.rows[6] = {".arj", "arj", "arj", kArjOptions};
  t.exeExtension = ".exe";
  t.titles = {" Extract ", " Add ", " Move ", " Delete ", " Remark ", " List ", " SFX ", " Sort ", " File "};
  t.labels = {{
      {" Check Overwrite ... ", " Overwrite ...       ", " Update ...          ", " Freshen ...         "},
      {" Overwrite ...       ", " Update ...          ", " Freshen ...         ", ""},
      {" Overwrite ...       ", " Update ...          ", " Freshen ...         ", ""},
      {" Delete ...          ", "", "", ""},
      {" Archive             ", " Archived files ...  ", "", ""},
      {" Archive             ", " Archive w/remarks   ", std::string(kListDetailsLabel), ""},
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
      {"List contents of archive", "List contents of archive with remarks", std::string(kListDetailsText), ""},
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
  for (ArchiverRow& row : archiverTable.rows) {
    if (!frame::findProgram(row.extractor)) row.extension.clear();
  }
}

std::string_view optionSlot(int type, int slot) {
  if (!validType(type) || slot < 0 || slot >= kSlots) return {};
  return archiverTable.rows[static_cast<std::size_t>(type)].options[static_cast<std::size_t>(slot)];
}

std::string_view programName(int type) {
  return validType(type) ? archiverTable.rows[static_cast<std::size_t>(type)].program : std::string_view();
}

std::string_view extension(int type) {
  if (type == kExeType) return archiverTable.exeExtension;
  return validType(type) ? std::string_view(archiverTable.rows[static_cast<std::size_t>(type)].extension)
                         : std::string_view();
}

bool typeEnabled(int type) { return !extension(type).empty(); }

int typeOfExtension(std::string_view dotted, bool acceptProgram) {
  const int lastType = acceptProgram ? kExeType : kArchiveTypes - 1;
  for (int type = 0; type <= lastType; ++type) {
    const std::string_view known = extension(type);  // empty for a disabled type
    if (!known.empty() && frame::sameIgnoringCase(known, dotted)) return type;
  }
  return -1;
}

int itemCount(int type, int menu) {
  if (!validType(type) || menu < 0 || menu >= kMenus) return 0;
  int count = 0;
  for (int i = 0; i < kMenuItems; ++i) count += optionSlot(type, 4 * menu + i).empty() ? 0 : 1;
  return count;
}

std::string_view menuTitle(int menu) {
  return menu >= 0 && menu < kMenus ? std::string_view(archiverTable.titles[static_cast<std::size_t>(menu)])
                                    : std::string_view();
}

int titleColumn(int menu) { return menu >= 0 && menu < kMenus ? kTitleColumns[static_cast<std::size_t>(menu)] : 0; }

std::string_view itemLabel(int menu, int item) {
  if (!validItem(menu, item)) return {};
  return archiverTable.labels[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item)];
}

std::string_view itemDescription(int menu, int item) {
  if (!validItem(menu, item)) return {};
  return archiverTable.descriptions[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item)];
}

void setSortMark(int order) {
  auto& sortLabels = archiverTable.labels[menu::kSort];
  for (std::size_t i = 0; i < sortLabels.size(); ++i) {
    sortLabels[i][kSortMarkColumn] = static_cast<int>(i) == order ? static_cast<char>(0xFB) : ' ';
  }
}

void setListTexts(int type) {
  auto& label = archiverTable.labels[menu::kList][2];
  auto& text = archiverTable.descriptions[menu::kList][2];
  if (type >= 2 && type <= 4) {
    label = kListPathsLabel;
    text = kListPathsText;
  } else if (type == 0) {
    label = kListDetailsLabel;
    text = kListDetailsText;
  }
}

}  // namespace lists
