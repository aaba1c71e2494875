#pragma once
// Choosing the catalogue reader by archive type, and the order in which a
// self-extracting program is tried.
#include <functional>

#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Archive types: the rows of the archiver table; kExe is only ever asked for.
namespace archive_type {
constexpr int kZip = 0, kLzh = 1, kArc = 2, kPak = 3, kSdn = 4, kZoo = 5, kArj = 6, kExe = 7;
}  // namespace archive_type

// The reader of one type (0..6).
// With a sink, the members go to it as they are read.
Catalogue readByType(ByteSource& source, int type, bool selfExtracting, MemberSink* sink = nullptr);

struct TypedCatalogue {
  int type = -1;  // the type whose reader succeeded; -1 when none did
  Catalogue catalogue;
};

// Reads with the reader of `type` (ARJ for kExe). For a self-extracting
// program every lower type is then tried in turn (ARJ, ZOO, SDN, PAK, ARC,
// LZH, ZIP) until one reads it. `onIoError` hears each failed read's errno;
// the next reader is still tried. With a sink, the members go to it as they
// are read, and a reader that fails after handing some over makes it drop them.
TypedCatalogue readCatalogueFrom(ByteSource& source, int type, bool selfExtracting,
                                 const std::function<void(int)>& onIoError, MemberSink* sink = nullptr);

}  // namespace catalogue
