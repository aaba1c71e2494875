#include "catalogue/zip_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "catalogue/name_text.h"
#include "catalogue/sfx_scan.h"
#include "host/api/utf8.h"

namespace catalogue {

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kReadChunk = kEndRecordSize + kMaxComment;

bool hasSignature(Bytes b, std::size_t at, std::uint8_t third, std::uint8_t fourth) {
  return at + 4 <= b.size() && b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == third && b[at + 3] == fourth;
}

std::string methodName(std::uint16_t method) {
  switch (method) {
    case 0: return "stored";
    case 1: return "shrunk";
    case 2:
    case 3:
    case 4:
    case 5: return "reduced";
    case 6: return "imploded";
    case 8: return "deflated";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "lzma";
    case 93: return "zstd";
    case 95: return "xz";
    case 98: return "ppmd";
    case 99: return "aes";
    default: return methodNumber(method);
  }
}

// The extended timestamp (0x5455) holds 32 bits that 32-bit hosts wrote as
// a signed time_t. With the top bit set it is either before 1970 or after
// January 2038; the DOS date beside it tells which, as Info-ZIP's unzip reads it.
std::int64_t extendedTime(std::uint32_t raw, std::uint16_t dosDate) {
  if ((raw & 0x80000000u) == 0) return raw;
  const int dosYear = 1980 + (dosDate >> 9);
  return dosYear >= 2038 ? static_cast<std::int64_t>(raw) : static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
}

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
  if (loc->size() < kZip64LocatorSize || !hasSignature(*loc, 0, 6, 7)) return Found::kNo;
  const std::uint64_t stated = le64(*loc, 8);
  // A program prepended after the archive was written moves the record;
  // the record normally sits right before its locator.
  const std::uint64_t candidates[2] = {stated, locPos >= kZip64EndSize ? locPos - kZip64EndSize : stated};
  for (std::uint64_t pos : candidates) {
    auto rec = source.view(pos, kZip64EndSize);
    if (!rec) return Found::kIoError;
    if (rec->size() == kZip64EndSize && hasSignature(*rec, 0, 6, 6) && pos < locPos) {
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
    if (tail[at] != 'P' || !hasSignature(Bytes(tail), at, 5, 6)) continue;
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
  if (head->size() == 4 && hasSignature(*head, 0, 1, 2) && dir.offset < dir.end) return Found::kYes;
  const std::uint64_t actualStart = dir.end - dir.size;
  auto alt = source.view(actualStart, 4);
  if (!alt) return Found::kIoError;
  if (alt->size() < 4 || !hasSignature(*alt, 0, 1, 2)) return Found::kNo;
  start = actualStart;
  return Found::kYes;
}

// What the extra fields of a central header say beyond sizes and times.
// One record serves every header: its text keeps its room.
struct ExtraFacts {
  std::string unicodePath;               // the last valid Unicode path field's text
  int unicodeFields = 0;                 // valid Unicode path fields
  bool unicodeDisagree = false;          // two of them differ, or one is not UTF-8
  std::optional<std::uint16_t> asiMode;  // the mode of an ASi Unix field, as unzip finds it
  void clear() {
    unicodePath.clear();
    unicodeFields = 0;
    unicodeDisagree = false;
    asiMode.reset();
  }
};

constexpr std::uint16_t kZip64Field = 0x0001, kPkVmsField = 0x000c, kUnixTimeField = 0x5455, kUnicodePathField = 0x7075,
                        kAsiUnixField = 0x756e;
constexpr std::size_t kAsiModeAt = 4;  // after the field's CRC-32

// The extra fields of a central header `b` (name length n, extra length m):
// ZIP64 sizes, the Unix modification time, Info-ZIP's UTF-8 path (valid
// while its CRC-32 matches the stored name) and the mode of an ASi Unix
// field, which unzip reads as the first such field and only while no VMS
// field comes before it.
void readExtraFields(Bytes b, std::size_t n, std::size_t m, Member& mem, ExtraFacts& facts) {
  std::size_t x = kCentralHeaderSize + n;
  const std::size_t xEnd = x + m;
  bool asiDone = false;
  while (x + 4 <= xEnd) {
    const std::uint16_t id = le16(b, x), len = le16(b, x + 2);
    const std::size_t data = x + 4;
    if (data + len > xEnd) break;
    if (id == kZip64Field) {
      std::size_t q = data;
      if (le32(b, 24) == 0xFFFFFFFFu && q + 8 <= data + len) {
        mem.size = le64(b, q);
        q += 8;
      }
      if (le32(b, 20) == 0xFFFFFFFFu && q + 8 <= data + len) mem.packedSize = le64(b, q);
    } else if (id == kUnixTimeField && len >= 5 && (b[data] & 1) != 0) {
      mem.unixTime = extendedTime(le32(b, data + 1), mem.dosDate);
    } else if (id == kUnicodePathField && len >= 5 && b[data] == 1 &&
               le32(b, data + 1) == crc32(b.subspan(kCentralHeaderSize, n))) {
      const std::string_view text(reinterpret_cast<const char*>(b.data() + data + 5), len - 5);
      facts.unicodeDisagree =
          facts.unicodeDisagree || (facts.unicodeFields > 0 && text != facts.unicodePath) || !host::isValidUtf8(text);
      facts.unicodePath.assign(text);
      ++facts.unicodeFields;
    } else if ((id == kAsiUnixField || id == kPkVmsField) && !asiDone) {
      asiDone = true;
      if (id == kAsiUnixField && len >= kAsiModeAt + 2) facts.asiMode = le16(b, data + kAsiModeAt);
    }
    x = data + len;
  }
}

// Host systems of the "version made by" field (ZIP application note 4.4.2).
namespace zip_host {
constexpr std::uint8_t kFat = 0, kVms = 2, kUnix = 3, kAtariSt = 5, kHpfs = 6, kNtfs = 11, kVfat = 14, kBeos = 16,
                       kAtheos = 30;
}

constexpr std::uint32_t kFileTypeMask = 0170000, kSymlinkType = 0120000;
constexpr std::uint32_t kDosReadOnly = 0x01, kDosDirectory = 0x10;
bool linkMode(std::uint32_t mode) { return (mode & kFileTypeMask) == kSymlinkType; }

// Whether unzip or 7zz (as Debian ships them) writes the member as a
// symbolic link. Neither does for a name ending in '/', a directory.
//  unzip: hosts 2 (VMS), 3 (Unix), 5 (Atari ST), 16 (BeOS) and 30 (AtheOS)
//    by the mode in the upper half of the external attributes, or when that
//    is 0 by the mode of an ASi Unix field; host 0 (FAT) by the upper half
//    while its owner bits agree with the DOS attributes (read and write
//    unless read-only, execute for a directory).
//  7zz: hosts 0 (FAT), 3 (Unix) and 11 (NTFS) by the upper half; on FAT and
//    NTFS not with the DOS directory attribute.
bool toolsMakeLink(std::uint8_t host, std::uint32_t external, const std::string& storedName, const ExtraFacts& facts) {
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

// Fills `mem` (every field) from central header `b`, which holds its name
// and extra fields (lengths n and m) whole. `facts` is scratch space.
void readMember(Bytes b, std::size_t n, std::size_t m, Member& mem, ExtraFacts& facts) {
  const std::uint8_t host = b[5];
  const std::uint16_t flags = le16(b, 8);
  const std::uint32_t external = le32(b, 38);
  mem.method = methodName(le16(b, 10));
  mem.dosTime = le16(b, 12);
  mem.dosDate = le16(b, 14);
  mem.packedSize = le32(b, 20);
  mem.size = le32(b, 24);
  mem.unixTime.reset();
  mem.encrypted = (flags & 1) != 0;
  mem.zipHost = host;
  mem.storedName.assign(reinterpret_cast<const char*>(b.data() + kCentralHeaderSize), n);
  facts.clear();
  readExtraFields(b, n, m, mem, facts);

  const bool dosHost =
      host == zip_host::kFat || host == zip_host::kHpfs || host == zip_host::kNtfs || host == zip_host::kVfat;
  mem.isSymlink = toolsMakeLink(host, external, mem.storedName, facts);
  mem.isSpecial = false;
  // unzip writes the last valid Unicode path field, 7zz the first and only
  // one that is UTF-8.
  mem.nameDisputed = facts.unicodeDisagree;
  const NameCharset charset = (flags & 0x0800) != 0 ? NameCharset::kUtf8
                              : dosHost             ? NameCharset::kCp437
                                                    : NameCharset::kUnixOrigin;
  mem.isDirectory = (n > 0 && (mem.storedName.back() == '/' || (dosHost && mem.storedName.back() == '\\'))) ||
                    (dosHost && (b[38] & kDosDirectory) != 0);
  mem.unicodePath = !facts.unicodePath.empty() && host::isValidUtf8(facts.unicodePath);
  if (mem.unicodePath)
    setDisplayPath(mem, facts.unicodePath);
  else
    setShownNames(mem, charset, dosHost);
}

}  // namespace

Catalogue readZip(ByteSource& source, MemberSink* sink) {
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

  const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(dir.count, dir.size / kCentralHeaderSize));
  if (sink == nullptr)
    result.members.reserve(expected);
  else
    sink->expect(expected, static_cast<std::size_t>(dir.size - expected * kCentralHeaderSize));
  // The directory streams through one buffer the size of the tail read
  // above: a larger one costs more in fresh pages than it saves in reads.
  source.setReadAhead(static_cast<std::size_t>(std::min<std::uint64_t>(dir.size + 4096, kReadChunk)));
  std::uint64_t p = start;
  const std::uint64_t end = std::max(dir.end, start);
  // One member record serves every header: its texts keep their room.
  Member mem;
  ExtraFacts facts;
  while (p + kCentralHeaderSize <= end) {
    auto fixed = source.view(p, kCentralHeaderSize);
    if (!fixed) return readFailure(source);
    if (fixed->size() < kCentralHeaderSize || !hasSignature(*fixed, 0, 1, 2)) break;
    const std::size_t n = le16(*fixed, 28), m = le16(*fixed, 30), k = le16(*fixed, 32);
    auto h = source.view(p, kCentralHeaderSize + n + m);
    if (!h) return readFailure(source);
    if (h->size() < kCentralHeaderSize + n + m) break;  // the file ends inside the header
    readMember(*h, n, m, mem, facts);
    putMember(result, sink, mem);
    p += kCentralHeaderSize + n + m + k;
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

}  // namespace catalogue
