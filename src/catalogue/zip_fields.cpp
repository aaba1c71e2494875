#include "catalogue/zip_fields.h"

#include <optional>
#include <string_view>

#include "catalogue/sfx_scan.h"
#include "host/api/utf8.h"

namespace catalogue {

namespace {

enum ExtraId : std::uint16_t {
  kZip64 = 0x0001,
  kNtfs = 0x000a,
  kPkVms = 0x000c,
  kPkwareUnix = 0x000d,
  kExtendedTime = 0x5455,
  kInfoZipUnix = 0x5855,
  kUnicodePath = 0x7075,
  kAsiUnix = 0x756e,
};
constexpr std::size_t kAsiModeAt = 4;  // after the ASi field's CRC-32

// The NTFS field's attribute 1 holds the modification, access and creation
// times as FILETIMEs: 100 ns steps since 1601-01-01 UTC.
constexpr std::uint16_t kNtfsTimes = 1;
constexpr std::uint16_t kNtfsTimesSize = 24;
constexpr std::uint64_t kFiletimeSteps = 10000000;          // per second
constexpr std::int64_t kFiletimeEpochOffset = 11644473600;  // seconds from 1601 to 1970

// The Unix fields hold 32 bits that 32-bit hosts wrote as a signed time_t.
// With the top bit set it is either before 1970 or after January 2038; the
// DOS date beside it tells which, as Info-ZIP's unzip reads it.
std::int64_t unixTime32(std::uint32_t raw, std::uint16_t dosDate) {
  if ((raw & 0x80000000u) == 0) return raw;
  const int dosYear = 1980 + (dosDate >> 9);
  return dosYear >= 2038 ? static_cast<std::int64_t>(raw) : static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
}

// The modification time in an NTFS field's data, when it holds one.
std::optional<std::int64_t> ntfsTime(Bytes data) {
  std::size_t at = 4;  // reserved
  while (at + 4 <= data.size()) {
    const std::uint16_t tag = le16(data, at), size = le16(data, at + 2);
    at += 4;
    if (at + size > data.size()) break;
    if (tag == kNtfsTimes && size == kNtfsTimesSize) {
      const std::uint64_t filetime = le64(data, at);
      if (filetime == 0) return std::nullopt;
      return static_cast<std::int64_t>(filetime / kFiletimeSteps) - kFiletimeEpochOffset;
    }
    at += size;
  }
  return std::nullopt;
}

}  // namespace

bool hasZipSignature(Bytes b, std::size_t at, std::uint8_t third, std::uint8_t fourth) noexcept {
  return at + 4 <= b.size() && b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == third && b[at + 3] == fourth;
}

std::string zipMethodName(std::uint16_t method) {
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

std::uint16_t readZipCommonFields(Bytes fields, Member& mem) {
  constexpr std::uint16_t kEncryptedFlag = 0x0001;
  const std::uint16_t flags = le16(fields, 2);
  mem.method = zipMethodName(le16(fields, 4));
  mem.dosTime = le16(fields, 6);
  mem.dosDate = le16(fields, 8);
  mem.packedSize = le32(fields, 14);
  mem.size = le32(fields, 18);
  mem.unixTime.reset();
  mem.encrypted = (flags & kEncryptedFlag) != 0;
  return flags;
}

void readZipExtraFields(Bytes extra, Bytes storedName, Member& mem, ZipExtraFacts& facts) {
  facts.unicodePath.clear();
  facts.unicodeFields = 0;
  facts.unicodeDisagree = false;
  facts.asiMode.reset();
  const bool wideSize = mem.size == kZipWideField, widePacked = mem.packedSize == kZipWideField;
  std::optional<std::int64_t> extendedTime, unixFieldTime, ntfsFieldTime;
  bool asiDone = false;
  std::size_t x = 0;
  while (x + 4 <= extra.size()) {
    const std::uint16_t id = le16(extra, x), len = le16(extra, x + 2);
    x += 4;
    if (x + len > extra.size()) break;
    const Bytes data = extra.subspan(x, len);
    x += len;
    switch (id) {
      case kZip64: {
        std::size_t q = 0;
        if (wideSize && q + 8 <= data.size()) {
          mem.size = le64(data, q);
          q += 8;
        }
        if (widePacked && q + 8 <= data.size()) mem.packedSize = le64(data, q);
        break;
      }
      case kExtendedTime:
        if (data.size() >= 5 && (data[0] & 1) != 0) extendedTime = unixTime32(le32(data, 1), mem.dosDate);
        break;
      case kInfoZipUnix:
      case kPkwareUnix:  // both: access time, modification time, then owner fields
        if (data.size() >= 8) unixFieldTime = unixTime32(le32(data, 4), mem.dosDate);
        break;
      case kNtfs:
        if (auto t = ntfsTime(data)) ntfsFieldTime = t;
        break;
      case kUnicodePath:
        if (data.size() >= 5 && data[0] == 1 && le32(data, 1) == crc32(storedName)) {
          const std::string_view text(reinterpret_cast<const char*>(data.data() + 5), data.size() - 5);
          facts.unicodeDisagree = facts.unicodeDisagree || (facts.unicodeFields > 0 && text != facts.unicodePath) ||
                                  !host::isValidUtf8(text);
          facts.unicodePath.assign(text);
          ++facts.unicodeFields;
        }
        break;
      case kAsiUnix:
      case kPkVms:
        if (!asiDone && id == kAsiUnix && data.size() >= kAsiModeAt + 2) facts.asiMode = le16(data, kAsiModeAt);
        asiDone = true;
        break;
      default: break;
    }
  }
  if (extendedTime)
    mem.unixTime = extendedTime;
  else if (unixFieldTime)
    mem.unixTime = unixFieldTime;
  else if (ntfsFieldTime)
    mem.unixTime = ntfsFieldTime;
}

void setZipShownNames(Member& mem, const std::string& unicodePath, NameCharset charset, bool dosSeparators) {
  mem.unicodePath = !unicodePath.empty() && host::isValidUtf8(unicodePath);
  if (mem.unicodePath)
    setDisplayPath(mem, unicodePath);
  else
    setShownNames(mem, charset, dosSeparators);
}

}  // namespace catalogue
