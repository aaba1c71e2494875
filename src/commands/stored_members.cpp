#include "commands/stored_members.h"

#include <unistd.h>

#include <cerrno>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member_time.h"
#include "host/api/open_file.h"

namespace commands {

namespace {

class StoredSink : public catalogue::MemberSink {
 public:
  explicit StoredSink(std::vector<StoredMember>& out) : out_(out) {}
  void put(const catalogue::Member& m) override {
    out_.push_back({m.storedName, m.size, catalogue::epochOf(m, clock_), m.isDirectory, m.isSymlink, m.path, m.zipHost,
                    m.unicodePath});
  }
  void drop() override { out_.clear(); }
  void expect(std::size_t count, std::size_t) override { out_.reserve(std::min<std::size_t>(count, 1u << 20)); }

 private:
  std::vector<StoredMember>& out_;
  host::LocalClock clock_;
};

}  // namespace

std::optional<std::vector<StoredMember>> readStoredMembers(const std::string& archive, ArchiveType type,
                                                           bool* damaged) {
  std::vector<StoredMember> members;
  if (damaged != nullptr) *damaged = false;
  const int fd = host::openForReading(archive);
  if (fd < 0) {
    if (errno == ENOENT) return members;
    return std::nullopt;
  }
  catalogue::ByteSource source(fd);
  StoredSink sink(members);
  const bool selfExtracting = type == ArchiveType::kExe || catalogue::isSelfExtractingName(archive);
  const catalogue::TypedCatalogue read = catalogue::readCatalogueFrom(
      source, type, selfExtracting, [](int) {}, &sink);
  ::close(fd);
  if (!read.type || read.catalogue.status != catalogue::ReadStatus::kOk) return std::nullopt;
  if (damaged != nullptr) *damaged = read.catalogue.damaged;
  return members;
}

}  // namespace commands
