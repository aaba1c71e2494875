#pragma once
// Helpers of the catalogue tests: reading a file through each reader, and
// the members' times as text.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "catalogue/byte_source.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/member.h"

namespace catalogue_test {

// Reads `path` with the reader of `type` (or the self-extractor chain).
inline catalogue::TypedCatalogue readPath(const std::string& path, int type, bool selfExtracting) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  catalogue::ByteSource source(fd);
  catalogue::TypedCatalogue c = catalogue::readCatalogueFrom(source, type, selfExtracting, nullptr);
  close(fd);
  return c;
}

// "YYYYMMDD.hhmmss" in local time, the form of zipinfo's -T.
inline std::string stamp(const catalogue::Member& m) {
  const catalogue::MemberTime t = catalogue::memberTime(m);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d.%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace catalogue_test
