#pragma once
// Helpers of the catalogue tests: reading a file through each reader, and
// the members' times as text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "catalogue/byte_source.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member.h"

namespace catalogue_test {

// Reads `path` with the reader of `type` (or the self-extractor chain).
inline catalogue::TypedCatalogue readPath(const std::string& path, frame::ArchiveType type, bool selfExtracting) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  catalogue::ByteSource source(fd);
  catalogue::TypedCatalogue c = catalogue::readCatalogueFrom(source, type, selfExtracting, nullptr);
  close(fd);
  return c;
}

// Reads `bytes` in memory with `read`, a reader called with the source.
template <typename Reader>
catalogue::Catalogue readMemory(const std::string& bytes, Reader read) {
  catalogue::ByteSource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return read(source);
}

// A reader test's reading of bytes in memory with the reader of its type:
// `readBytes(bytes)`, or `readBytes(bytes, true)` as a self-extracting program.
struct BytesReader {
  frame::ArchiveType type;
  catalogue::Catalogue operator()(const std::string& bytes, bool selfExtracting = false) const {
    return readMemory(bytes, [&](catalogue::ByteSource& s) { return catalogue::readByType(s, type, selfExtracting); });
  }
};

// The display paths of the members, in catalogue order.
inline std::vector<std::string> paths(const catalogue::Catalogue& c) {
  std::vector<std::string> p;
  for (const auto& m : c.members) p.push_back(m.path);
  return p;
}

// One row of a reader's table test: the bytes, the status they read as,
// the members' display paths and whether the catalogue is marked damaged.
struct PathCase {
  const char* what;
  std::string bytes;
  catalogue::ReadStatus status;
  std::vector<std::string> paths;
  bool damaged = false;
};

// Checks each row of `cases` against what `read` makes of its bytes.
template <typename Read>
void expectPaths(std::span<const PathCase> cases, Read read) {
  for (const PathCase& k : cases) {
    const catalogue::Catalogue c = read(k.bytes);
    EXPECT_EQ(c.status, k.status) << k.what;
    EXPECT_EQ(paths(c), k.paths) << k.what;
    EXPECT_EQ(c.damaged, k.damaged) << k.what;
  }
}

// The member's time as the Archive panel shows it, as "YYYYMMDD.hhmmss"
// (the form of zipinfo's -T).
inline std::string stamp(const catalogue::Member& m) {
  lists::FileList list;
  host::LocalClock clock;
  catalogue::addArchiveEntry(list, m, clock);
  const host::DateTime t = list.entries.front().shownTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d.%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace catalogue_test
