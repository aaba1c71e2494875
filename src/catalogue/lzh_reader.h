#pragma once
// LZH catalogue: the chain of member headers of levels 0, 1, 2 and 3.
#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Reads the member headers from the start of the file or, for a
// self-extracting program, from the offset its DOS loader records at 268, else
// from the first valid header found by a scan. An LZH file without members
// is not recognised (its first header fails the method test).
Catalogue readLzh(ByteSource& source, bool selfExtracting, MemberSink* sink = nullptr);

}  // namespace catalogue
