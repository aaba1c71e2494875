#include "catalogue/lzh_reader.h"

#include <string>
#include <string_view>

#include "catalogue/name_text.h"
#include "catalogue/sfx_scan.h"

namespace catalogue {

namespace {

constexpr std::size_t kBaseSize = 22;         // bytes every level shares up to the name length
constexpr std::size_t kMaxLevel2 = 65535;     // a level-2 header's size is a 16-bit field
constexpr std::size_t kLevel3Size = 32;       // a level-3 header's fixed part
constexpr std::size_t kMaxLevel3 = 1u << 20;  // far past any real header: a bound on damaged sizes
constexpr std::uint8_t kMethodStart[] = {'-', 'l'};
// Each refusal costs a checksum of at most 257 bytes.
constexpr SfxSignature kSfxSignature{kMethodStart, 2, 65536};

// The method field: "-lh?-" of LHarc and LHA, and the "-lz?-" and "-pm?-"
// methods of LArc and PMarc that the LHA listers also read.
bool methodMatches(Bytes h) {
  if (h.size() < 7 || h[2] != '-' || h[6] != '-') return false;
  const char a = static_cast<char>(h[3]), b = static_cast<char>(h[4]), c = static_cast<char>(h[5]);
  if (a == 'l' && b == 'h') return c >= 0x20 && c < 0x7F;
  if (a == 'l' && b == 'z') return c == 's' || c == '4' || c == '5';
  if (a == 'p' && b == 'm') return c == '0' || c == '1' || c == '2';
  return false;
}

struct Extended {
  std::string name;       // 0x01
  std::string directory;  // 0x02, 0xFF between the levels
  bool hasName = false;
  bool hasDirectory = false;
  // A second name or directory record that differs from the first: 7zz
  // takes the first, jlha, lhasa and this reader the last.
  bool disputed = false;
  std::optional<std::int64_t> unixTime;  // 0x54
  std::uint64_t total = 0;               // bytes of all extended headers
  bool ok = true;                        // the chain ended where it had to
};

// Walks extended headers: each is type, data and the size of the next one
// (`sizeWidth` bytes: 2, or 4 in level 3); `firstSize` is the size of the
// first. `limit` bounds the chain (the header for levels 2 and 3, the
// member's packed data for level 1).
Extended readExtended(ByteSource& source, std::uint64_t at, std::uint32_t firstSize, std::uint64_t limit,
                      bool& ioFailed, std::size_t sizeWidth = 2) {
  Extended ext;
  std::uint32_t s = firstSize;
  int guard = 0;
  while (s != 0) {
    if (s < 1 + sizeWidth || at + s > limit || ++guard > 4096) {
      ext.ok = false;
      break;
    }
    auto v = source.view(at, s);
    if (!v) {
      ioFailed = true;
      return ext;
    }
    if (v->size() < s) {
      ext.ok = false;
      break;
    }
    Bytes b = *v;
    const std::uint8_t type = b[0];
    Bytes data = b.subspan(1, s - 1 - sizeWidth);
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (type == 0x01) {
      ext.disputed = ext.disputed || (ext.hasName && text != ext.name);
      ext.name.assign(text);
      ext.hasName = true;
    } else if (type == 0x02) {
      ext.disputed = ext.disputed || (ext.hasDirectory && text != ext.directory);
      ext.directory.assign(text);
      ext.hasDirectory = true;
    } else if (type == 0x54 && data.size() >= 4) {
      ext.unixTime = static_cast<std::int64_t>(le32(data, 0));  // unsigned, as in level 2
    }
    ext.total += s;
    at += s;
    s = sizeWidth == 4 ? le32(b, s - 4) : le16(b, s - 2);
  }
  return ext;
}

// One member header at `p`: its member record and where the next header
// starts. False when no valid header starts there (the end of the walk).
bool readHeader(ByteSource& source, std::uint64_t p, Member& mem, std::uint64_t& next, bool& ioFailed) {
  auto v = source.view(p, 26);
  if (!v) {
    ioFailed = true;
    return false;
  }
  if (v->size() < kBaseSize || !methodMatches(*v)) return false;
  // `v` is good only until the next read: what is needed of it is taken now.
  mem.method.assign(reinterpret_cast<const char*>(v->data() + 2), 5);
  const std::uint8_t level = (*v)[20];
  const std::uint32_t packed = le32(*v, 7);
  const std::uint32_t original = le32(*v, 11);
  const std::uint32_t stamp = le32(*v, 15);
  std::string name;
  Extended ext;
  std::uint8_t os = 0;

  if (level == 0 || level == 1) {
    const std::size_t h = (*v)[0];  // header bytes after the first two
    const std::size_t n = (*v)[21];
    // Name, CRC-16 and, for level 1, the OS id and the first extended size.
    const std::size_t need = kBaseSize + n + 2 + (level == 1 ? 3 : 0);
    if (h + 2 < need) return false;
    auto hv = source.view(p, h + 2);
    if (!hv) {
      ioFailed = true;
      return false;
    }
    if (hv->size() < h + 2) return false;
    Bytes b = *hv;
    name.assign(reinterpret_cast<const char*>(b.data() + kBaseSize), n);
    std::uint64_t dataStart = p + h + 2;
    if (level == 1) {
      os = b[kBaseSize + n + 2];
      const std::uint16_t first = le16(b, h);
      // The packed size of level 1 counts the extended headers that follow.
      ext = readExtended(source, p + h + 2, first, p + h + 2 + packed, ioFailed);
      if (ioFailed) return false;
      if (!ext.ok) return false;
      dataStart = p + h + 2;  // packed already spans the extended headers
      mem.packedSize = packed - ext.total;
    } else {
      mem.packedSize = packed;
    }
    mem.dosTime = static_cast<std::uint16_t>(stamp & 0xFFFF);
    mem.dosDate = static_cast<std::uint16_t>(stamp >> 16);
    if (ext.unixTime) mem.unixTime = ext.unixTime;
    next = dataStart + packed;
  } else if (level == 2) {
    const std::size_t total = le16(*v, 0);
    if (total < 26 || total > kMaxLevel2 || v->size() < 26) return false;
    os = (*v)[23];
    const std::uint16_t first = le16(*v, 24);
    ext = readExtended(source, p + 26, first, p + total, ioFailed);
    if (ioFailed || !ext.ok) return false;
    mem.packedSize = packed;
    mem.unixTime = static_cast<std::int64_t>(stamp);
    next = p + total + packed;
  } else if (level == 3) {
    // Level 3: 32-bit fields throughout; the word at 0 is the field width, 4.
    auto hv = source.view(p, kLevel3Size);
    if (!hv) {
      ioFailed = true;
      return false;
    }
    if (hv->size() < kLevel3Size || le16(*hv, 0) != 4) return false;
    const std::uint32_t total = le32(*hv, 24);
    if (total < kLevel3Size || total > kMaxLevel3) return false;
    os = (*hv)[23];
    const std::uint32_t first = le32(*hv, 28);
    ext = readExtended(source, p + kLevel3Size, first, p + total, ioFailed, 4);
    if (ioFailed || !ext.ok) return false;
    mem.packedSize = packed;
    mem.unixTime = static_cast<std::int64_t>(stamp);
    next = p + total + packed;
  } else {
    return false;
  }
  if (ext.hasName) name = ext.name;

  mem.size = original;
  mem.isDirectory = mem.method == "-lhd-";
  mem.nameDisputed = ext.disputed;
  std::string dir = ext.directory;
  for (char& c : dir)
    if (static_cast<unsigned char>(c) == 0xFF) c = '/';
  if (!dir.empty() && dir.back() != '/' && !name.empty()) dir.push_back('/');
  mem.storedName = dir + name;
  const NameCharset charset = (os == 'U') ? NameCharset::kUnixOrigin : NameCharset::kCp437;
  // Level 0 names carry their directories inline, separated by '\' (or '/').
  setShownNames(mem, charset, true);
  return true;
}

// True when a valid member header starts at `offset`.
bool isLzhHeader(ByteSource& source, std::uint64_t offset) {
  auto v = source.view(offset, 26);
  if (!v || v->size() < kBaseSize || !methodMatches(*v)) return false;
  const std::uint8_t level = (*v)[20];
  if (level == 0 || level == 1) {
    const std::size_t h = (*v)[0];
    auto hv = source.view(offset, h + 2);
    if (!hv || hv->size() < h + 2 || h < 20) return false;
    if (offset + h + 2 + le32(*hv, 7) > source.size()) return false;  // data past the end
    // Levels 0 and 1 carry an additive checksum of the header's bytes.
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < h + 2; ++i) sum = static_cast<std::uint8_t>(sum + (*hv)[i]);
    return sum == (*hv)[1];
  }
  if (level == 2 || level == 3) {
    Member m;
    std::uint64_t next = 0;
    bool io = false;
    return readHeader(source, offset, m, next, io);
  }
  return false;
}

}  // namespace

Catalogue readLzh(ByteSource& source, bool selfExtracting, MemberSink* sink) {
  Catalogue result;
  std::uint64_t p = 0;
  if (selfExtracting) {
    auto w = source.view(268, 2);
    if (!w) return readFailure(source);
    std::optional<std::uint64_t> loader;
    if (w->size() == 2 && static_cast<std::int16_t>(le16(*w, 0)) >= 0) loader = le16(*w, 0);
    const ScanResult start =
        findArchiveStart(source, loader, kSfxSignature, [&](std::uint64_t at) { return isLzhHeader(source, at); });
    if (start.ioFailed) return readFailure(source);
    if (!start.offset) return result;
    p = *start.offset;
  }
  source.setReadAhead(4096);
  for (;;) {
    Member mem;
    std::uint64_t next = 0;
    bool ioFailed = false;
    if (!readHeader(source, p, mem, next, ioFailed)) {
      if (ioFailed) return readFailure(source);
      break;
    }
    putMember(result, sink, mem);
    if (next <= p) break;
    p = next;
  }
  if (result.count > 0) result.status = ReadStatus::kOk;
  return result;
}

}  // namespace catalogue
