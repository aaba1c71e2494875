#include "catalogue/zip_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catalogue/name_text.h"
#include "catalogue/zip_central.h"
#include "catalogue/zip_fields.h"
#include "catalogue/zip_local_headers.h"

namespace catalogue {

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kReadChunk = kEndRecordSize + kMaxComment;

struct Directory {
  std::uint64_t count = 0;   // entries the end record announces
  std::uint64_t size = 0;    // central directory size
  std::uint64_t offset = 0;  // central directory offset as written
  std::uint64_t end = 0;     // where the central directory ends in this file
};

enum class Found { kYes, kNo, kIoError };

// Reads the ZIP64 end record that the locator before the end record at
// `recordPos` points to, when there is one, over the 32-bit fields of `dir`.
Found readZip64Record(ByteSource& source, std::uint64_t recordPos, Directory& dir) {
  if (recordPos < kZip64LocatorSize) return Found::kNo;
  const std::uint64_t locPos = recordPos - kZip64LocatorSize;
  auto loc = source.view(locPos, kZip64LocatorSize);
  if (!loc) return Found::kIoError;
  if (loc->size() < kZip64LocatorSize || !hasZipSignature(*loc, 0, 6, 7)) return Found::kNo;
  const std::uint64_t stated = le64(*loc, 8);
  // A program prepended after the archive was written moves the record;
  // the record normally sits right before its locator.
  const std::uint64_t candidates[2] = {stated, locPos >= kZip64EndSize ? locPos - kZip64EndSize : stated};
  for (std::uint64_t pos : candidates) {
    auto rec = source.view(pos, kZip64EndSize);
    if (!rec) return Found::kIoError;
    if (rec->size() == kZip64EndSize && hasZipSignature(*rec, 0, 6, 6) && pos < locPos) {
      dir.count = le64(*rec, 32);
      dir.size = le64(*rec, 40);
      dir.offset = le64(*rec, 48);
      dir.end = pos;
      return Found::kYes;
    }
  }
  return Found::kNo;
}

// Fills `dir` from the end record at `at` in `tail` (which starts at file
// offset `tailStart`); kNo when the record cannot be the real one.
Found readEndRecord(ByteSource& source, Bytes tail, std::uint64_t tailStart, std::size_t at, Directory& dir) {
  dir.count = le16(tail, at + 8);
  dir.size = le32(tail, at + 12);
  dir.offset = le32(tail, at + 16);
  dir.end = tailStart + at;
  if (readZip64Record(source, tailStart + at, dir) == Found::kIoError) return Found::kIoError;
  return dir.size <= dir.end ? Found::kYes : Found::kNo;
}

// The end record sits before a comment of at most 65 535 bytes: that whole
// tail is read once and scanned backwards for the last record that holds.
Found findEndRecord(ByteSource& source, Directory& dir) {
  const std::uint64_t fileSize = source.size();
  if (fileSize < kEndRecordSize) return Found::kNo;
  const std::uint64_t tailLength = std::min<std::uint64_t>(fileSize, kEndRecordSize + kMaxComment);
  const std::uint64_t tailStart = fileSize - tailLength;
  std::vector<std::uint8_t> tail;
  {
    source.setReadAhead(0);
    auto v = source.view(tailStart, static_cast<std::size_t>(tailLength));
    if (!v) return Found::kIoError;
    tail.assign(v->begin(), v->end());  // later reads move the source's buffer
  }
  if (tail.size() < kEndRecordSize) return Found::kNo;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (tail[at] != 'P' || !hasZipSignature(Bytes(tail), at, 5, 6)) continue;
    const Found f = readEndRecord(source, Bytes(tail), tailStart, at, dir);
    if (f != Found::kNo) return f;
  }
  return Found::kNo;
}

// Where the central directory really starts: as written, or, when a
// program was put in front without adjusting the offsets, right before its
// end. kNo with `start` unset when neither place holds a header.
Found directoryStart(ByteSource& source, const Directory& dir, std::uint64_t& start) {
  start = dir.offset;
  if (dir.size == 0 && dir.count == 0) return Found::kYes;
  auto head = source.view(dir.offset, 4);
  if (!head) return Found::kIoError;
  if (head->size() == 4 && hasZipSignature(*head, 0, 1, 2) && dir.offset < dir.end) return Found::kYes;
  const std::uint64_t actualStart = dir.end - dir.size;
  auto alt = source.view(actualStart, 4);
  if (!alt) return Found::kIoError;
  if (alt->size() < 4 || !hasZipSignature(*alt, 0, 1, 2)) return Found::kNo;
  start = actualStart;
  return Found::kYes;
}

// Host systems of the "version made by" field (ZIP application note 4.4.2).
namespace zip_host {
constexpr std::uint8_t kFat = 0, kVms = 2, kUnix = 3, kAtariSt = 5, kHpfs = 6, kNtfs = 11, kVfat = 14, kBeos = 16,
                       kAtheos = 30;
}

constexpr std::uint32_t kFileTypeMask = 0170000, kSymlinkType = 0120000;
constexpr std::uint32_t kDosReadOnly = 0x01, kDosDirectory = 0x10;
bool linkMode(std::uint32_t mode) { return (mode & kFileTypeMask) == kSymlinkType; }

// The system of a host number, for the code page guess: FAT and HPFS
// names came from DOS and OS/2 (their own pages), NTFS ones from Windows.
frame::NameOrigin originOf(std::uint8_t host) {
  switch (host) {
    case zip_host::kFat:
    case zip_host::kVfat:
    case zip_host::kHpfs: return frame::NameOrigin::kDos;
    case zip_host::kNtfs: return frame::NameOrigin::kWindows;
    case zip_host::kUnix: return frame::NameOrigin::kUnix;
    default: return frame::NameOrigin::kUnknown;
  }
}

// Whether unzip or 7zz (as Debian ships them) writes the member as a
// symbolic link. Neither does for a name ending in '/', a directory.
//  unzip: hosts 2 (VMS), 3 (Unix), 5 (Atari ST), 16 (BeOS) and 30 (AtheOS)
//    by the mode in the upper half of the external attributes, or when that
//    is 0 by the mode of an ASi Unix field; host 0 (FAT) by the upper half
//    while its owner bits agree with the DOS attributes (read and write
//    unless read-only, execute for a directory).
//  7zz: hosts 0 (FAT), 3 (Unix) and 11 (NTFS) by the upper half; on FAT and
//    NTFS not with the DOS directory attribute.
bool toolsMakeLink(std::uint8_t host, std::uint32_t external, const std::string& storedName,
                   const ZipExtraFacts& facts) {
  if (!storedName.empty() && storedName.back() == '/') return false;
  const std::uint32_t upper = external >> 16;
  switch (host) {
    case zip_host::kVms:
    case zip_host::kUnix:
    case zip_host::kAtariSt:
    case zip_host::kBeos:
    case zip_host::kAtheos: return linkMode(upper != 0 ? upper : facts.asiMode.value_or(0));
    case zip_host::kFat: {
      const std::uint32_t agreed =
          0400u | ((external & kDosReadOnly) == 0 ? 0200u : 0u) | ((external & kDosDirectory) != 0 ? 0100u : 0u);
      return linkMode(upper) && ((upper & 0700u) == agreed || (external & kDosDirectory) == 0);
    }
    case zip_host::kNtfs: return linkMode(upper) && (external & kDosDirectory) == 0;
    default: return false;
  }
}

// Fills `mem` (every field) from central header `header`. `facts` is
// scratch space.
void readMember(const CentralHeader& header, Member& mem, ZipExtraFacts& facts) {
  const Bytes b = header.bytes;
  const std::size_t n = header.nameLength, m = header.extraLength;
  const std::uint8_t host = b[5];
  const std::uint16_t flags = readZipCommonFields(b.subspan(6), mem);
  const std::uint32_t external = le32(b, 38);
  mem.zipHost = host;
  mem.storedName.assign(header.storedName());
  readZipExtraFields(b.subspan(kZipCentralHeaderSize + n, m), b.subspan(kZipCentralHeaderSize, n), mem, facts);

  const bool dosHost =
      host == zip_host::kFat || host == zip_host::kHpfs || host == zip_host::kNtfs || host == zip_host::kVfat;
  mem.isSymlink = toolsMakeLink(host, external, mem.storedName, facts);
  mem.isSpecial = false;
  // unzip writes the last valid Unicode path field, 7zz the first and only
  // one that is UTF-8.
  mem.nameDisputed = facts.unicodeDisagree;
  const NameCharset charset = (flags & kZipUtf8Flag) != 0 ? NameCharset::kUtf8
                              : dosHost                   ? NameCharset::kCodePage
                                                          : NameCharset::kUnixOrigin;
  mem.origin = originOf(host);
  mem.isDirectory = (n > 0 && (mem.storedName.back() == '/' || (dosHost && mem.storedName.back() == '\\'))) ||
                    (dosHost && (b[38] & kDosDirectory) != 0);
  setZipShownNames(mem, facts.unicodePath, charset, dosHost);
}

// The catalogue as the central directory gives it; kNotFormat when there
// is no end record or its directory is missing or damaged.
Catalogue readCentralDirectory(ByteSource& source, MemberSink* sink, std::uint64_t leastStretch) {
  Catalogue result;
  Directory dir;
  std::uint64_t start = 0;
  Found f = findEndRecord(source, dir);
  if (f == Found::kIoError) return readFailure(source);
  if (f == Found::kNo) return result;
  f = directoryStart(source, dir, start);
  if (f == Found::kIoError) return readFailure(source);
  if (f == Found::kNo) {
    // An end record that announces no members needs no directory.
    if (dir.count == 0) result.status = ReadStatus::kOk;
    return result;
  }

  const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(dir.count, dir.size / kZipCentralHeaderSize));
  const std::uint64_t end = std::max(dir.end, start);
  std::optional<Catalogue> stretched;
  if (sink == nullptr) {
    result.members.reserve(expected);
  } else {
    sink->expect(expected, static_cast<std::size_t>(dir.size - expected * kZipCentralHeaderSize));
    stretched = readCentralStretches(source, start, end, expected, *sink, readMember, leastStretch);
  }
  if (stretched && stretched->status != ReadStatus::kOk) return std::move(*stretched);
  if (stretched) {
    result.count = stretched->count;
  } else {
    // The directory streams through one buffer the size of the tail read
    // above: a larger one costs more in fresh pages than it saves in reads.
    source.setReadAhead(static_cast<std::size_t>(std::min<std::uint64_t>(dir.size + 4096, kReadChunk)));
    // One member record serves every header: its texts keep their room.
    Member mem;
    ZipExtraFacts facts;
    CentralHeader header;
    for (std::uint64_t p = start;; p = header.next) {
      const ChainStep step = centralHeaderAt(source, p, end, header);
      if (step == ChainStep::kIoError) return readFailure(source);
      if (step == ChainStep::kEnd) break;
      readMember(header, mem, facts);
      putMember(result, sink, mem);
    }
  }
  // Fewer headers than the end record announces: the directory is damaged
  // or the record is not the real one. (A 16-bit count may have wrapped; a
  // longer directory is read whole.)
  if (result.count < dir.count) {
    dropMembers(result);
    return result;
  }
  result.status = ReadStatus::kOk;
  return result;
}

}  // namespace

Catalogue readZip(ByteSource& source, MemberSink* sink, std::uint64_t leastStretch) {
  Catalogue central = readCentralDirectory(source, sink, leastStretch);
  if (central.status != ReadStatus::kNotFormat) return central;
  if (sink != nullptr) sink->drop();  // the headers of a damaged directory
  return readZipLocalHeaders(source, sink);
}

}  // namespace catalogue
