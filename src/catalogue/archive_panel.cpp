#include "catalogue/archive_panel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "catalogue/archive_page.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member_time.h"
#include "catalogue/name_text.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "host/api/open_file.h"
#include "host/api/path_parts.h"
#include "lists/archiver_table.h"
#include "lists/name_order.h"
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
  const std::string_view base = host::nameOf(name);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return frame::sameIgnoringCase(base.substr(dot + 1), "exe");
}

void ensureArchiveCapacity(std::vector<lists::PanelEntry>& entries, std::size_t index) {
  if (index < entries.capacity()) return;
  lists::reserveEntries(entries, std::max(kCapacityStep, std::max(index + 1, entries.capacity() * 2)));
}

namespace {

// Makes `e` the entry of `member` that addArchiveEntry adds, its names kept in `texts`.
void makeArchiveEntry(lists::PanelEntry& e, lists::TextStore& texts, const Member& member, host::LocalClock& clock,
                      host::CodePage page) {
  const std::int64_t mtime = epochOf(member, clock);
  const bool paged = member.inCodePage && page != host::CodePage::kCp437;
  e.setMember(texts, member.storedName,
              paged ? pagedDisplayPath(member.storedName, page, member.dosSeparators) : member.path, member.inCodePage,
              member.packedSize, mtime);
  if (member.inCodePage && member.dosSeparators) e.flags |= lists::PanelEntry::kDosSeparators;
  if (!member.unixTime) {
    e.flags |= lists::PanelEntry::kDosTime;
    e.dosDate = member.dosDate;
    e.dosTime = member.dosTime;
  }
}

}  // namespace

void addArchiveEntry(lists::FileList& list, const Member& member, host::LocalClock& clock, host::CodePage page) {
  lists::PanelEntry& e = list.entries.emplace_back();
  makeArchiveEntry(e, list.texts, member, clock, page);
  list.lengthTotal += e.length;
}

namespace {

// The entries of one stretch of a long catalogue, made on its own thread in
// their slots of the list, their names kept in a store of its own until the
// stretches join. What it looks at is the evidence its names give for the
// archive's page, as the one stream notes it.
class EntryStretch : public MemberStretch {
 public:
  explicit EntryStretch(bool guessing) : guessing_(guessing) {}
  bool wantsLook(std::string_view storedName) const override {
    return guessing_ && looked_ < frame::PageEvidence::kSampleBytes && mayBeInCodePage(storedName);
  }
  void look(const Member& member) override {
    if (!member.inCodePage) return;
    names_.push_back({member.storedName, member.origin});
    looked_ += member.storedName.size();
  }
  void put(const Member& member) override {
    makeArchiveEntry(*next_, texts_, member, clock_, page_);
    lengthTotal_ += next_->length;
    ++next_;
  }
  // Adds the evidence of its names to that of the stretches before it.
  void addEvidence(frame::PageEvidence& evidence) const {
    for (const Name& name : names_) evidence.add(name.bytes, name.origin);
  }
  // Its entries are those from `first` on, names in a code page read in `page`.
  void start(lists::PanelEntry* first, host::CodePage page) {
    next_ = first;
    page_ = page;
  }
  // Puts its names and lengths into the list its entries are in.
  void joinInto(lists::FileList& list) {
    list.texts.take(std::move(texts_));
    list.lengthTotal += lengthTotal_;
  }

 private:
  struct Name {
    std::string bytes;
    frame::NameOrigin origin;
  };
  bool guessing_;
  std::vector<Name> names_;
  std::size_t looked_ = 0;
  lists::PanelEntry* next_ = nullptr;
  host::CodePage page_ = host::CodePage::kCp437;
  lists::TextStore texts_;
  host::LocalClock clock_;
  std::uint64_t lengthTotal_ = 0;
};

// Panel entries made in place as the catalogue streams by, names in a code
// page read in the page known, else in the guess, made as soon as the
// evidence is complete (the entries before it are read again then).
class EntrySink : public MemberSink {
 public:
  EntrySink(lists::FileList& list, CatalogueRead& read, ArchiveType type, std::optional<host::CodePage> known,
            unsigned threads)
      : list_(list), read_(read), type_(type), page_(known), known_(known), threads_(threads) {}
  void put(const Member& member) override {
    if (!page_ && read_.evidence.full()) decide();
    ensureArchiveCapacity(list_.entries, list_.entries.size());
    addArchiveEntry(list_, member, clock_, page_.value_or(host::CodePage::kCp437));
    if (!page_) noteName(read_.evidence, member);
  }
  void drop() override {
    list_.entries.clear();
    list_.texts.clear();
    list_.lengthTotal = 0;
    read_.evidence = frame::PageEvidence{};
    page_ = known_;
    decidedAt_ = 0;
  }
  // The page of the names, decided now if not before; the entries read
  // before it in code page 437 are read in it.
  host::CodePage finish() {
    if (!page_) decide();
    if (*page_ != host::CodePage::kCp437) readEntriesInPage(list_, *page_, decidedAt_);
    return *page_;
  }
  void expect(std::size_t count, std::size_t nameBytes) override {
    // The hint comes from the file: a damaged one must not make the list
    // ask for more than a large real archive needs (past it, the list grows).
    constexpr std::size_t kLargestHint = 1u << 20;
    count = std::min(count, kLargestHint);
    if (count > 0) ensureArchiveCapacity(list_.entries, count - 1);
    list_.texts.expect(nameBytes);
  }
  unsigned threads(std::size_t count) override {
    if (threads_ == 0) threads_ = lists::sortThreads(count);
    return threads_;
  }
  std::unique_ptr<MemberStretch> stretch() override { return std::make_unique<EntryStretch>(!page_); }
  void place(std::span<const std::unique_ptr<MemberStretch>> stretches, std::span<const std::size_t> counts) override {
    if (!page_) {
      for (const auto& s : stretches) static_cast<const EntryStretch&>(*s).addEvidence(read_.evidence);
      decide();
    }
    std::size_t total = 0;
    for (const std::size_t c : counts) total += c;
    list_.makeEntries(total, threads_);
    lists::PanelEntry* at = list_.entries.data();
    for (std::size_t t = 0; t < stretches.size(); ++t) {
      static_cast<EntryStretch&>(*stretches[t]).start(at, *page_);
      at += counts[t];
    }
  }
  void join(std::span<const std::unique_ptr<MemberStretch>> stretches) override {
    for (const auto& s : stretches) static_cast<EntryStretch&>(*s).joinInto(list_);
  }

 private:
  void decide() {
    page_ = guessArchivePage(read_.evidence, type_);
    decidedAt_ = list_.entries.size();
  }

  lists::FileList& list_;
  CatalogueRead& read_;
  ArchiveType type_;
  std::optional<host::CodePage> page_;
  std::optional<host::CodePage> known_;
  std::size_t decidedAt_ = 0;
  unsigned threads_;  // 0 until asked: what the catalogue's length is worth
  host::LocalClock clock_;
};

}  // namespace

CatalogueRead readCatalogue(ByteSource& source, ArchiveType type, bool selfExtracting, lists::FileList& list,
                            std::optional<host::CodePage> known, unsigned threads) {
  list.entries.clear();
  list.texts.clear();
  list.lengthTotal = 0;
  CatalogueRead result;
  EntrySink sink(list, result, type, known, threads);
  TypedCatalogue read = readCatalogueFrom(
      source, type, selfExtracting, [](int errorNumber) { frame::showSystemError(errorNumber); }, &sink);
  if (!read.type) {
    sink.drop();
    return result;
  }
  frame::state.archiveType = *read.type;
  result.page = sink.finish();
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
  ArchivePage page;        // its names are read in
  std::string_view status;
  lists::FileList members;  // untagged, with the total of the packed sizes
};

// Reads the archive `name` names, as type `type`: a missing file is a new
// archive (or, for a self-extracting program, a message), a directory is
// unrecognised. Nullopt when the user has been told of a failure that
// refuses the name. Its names are read in `known` (the page in force of an
// archive read again), else in the page chosen for it, else in the guess.
std::optional<Found> findMembers(const std::string& name, ArchiveType type, bool selfExtracting, bool interactive,
                                 std::optional<host::CodePage> known) {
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
  found.size = static_cast<std::uint64_t>(st.st_size);
  if (!known) {
    if (const auto chosen = frame::rememberedCodePage(name, found.size)) {
      known = chosen;
      found.page.chosen = true;
    }
  }
  {
    ByteSource source(fd);
    const CatalogueRead read = readCatalogue(source, type, selfExtracting, found.members, known);
    found.count = read.count;
    found.damaged = read.damaged;
    found.page.page = read.page;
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

// Sets the page the archive's names were read in: on a reload of the same
// archive the page in force stays, and a choice follows the archive to
// its new size.
void keepArchivePage(const std::string& name, const Found& found, bool sameArchive) {
  frame::ShellState& s = frame::state;
  if (!sameArchive) {
    s.archiveCodePage = found.page.page;
    s.archiveCodePageChosen = found.page.chosen;
  } else if (s.archiveCodePageChosen && found.count > 0 &&
             frame::rememberedCodePage(name, found.size) != s.archiveCodePage &&
             !frame::rememberCodePage(name, found.size, s.archiveCodePage)) {
    frame::showSystemError(errno);
  }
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

  const bool sameArchive = !interactive && !name.empty() && name == frame::state.archiveName;
  std::optional<Found> found = findMembers(name, type, selfExtracting, interactive,
                                           sameArchive ? std::optional(frame::state.archiveCodePage) : std::nullopt);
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
  keepArchivePage(name, *found, sameArchive);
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
