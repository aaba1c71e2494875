#pragma once
// ZOO catalogue: the linked chain of directory entries.
#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Follows the entry chain from the archive header. Deleted entries are
// passed over; a chain that loops or points outside the file ends the walk
// (outside: the archive is marked damaged, as it is when a member's data
// runs past the end of the file).
// A ZOO file without listed members, and any self-extracting program, is
// not recognised.
Catalogue readZoo(ByteSource& source, bool selfExtracting, MemberSink* sink = nullptr);

}  // namespace catalogue
