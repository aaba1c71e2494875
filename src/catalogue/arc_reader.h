#pragma once
// ARC, PAK and SDN catalogue: the chain of member headers introduced by
// 0x1A, then PAK's extension records after the end-of-archive header.
#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Reads the member chain from the start of the file or, for a
// self-extracting program, from offset 6867 (the DOS loader's size), else from
// the first valid header a scan finds. Directory paths come from PAK's
// type-2 extension records. An archive holding only the end-of-archive
// header is empty. A file that ends inside a header or a member's data
// keeps the members before it, marked damaged.
Catalogue readArc(ByteSource& source, bool selfExtracting, MemberSink* sink = nullptr);

}  // namespace catalogue
