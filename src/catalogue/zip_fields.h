#pragma once
// What the central and the local headers of a ZIP archive share: their
// signatures, the methods' names and the extra fields that change what a
// member is listed as (PKWARE APPNOTE.TXT 4.5, and Info-ZIP's extra field
// list for the fields of other writers).
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/member.h"
#include "catalogue/name_text.h"

namespace catalogue {

// The general-purpose flag of a name (and comment) in UTF-8.
inline constexpr std::uint16_t kZipUtf8Flag = 0x0800;
// The 32-bit size (or offset) that defers to the ZIP64 field.
inline constexpr std::uint32_t kZipWideField = 0xFFFFFFFFu;

// The four bytes "PK" `third` `fourth` at `at` in `b`.
bool hasZipSignature(Bytes b, std::size_t at, std::uint8_t third, std::uint8_t fourth) noexcept;

// The listers' name of compression method `method` ("deflated", "method 97").
std::string zipMethodName(std::uint16_t method);

// Fills the fields of `mem` that the local and the central headers share,
// from `fields`, which starts at their "version needed to extract" (offset
// 4 of a local header, 6 of a central one): the method, the DOS date and
// time, the 32-bit sizes, encryption; the Unix time is reset. Returns the
// general-purpose flags.
std::uint16_t readZipCommonFields(Bytes fields, Member& mem);

// What the extra fields of a header say beyond sizes and times. One record
// serves every header: its text keeps its room.
struct ZipExtraFacts {
  std::string unicodePath;               // the last valid Unicode path field's text
  int unicodeFields = 0;                 // valid Unicode path fields
  bool unicodeDisagree = false;          // two of them differ, or one is not UTF-8
  std::optional<std::uint16_t> asiMode;  // the mode of an ASi Unix field, as unzip finds it
};

// Reads the extra fields `extra` of the header of `mem`, whose sizes and DOS
// date and time the header's fixed fields have already set, into `mem` and
// `facts` (cleared first):
// - a ZIP64 field (0x0001) holds, in this order, the original and the packed
//   size, each only when the header's 32-bit field is 0xFFFFFFFF;
// - the modification time comes from an extended timestamp (0x5455), else
//   from an Info-ZIP (0x5855) or PKWARE (0x000d) Unix field, the last of
//   them, else from an NTFS field (0x000a): unzip's order for the first
//   three (it reads no NTFS times on Unix);
// - Info-ZIP's UTF-8 path fields (0x7075), valid while their CRC-32 matches
//   `storedName` (the header's name bytes);
// - the mode of an ASi Unix field (0x756e), which unzip reads from the
//   first such field and only while no VMS field (0x000c) comes before it.
// A field that does not fit in `extra` ends the walk.
void readZipExtraFields(Bytes extra, Bytes storedName, Member& mem, ZipExtraFacts& facts);

// Fills the shown names of `mem` (and its unicodePath mark) from
// `unicodePath` where that is valid UTF-8, else from its stored name read as
// `charset` (setShownNames).
void setZipShownNames(Member& mem, const std::string& unicodePath, NameCharset charset, bool dosSeparators);

}  // namespace catalogue
