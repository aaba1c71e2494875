// One libFuzzer entry point, compiled once per reader: the input is an
// archive file in memory. Every member record must stay within the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "catalogue/arc_reader.h"
#include "catalogue/arj_reader.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/lzh_reader.h"
#include "catalogue/zip_reader.h"
#include "catalogue/zoo_reader.h"

namespace {

// Counts what a reader streams; drop() forgets.
struct CountingSink : catalogue::MemberSink {
  std::size_t held = 0;
  void put(catalogue::Member&& m) override {
    if (m.name.size() > m.path.size()) std::abort();
    ++held;
  }
  void drop() override { held = 0; }
};

void check(const catalogue::Catalogue& c) {
  for (const catalogue::Member& m : c.members) {
    // The display name is the last part of the display path.
    if (m.name.size() > m.path.size()) std::abort();
  }
  if (c.status != catalogue::ReadStatus::kOk && !c.members.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  catalogue::ByteSource source(std::span<const std::uint8_t>(data, size));
#if defined(QUELBY_FUZZ_READER_zip)
  check(catalogue::readZip(source));
#elif defined(QUELBY_FUZZ_READER_lzh)
  check(catalogue::readLzh(source, false));
  check(catalogue::readLzh(source, true));
#elif defined(QUELBY_FUZZ_READER_arc)
  check(catalogue::readArc(source, false));
  check(catalogue::readArc(source, true));
#elif defined(QUELBY_FUZZ_READER_zoo)
  check(catalogue::readZoo(source, false));
#elif defined(QUELBY_FUZZ_READER_arj)
  check(catalogue::readArj(source, false));
  check(catalogue::readArj(source, true));
#elif defined(QUELBY_FUZZ_READER_sfx)
  const auto collected = catalogue::readCatalogueFrom(source, catalogue::archive_type::kExe, true, nullptr);
  check(collected.catalogue);
  // Streaming gives the same members as collecting.
  CountingSink sink;
  const auto streamed = catalogue::readCatalogueFrom(source, catalogue::archive_type::kExe, true, nullptr, &sink);
  if (streamed.type != collected.type || sink.held != collected.catalogue.members.size()) std::abort();
#endif
  return 0;
}
