#include "catalogue/archive_panel.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "catalogue/catalogue_reader.h"
#include "catalogue/member_time.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_reload.h"

namespace catalogue {

namespace {

constexpr int kPanel = frame::window::kArchivePanel;
constexpr std::size_t kCapacityStep = 409;  // the original allocation step; growth doubles past it

bool isArcFamily(int type) {
  return type == archive_type::kArc || type == archive_type::kPak || type == archive_type::kSdn;
}

// Which option switches the archive selection dialog offers for a type:
// -1 hides a switch; a hidden switch shown again starts off.
void setSwitchAvailability(int type) {
  frame::ShellState& s = frame::state;
  // No Linux archiver has an authenticity stamp.
  s.optAuthenticity = -1;
  // LZH and ZOO have no passwords; the ARC family's tool takes one only on
  // its command line, where any local user could read it.
  if (type == archive_type::kLzh || type == archive_type::kZoo || isArcFamily(type)) {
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

namespace {

// A large list is filled from start to end at once: its memory is offered
// to the kernel for huge pages, one fault for each 2 MB instead of one for
// each 4 KB page. Only a hint; a refusal changes nothing.
void adviseHugePages(void* start, std::size_t bytes) {
  constexpr std::size_t kWorthIt = 1u << 20;
  if (bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void ensureArchiveCapacity(std::vector<lists::PanelEntry>& entries, std::size_t index) {
  if (index < entries.capacity()) return;
  try {
    entries.reserve(std::max(kCapacityStep, std::max(index + 1, entries.capacity() * 2)));
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  } catch (const std::length_error&) {
    frame::fatalError("Allocation error");
  }
  adviseHugePages(entries.data() + entries.size(), (entries.capacity() - entries.size()) * sizeof(lists::PanelEntry));
}

namespace {

// Fills `e` from a member (whose names it takes).
void fillEntry(lists::PanelEntry& e, Member&& member, lists::LocalClock& clock) {
  e.length = member.packedSize;
  const MemberStamp stamp = stampOf(member, clock);
  e.mtime = stamp.epoch;
  const lists::DateTime& when = stamp.shown;
  // Printable ASCII shows as itself; anything else goes through the screen's mapping.
  bool plain = true;
  for (char c : member.name) plain = plain && c >= 0x20 && c < 0x7F;
  e.line = lists::formatPanelLine(plain ? member.name : lists::shownName(member.name), e.length, when);
  e.name = std::move(member.name);
  e.memberPath = std::move(member.storedName);
}

// Panel entries made in place as the catalogue streams by.
class EntrySink : public MemberSink {
 public:
  explicit EntrySink(std::vector<lists::PanelEntry>& entries) : entries_(entries) {}
  void put(Member&& member) override {
    ensureArchiveCapacity(entries_, entries_.size());
    fillEntry(entries_.emplace_back(), std::move(member), clock_);
    total_ += entries_.back().length;
  }
  void drop() override {
    entries_.clear();
    total_ = 0;
  }
  void expect(std::size_t count) override {
    // The hint comes from the file: a damaged one must not make the list
    // ask for more than a large real archive needs (past it, the list grows).
    constexpr std::size_t kLargestHint = 1u << 20;
    count = std::min(count, kLargestHint);
    if (count > 0) ensureArchiveCapacity(entries_, count - 1);
  }
  std::uint64_t total() const { return total_; }

 private:
  std::vector<lists::PanelEntry>& entries_;
  lists::LocalClock clock_;
  std::uint64_t total_ = 0;
};

}  // namespace

int readCatalogue(ByteSource& source, int type, bool selfExtracting, std::vector<lists::PanelEntry>& entries,
                  std::uint64_t* packedTotal) {
  entries.clear();
  EntrySink sink(entries);
  TypedCatalogue read = readCatalogueFrom(
      source, type, selfExtracting, [](int errorNumber) { frame::showSystemError(errorNumber); }, &sink);
  if (packedTotal != nullptr) *packedTotal = read.type < 0 ? 0 : sink.total();
  if (read.type < 0) {
    entries.clear();
    return -1;
  }
  frame::state.archiveType = read.type;
  return static_cast<int>(entries.size());
}

namespace {

// What a load found: the members' entries, or the status text an empty
// panel shows.
struct Found {
  int count = -1;  // members; 0 with a status text; -1 when no reader recognised the file
  std::string_view status;
  std::vector<lists::PanelEntry> entries;
  std::uint64_t packedTotal = 0;
};

// Reads the archive `name` names, as type `type`: a missing file is a new
// archive (or, for a self-extracting program, a message), a directory is
// unrecognised. Nullopt when the user has been told of a failure that
// refuses the name.
std::optional<Found> findMembers(const std::string& name, int type, bool selfExtracting, bool interactive) {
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
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    frame::showSystemError(errno);
    return std::nullopt;
  }
  {
    ByteSource source(fd);
    found.count = readCatalogue(source, type, selfExtracting, found.entries, &found.packedTotal);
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
  list.entries = std::move(found.entries);
  list.placeholder = lists::PanelLine();
  list.tagCount = 0;
  list.lengthTotal = found.packedTotal;
}

}  // namespace

int loadArchivePanel(const std::string& name, int type, bool interactive) {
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
    found = Found{0, lists::kNoArchiveText, {}, 0};
  }
  showFound(list, std::move(*found));

  // A self-extracting program takes the type its catalogue was read as.
  const int effectiveType = type == archive_type::kExe ? frame::state.archiveType : type;
  setSwitchAvailability(effectiveType);
  lists::setListTexts(effectiveType);
  reload.settle();
  return 0;
}

}  // namespace catalogue
