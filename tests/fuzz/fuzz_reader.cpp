// One libFuzzer entry point, compiled once per reader: the input is an
// archive, read in memory and as a file. Every member record must stay
// within the input, and both reads must agree.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalogue/arc_reader.h"
#include "catalogue/arj_reader.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/lzh_reader.h"
#include "catalogue/name_text.h"
#include "catalogue/zip_reader.h"
#include "catalogue/zoo_reader.h"

namespace {

// Counts what a reader streams; drop() forgets.
struct CountingSink : catalogue::MemberSink {
  std::size_t held = 0;
  void put(const catalogue::Member& m) override {
    if (m.name.size() > m.path.size()) std::abort();
    ++held;
  }
  void drop() override { held = 0; }
};

#if defined(QUELBY_FUZZ_READER_zip)
// Collects what a ZIP directory's reader hands over in stretches, on three
// threads however short the directory: the members of each stretch, which
// must look at every member of a name beyond ASCII before it puts any, in
// the same order.
struct StretchSink : catalogue::MemberSink {
  struct Part : catalogue::MemberStretch {
    std::vector<std::string> looked, puts;
    bool wantsLook(std::string_view storedName) const override { return catalogue::mayBeInCodePage(storedName); }
    void look(const catalogue::Member& m) override { looked.push_back(m.storedName); }
    void put(const catalogue::Member& m) override { puts.push_back(m.storedName); }
  };
  std::vector<std::string> held;
  void put(const catalogue::Member& m) override { held.push_back(m.storedName); }
  void drop() override { held.clear(); }
  unsigned threads(std::size_t) override { return 3; }
  std::unique_ptr<catalogue::MemberStretch> stretch() override { return std::make_unique<Part>(); }
  void join(std::span<const std::unique_ptr<catalogue::MemberStretch>> stretches) override {
    for (const auto& s : stretches) {
      const Part& part = static_cast<const Part&>(*s);
      std::vector<std::string> looking;
      for (const std::string& name : part.puts)
        if (catalogue::mayBeInCodePage(name)) looking.push_back(name);
      if (looking != part.looked) std::abort();
      held.insert(held.end(), part.puts.begin(), part.puts.end());
    }
  }
};

// A directory read in stretches of a few bytes gives the members read in turn.
void readStretched(const std::uint8_t* data, std::size_t size) {
  catalogue::ByteSource collecting(std::span<const std::uint8_t>(data, size));
  const catalogue::Catalogue collected = catalogue::readZip(collecting);
  catalogue::ByteSource source(std::span<const std::uint8_t>(data, size));
  StretchSink sink;
  constexpr std::uint64_t kTinyStretch = 64;
  const catalogue::Catalogue streamed = catalogue::readZip(source, &sink, kTinyStretch);
  if (streamed.status != collected.status || streamed.count != collected.count) std::abort();
  if (streamed.status != catalogue::ReadStatus::kOk) return;
  if (sink.held.size() != collected.members.size()) std::abort();
  for (std::size_t i = 0; i < sink.held.size(); ++i)
    if (sink.held[i] != collected.members[i].storedName) std::abort();
}
#endif

// Every member takes at least this many bytes of the input: a ZIP member a
// local header's 30 (a central header's 46), elsewhere a header of its own.
#if defined(QUELBY_FUZZ_READER_zip)
constexpr std::size_t kMemberBytes = 30;
#else
constexpr std::size_t kMemberBytes = 1;
#endif

void check(const catalogue::Catalogue& c, std::size_t inputSize) {
  for (const catalogue::Member& m : c.members) {
    // The display name is the last part of the display path.
    if (m.name.size() > m.path.size()) std::abort();
  }
  if (c.status != catalogue::ReadStatus::kOk && !c.members.empty()) std::abort();
  // No member list grows past the input's size.
  if (c.count > inputSize / kMemberBytes || c.members.size() != c.count) std::abort();
}

// The input as a file: the readers' buffered path (pread into a buffer that
// later reads refill and grow), where a view kept across a read goes stale.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("input", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  ~InputFile() { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Runs `read` on the input in memory and as a file: both must list the same members,
// judged alike.
template <typename Read>
void readBoth(const std::uint8_t* data, std::size_t size, Read read) {
  catalogue::ByteSource memory(std::span<const std::uint8_t>(data, size));
  const catalogue::Catalogue a = read(memory);
  check(a, size);
  InputFile file(data, size);
  catalogue::ByteSource buffered(file.fd());
  const catalogue::Catalogue b = read(buffered);
  check(b, size);
  if (a.status != b.status || a.damaged != b.damaged || a.members.size() != b.members.size()) std::abort();
  for (std::size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].storedName != b.members[i].storedName || a.members[i].method != b.members[i].method ||
        a.members[i].packedSize != b.members[i].packedSize || a.members[i].size != b.members[i].size ||
        a.members[i].isSymlink != b.members[i].isSymlink || a.members[i].isSpecial != b.members[i].isSpecial ||
        a.members[i].nameDisputed != b.members[i].nameDisputed)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using catalogue::ByteSource;
#if defined(QUELBY_FUZZ_READER_zip)
  readBoth(data, size, [](ByteSource& s) { return catalogue::readZip(s); });
  readStretched(data, size);
#elif defined(QUELBY_FUZZ_READER_lzh)
  readBoth(data, size, [](ByteSource& s) { return catalogue::readLzh(s, false); });
  readBoth(data, size, [](ByteSource& s) { return catalogue::readLzh(s, true); });
#elif defined(QUELBY_FUZZ_READER_arc)
  readBoth(data, size, [](ByteSource& s) { return catalogue::readArc(s, false); });
  readBoth(data, size, [](ByteSource& s) { return catalogue::readArc(s, true); });
#elif defined(QUELBY_FUZZ_READER_zoo)
  readBoth(data, size, [](ByteSource& s) { return catalogue::readZoo(s, false); });
#elif defined(QUELBY_FUZZ_READER_arj)
  readBoth(data, size, [](ByteSource& s) { return catalogue::readArj(s, false); });
  readBoth(data, size, [](ByteSource& s) { return catalogue::readArj(s, true); });
#elif defined(QUELBY_FUZZ_READER_sfx)
  catalogue::ByteSource source(std::span<const std::uint8_t>(data, size));
  const auto collected = catalogue::readCatalogueFrom(source, frame::ArchiveType::kExe, true, nullptr);
  check(collected.catalogue, size);
  // Streaming gives the same members as collecting.
  CountingSink sink;
  const auto streamed = catalogue::readCatalogueFrom(source, frame::ArchiveType::kExe, true, nullptr, &sink);
  if (streamed.type != collected.type || sink.held != collected.catalogue.members.size()) std::abort();
#endif
  return 0;
}
