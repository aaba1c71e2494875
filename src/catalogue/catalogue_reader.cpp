#include "catalogue/catalogue_reader.h"

#include "catalogue/arc_reader.h"
#include "catalogue/arj_reader.h"
#include "catalogue/lzh_reader.h"
#include "catalogue/zip_reader.h"
#include "catalogue/zoo_reader.h"

namespace catalogue {

Catalogue readByType(ByteSource& source, ArchiveType type, bool selfExtracting, MemberSink* sink) {
  switch (type) {
    case ArchiveType::kZip: return readZip(source, sink);
    case ArchiveType::kLzh: return readLzh(source, selfExtracting, sink);
    case ArchiveType::kArc:
    case ArchiveType::kPak:
    case ArchiveType::kSdn: return readArc(source, selfExtracting, sink);
    case ArchiveType::kZoo: return readZoo(source, selfExtracting, sink);
    case ArchiveType::kArj: return readArj(source, selfExtracting, sink);
    case ArchiveType::kExe: break;
  }
  return Catalogue{};
}

TypedCatalogue readCatalogueFrom(ByteSource& source, ArchiveType type, bool selfExtracting,
                                 const std::function<void(int)>& onIoError, MemberSink* sink) {
  TypedCatalogue result;
  // The types below the one asked for (ARJ for kExe), as a self-extracting
  // program tries them: each one before it in the archiver table, in turn.
  const ArchiveType first = type == ArchiveType::kExe ? ArchiveType::kArj : type;
  bool arcFamilyTried = false;
  for (std::size_t row = frame::rowOf(first) + 1; row-- > 0;) {
    const ArchiveType t = frame::kArchiveTypes[row];
    const bool arcFamily = frame::isArcFamily(t);
    // The three ARC-family types share one reader: a second try would read
    // the same bytes the same way.
    if (!(arcFamily && arcFamilyTried)) {
      Catalogue c = readByType(source, t, selfExtracting, sink);
      if (c.status == ReadStatus::kOk) {
        result.type = t;
        result.catalogue = std::move(c);
        return result;
      }
      if (sink != nullptr) sink->drop();
      if (c.status == ReadStatus::kIoError && onIoError) onIoError(c.errorNumber);
      arcFamilyTried = arcFamilyTried || arcFamily;
    }
    if (!selfExtracting) break;
  }
  return result;
}

}  // namespace catalogue
