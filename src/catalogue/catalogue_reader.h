#pragma once
// Choosing the catalogue reader by archive type, and the order in which a
// self-extracting program is tried.
#include <functional>
#include <optional>

#include "catalogue/byte_source.h"
#include "catalogue/member.h"
#include "frame/archive_type.h"

namespace catalogue {

using frame::ArchiveType;

// The reader of one type (not kExe).
// With a sink, the members go to it as they are read.
Catalogue readByType(ByteSource& source, ArchiveType type, bool selfExtracting, MemberSink* sink = nullptr);

struct TypedCatalogue {
  std::optional<ArchiveType> type;  // the type whose reader succeeded; none when none did
  Catalogue catalogue;
};

// Reads with the reader of `type` (ARJ for kExe). For a self-extracting
// program every lower type is then tried in turn (ARJ, ZOO, SDN, PAK, ARC,
// LZH, ZIP) until one reads it. `onIoError` hears each failed read's errno;
// the next reader is still tried. With a sink, the members go to it as they
// are read, and a reader that fails after handing some over makes it drop them.
TypedCatalogue readCatalogueFrom(ByteSource& source, ArchiveType type, bool selfExtracting,
                                 const std::function<void(int)>& onIoError, MemberSink* sink = nullptr);

}  // namespace catalogue
