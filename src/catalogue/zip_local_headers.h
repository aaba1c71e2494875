#pragma once
// A ZIP archive read from its local headers, front to back (PKWARE
// APPNOTE.TXT 4.3.7 to 4.3.9): what is left of an archive whose end record
// or central directory is missing or damaged, as a download cut short leaves it.
#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

// Lists the members whose local headers follow one another from the start
// of the file (after a split archive's marker), the sizes of those written
// with a data descriptor taken from it. The walk ends at the first place
// that holds no whole local header, or where a member's data runs past the
// end of the file. Each member takes at least a local header's 30 bytes, so
// no list grows past the file's size; every byte is read at most a few
// times. kNotFormat when no member was found, else kOk and damaged.
Catalogue readZipLocalHeaders(ByteSource& source, MemberSink* sink = nullptr);

}  // namespace catalogue
