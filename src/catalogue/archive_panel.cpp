#include "catalogue/archive_panel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "catalogue/archive_page.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member_time.h"
#include "catalogue/name_text.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/memory.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "host/api/open_file.h"
#include "lists/archiver_table.h"
#include "lists/panel_reload.h"

namespace catalogue {

namespace {

constexpr int kPanel = frame::window::kArchivePanel;
constexpr std::size_t kCapacityStep = 409;  // the original allocation step; growth doubles past it

// Which option switches the archive selection dialog offers for a type:
// -1 hides a switch; a hidden switch shown again starts off.
void setSwitchAvailability(ArchiveType type) {
  frame::ShellState& s = frame::state;
  // No Linux archiver has an authenticity stamp.
  s.optAuthenticity = -1;
  // LZH and ZOO have no passwords; the ARC family's tool takes one only on
  // its command line, where any local user could read it.
  if (type == ArchiveType::kLzh || type == ArchiveType::kZoo || frame::isArcFamily(type)) {
    s.optPassword = -1;
  } else if (s.optPassword == -1) {
    s.optPassword = 0;
  }
}

}  // namespace

bool isSelfExtractingName(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = base.substr(dot + 1);
  if (ext.size() != 3) return false;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  return lower(ext[0]) == 'e' && lower(ext[1]) == 'x' && lower(ext[2]) == 'e';
}

void ensureArchiveCapacity(std::vector<lists::PanelEntry>& entries, std::size_t index) {
  if (index < entries.capacity()) return;
  try {
    entries.reserve(std::max(kCapacityStep, std::max(index + 1, entries.capacity() * 2)));
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  } catch (const std::length_error&) {
    frame::fatalError("Allocation error");
  }
  frame::adviseHugePages(entries.data() + entries.size(),
                         (entries.capacity() - entries.size()) * sizeof(lists::PanelEntry));
}

void addArchiveEntry(lists::FileList& list, const Member& member, host::LocalClock& clock) {
  const std::int64_t mtime = epochOf(member, clock);
  lists::PanelEntry& e = list.addMember(member.storedName, member.path, member.inCodePage, member.packedSize, mtime);
  if (member.inCodePage && member.dosSeparators) e.flags |= lists::PanelEntry::kDosSeparators;
  if (!member.unixTime) {
    e.flags |= lists::PanelEntry::kDosTime;
    e.dosDate = member.dosDate;
    e.dosTime = member.dosTime;
  }
  list.lengthTotal += e.length;
}

namespace {

// Panel entries made in place as the catalogue streams by.
class EntrySink : public MemberSink {
 public:
  EntrySink(lists::FileList& list, frame::PageEvidence& evidence) : list_(list), evidence_(evidence) {}
  void put(const Member& member) override {
    ensureArchiveCapacity(list_.entries, list_.entries.size());
    addArchiveEntry(list_, member, clock_);
    noteName(evidence_, member);
  }
  void drop() override {
    list_.entries.clear();
    list_.texts.clear();
    list_.lengthTotal = 0;
    evidence_ = frame::PageEvidence{};
  }
  void expect(std::size_t count, std::size_t nameBytes) override {
    // The hint comes from the file: a damaged one must not make the list
    // ask for more than a large real archive needs (past it, the list grows).
    constexpr std::size_t kLargestHint = 1u << 20;
    count = std::min(count, kLargestHint);
    if (count > 0) ensureArchiveCapacity(list_.entries, count - 1);
    list_.texts.expect(nameBytes);
  }

 private:
  lists::FileList& list_;
  frame::PageEvidence& evidence_;
  host::LocalClock clock_;
};

}  // namespace

CatalogueRead readCatalogue(ByteSource& source, ArchiveType type, bool selfExtracting, lists::FileList& list) {
  list.entries.clear();
  list.texts.clear();
  list.lengthTotal = 0;
  CatalogueRead result;
  EntrySink sink(list, result.evidence);
  TypedCatalogue read = readCatalogueFrom(
      source, type, selfExtracting, [](int errorNumber) { frame::showSystemError(errorNumber); }, &sink);
  if (!read.type) {
    sink.drop();
    return result;
  }
  frame::state.archiveType = *read.type;
  result.count = list.count();
  result.damaged = read.catalogue.damaged;
  return result;
}

std::string damagedArchiveText(int count) {
  return "Damaged archive: " + std::to_string(count) + (count == 1 ? " member found" : " members found");
}

namespace {

// What a load found: the members' entries, or the status text an empty
// panel shows.
struct Found {
  int count = -1;  // members; 0 with a status text; -1 when no reader recognised the file
  bool damaged = false;
  std::uint64_t size = 0;  // of the archive's file
  frame::PageEvidence evidence;
  std::string_view status;
  lists::FileList members;  // untagged, with the total of the packed sizes
};

// Reads the archive `name` names, as type `type`: a missing file is a new
// archive (or, for a self-extracting program, a message), a directory is
// unrecognised. Nullopt when the user has been told of a failure that
// refuses the name.
std::optional<Found> findMembers(const std::string& name, ArchiveType type, bool selfExtracting, bool interactive) {
  Found found;
  if (name.empty()) return found;
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      frame::showSystemError(errno);
      return std::nullopt;
    }
    if (selfExtracting) {
      frame::showMessage(kSfxMissingText);
      if (interactive) return std::nullopt;
    } else {
      found.status = lists::kArchiveNewText;
      frame::state.archiveType = type;
      found.count = 0;
    }
    return found;
  }
  if (S_ISDIR(st.st_mode)) return found;
  const int fd = host::openForReading(name);
  if (fd < 0) {
    frame::showSystemError(errno);
    return std::nullopt;
  }
  {
    ByteSource source(fd);
    CatalogueRead read = readCatalogue(source, type, selfExtracting, found.members);
    found.count = read.count;
    found.damaged = read.damaged;
    found.evidence = std::move(read.evidence);
    found.size = static_cast<std::uint64_t>(st.st_size);
  }
  if (close(fd) != 0) {
    frame::showSystemError(errno);
    return std::nullopt;
  }
  if (found.count == 0) found.status = lists::kArchiveEmptyText;
  return found;
}

// Puts what was found into the panel's list: fresh entries, none tagged,
// with the total the readers summed; or the status text.
void showFound(lists::FileList& list, Found&& found) {
  if (found.count == 0) {
    list.clear(found.status);
    return;
  }
  list = std::move(found.members);
}

// Sets the page the archive's names are read in, and reads them in it: on
// a reload of the same archive the page in force (a choice follows the
// archive to its new size), else the one chosen for the archive, else the guess.
void readInArchivePage(const std::string& name, Found& found, ArchiveType type, bool sameArchive) {
  frame::ShellState& s = frame::state;
  if (sameArchive) {
    if (s.archiveCodePageChosen && found.count > 0 &&
        frame::rememberedCodePage(name, found.size) != s.archiveCodePage &&
        !frame::rememberCodePage(name, found.size, s.archiveCodePage))
      frame::showSystemError(errno);
  } else {
    const ArchivePage page = pageOfArchive(name, found.size, found.evidence, type);
    s.archiveCodePage = page.page;
    s.archiveCodePageChosen = page.chosen;
  }
  if (s.archiveCodePage != host::CodePage::kCp437 && found.count > 0) readEntriesInPage(found.members, s.archiveCodePage);
}

}  // namespace

namespace {

// The damage the panel last reported: a reload that finds the same (every
// command reloads the panel) says nothing again; a selection always says it.
struct ReportedDamage {
  std::string name;
  int count = -1;
};
ReportedDamage reportedDamage;

// Says that `name` was read only up to its damage, unless that very damage
// was already said and the user did not ask for the archive again.
void reportDamage(const std::string& name, int count, bool interactive) {
  if (!interactive && reportedDamage.name == name && reportedDamage.count == count) return;
  reportedDamage = {name, count};
  frame::showMessage(damagedArchiveText(count));
}

}  // namespace

int loadArchivePanel(const std::string& name, ArchiveType type, bool interactive) {
  lists::FileList& list = lists::archiveList;
  const bool selfExtracting = isSelfExtractingName(name);
  lists::PanelReload reload(kPanel, !interactive);

  std::optional<Found> found = findMembers(name, type, selfExtracting, interactive);
  if (!found) return -1;
  if (found->count < 0) {
    if (interactive) {
      frame::showMessage(kUnrecognizedText);
      return -1;
    }
    frame::state.archiveName.clear();
    found->count = 0;
    found->status = lists::kNoArchiveText;
  }
  // A self-extracting program takes the type its catalogue was read as.
  const ArchiveType effectiveType = type == ArchiveType::kExe ? frame::state.archiveType : type;
  readInArchivePage(name, *found, effectiveType, !interactive && name == frame::state.archiveName);
  const bool damaged = found->damaged;
  const int count = found->count;
  showFound(list, std::move(*found));

  setSwitchAvailability(effectiveType);
  lists::setListTexts(effectiveType);
  reload.settle();
  if (damaged)
    reportDamage(name, count, interactive);
  else
    reportedDamage = {};
  return 0;
}

}  // namespace catalogue
