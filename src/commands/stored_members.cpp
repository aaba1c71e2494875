#include "commands/stored_members.h"

#include <unistd.h>

#include <cerrno>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member_time.h"
#include "catalogue/name_text.h"
#include "commands/adapter_support.h"
#include "host/api/open_file.h"
#include "lists/archiver_table.h"

namespace commands {

namespace {

class StoredSink : public catalogue::MemberSink {
 public:
  StoredSink(std::vector<StoredMember>& out, host::CodePage page) : out_(out), page_(page) {}
  void put(const catalogue::Member& m) override {
    out_.push_back({m.storedName, m.size, catalogue::epochOf(m, clock_), m.isDirectory, m.isSymlink, m.path, m.zipHost,
                    m.unicodePath, m.isSpecial, m.nameDisputed});
    if (!m.inCodePage) return;
    StoredMember& s = out_.back();
    if (page_ != host::CodePage::kCp437)
      s.shownPath = catalogue::pagedDisplayPath(m.storedName, page_, m.dosSeparators);
    // A Unix host's name keeps its bytes, unless the archive is read in a
    // page (guessed or chosen) that says they are that page's letters.
    s.inCodePage = !m.hostBytes || page_ != host::CodePage::kCp437;
    s.dosSeparators = m.dosSeparators;
  }
  void drop() override { out_.clear(); }
  void expect(std::size_t count, std::size_t) override { out_.reserve(std::min<std::size_t>(count, 1u << 20)); }

 private:
  std::vector<StoredMember>& out_;
  host::CodePage page_;
  host::LocalClock clock_;
};

// Keeps nothing: a reader only asked whether it knows the bytes.
class NoSink : public catalogue::MemberSink {
 public:
  void put(const catalogue::Member&) override {}
  void drop() override {}
};

}  // namespace

std::optional<std::vector<StoredMember>> readStoredMembers(const std::string& archive, ArchiveType type,
                                                           host::CodePage page, bool* damaged) {
  std::vector<StoredMember> members;
  if (damaged != nullptr) *damaged = false;
  const int fd = host::openForReading(archive);
  if (fd < 0) {
    if (errno == ENOENT) return members;
    return std::nullopt;
  }
  catalogue::ByteSource source(fd);
  StoredSink sink(members, page);
  const bool selfExtracting = type == ArchiveType::kExe || catalogue::isSelfExtractingName(archive);
  const catalogue::TypedCatalogue read = catalogue::readCatalogueFrom(
      source, type, selfExtracting, [](int) {}, &sink);
  ::close(fd);
  if (!read.type || read.catalogue.status != catalogue::ReadStatus::kOk) return std::nullopt;
  if (damaged != nullptr) *damaged = read.catalogue.damaged;
  return members;
}

std::optional<ArchiveType> archiveTypeOf(const std::string& path) {
  const std::optional<ArchiveType> named = lists::typeOfName(path, true);
  if (named && *named != ArchiveType::kExe) return named;
  const int fd = host::openForReading(path);
  if (fd < 0) return std::nullopt;
  catalogue::ByteSource source(fd);
  std::optional<ArchiveType> found;
  if (named) {  // a self-extracting program: the type its catalogue is read as
    NoSink sink;
    const auto ignoreIoError = [](int) {};
    found = catalogue::readCatalogueFrom(source, ArchiveType::kExe, true, ignoreIoError, &sink).type;
    ::close(fd);
    return found;
  }
  for (const ArchiveType t :
       {ArchiveType::kArj, ArchiveType::kZoo, ArchiveType::kArc, ArchiveType::kLzh, ArchiveType::kZip}) {
    NoSink sink;
    if (lists::typeEnabled(t) && catalogue::readByType(source, t, false, &sink).status == catalogue::ReadStatus::kOk) {
      found = t;
      break;
    }
  }
  ::close(fd);
  return found;
}

}  // namespace commands
