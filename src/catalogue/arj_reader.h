#pragma once
// ARJ catalogue: the main header, then the local file headers up to the
// end-of-archive header (a header of size 0).
#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Reads from the start of the file or, for a self-extracting program, from
// 14848 plus the signed byte at offset 2 (the DOS loader's rule), else from
// the first main header with a valid CRC that a scan finds. A file whose
// main header is damaged (its CRC) is not ARJ; an archive with no members
// is empty. Members written on a Unix host carry a Unix time. A file that
// ends inside a header or a member's data keeps the members before it,
// marked damaged.
Catalogue readArj(ByteSource& source, bool selfExtracting, MemberSink* sink = nullptr);

}  // namespace catalogue
