/*
 * Picks a reader by type number and, for a self-extracting program, steps down through the numbers
 * until one returns kOk. Members may reach the sink before a reader fails, so each failure drops
 * them before the next try or the return. The tries share one ByteSource, so a read-ahead set by
 * one reader stays in force for the next.
 */
#include "catalogue/catalogue_reader.h"

#include "catalogue/arc_reader.h"
#include "catalogue/arj_reader.h"
#include "catalogue/lzh_reader.h"
#include "catalogue/zip_reader.h"
#include "catalogue/zoo_reader.h"

namespace catalogue {

Catalogue readByType(ByteSource& source, int type, bool selfExtracting, MemberSink* sink) {
  switch (type) {
    case archive_type::kZip: return readZip(source, sink);
    case archive_type::kLzh: return readLzh(source, selfExtracting, sink);
    case archive_type::kArc:
    case archive_type::kPak:
    case archive_type::kSdn: return readArc(source, selfExtracting, sink);
    case archive_type::kZoo: return readZoo(source, selfExtracting, sink);
    case archive_type::kArj: return readArj(source, selfExtracting, sink);
    default: return Catalogue{};
  }
}

TypedCatalogue readCatalogueFrom(ByteSource& source, int type, bool selfExtracting,
                                 const std::function<void(int)>& onIoError, MemberSink* sink) {
  TypedCatalogue result;
  int t = type == archive_type::kExe ? archive_type::kArj : type;
  bool arcFamilyTried = false;
  for (;;) {
    const bool arcFamily = t == archive_type::kArc || t == archive_type::kPak || t == archive_type::kSdn;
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
      // From kExe the readers run for 6, 5 and 4; 3 and 2 are then skipped, and 1 and 0 follow.
      arcFamilyTried = arcFamilyTried || arcFamily;
    }
    // An ordinary archive gets one try; type 0 ends the walk.
    if (!selfExtracting || t <= 0) return result;
    --t;
  }
}

}  // namespace catalogue
