#pragma once
// ZIP catalogue: the end-of-central-directory record (ZIP64 included), then
// the central directory (PKWARE APPNOTE.TXT sections 4.3.12 to 4.3.16); the
// local headers where those are missing or damaged.
#include "catalogue/byte_source.h"
#include "catalogue/member.h"
#include "catalogue/zip_central.h"

namespace catalogue {

// Reads the central directory of a ZIP archive, or of a program with a ZIP
// archive appended (the end record is found from the end of the file, and
// offsets written before the program was prepended are corrected). A file
// that starts with a local header but whose end record or directory is
// missing or damaged is listed from its local headers, marked damaged. A
// sink that takes stretches gets a long directory so, in stretches of at
// least `leastStretch` bytes.
Catalogue readZip(ByteSource& source, MemberSink* sink = nullptr, std::uint64_t leastStretch = kLeastCentralStretch);

}  // namespace catalogue
