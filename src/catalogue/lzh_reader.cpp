#include "catalogue/lzh_reader.h"

#include <algorithm>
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
// An Amiga program starts with a hunk header: LhA's self-extractors (".run")
// are such programs with the archive after their code.
constexpr std::uint8_t kAmigaHunkHeader[] = {0x00, 0x00, 0x03, 0xF3};
// Operating system ids of the header (levels 1 to 3, and the first byte of
// a level-0 header's extended area).
constexpr std::uint8_t kUnixOs = 'U', kMacOs = 'm', kOs9_68kOs = 'K';

// The system of an OS id, for the code page guess.
frame::NameOrigin originOf(std::uint8_t os) {
  constexpr std::uint8_t kDosOs = 'M', kWindows95Os = 'w', kWindowsNtOs = 'W';
  if (os == kDosOs) return frame::NameOrigin::kDos;
  if (os == kWindows95Os || os == kWindowsNtOs) return frame::NameOrigin::kWindows;
  return os == kUnixOs ? frame::NameOrigin::kUnix : frame::NameOrigin::kUnknown;
}
// A level-0 header's Unix area: id, 0, the Unix time, mode, owner and group.
constexpr std::size_t kLevel0UnixArea = 12;
constexpr std::uint8_t kPathSeparator = 0xFF;  // between directories in records, and in Unix and Mac names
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
  // 0x42: the packed and the original size in 64 bits, for members past 4 GiB.
  std::optional<std::uint64_t> packedSize, size;
  std::uint64_t total = 0;  // bytes of all extended headers
  bool ok = true;           // the chain ended where it had to
  bool cut = false;         // the file ends inside the chain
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
      ext.cut = true;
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
    } else if (type == 0x42 && data.size() >= 16) {
      ext.packedSize = le64(data, 0);
      ext.size = le64(data, 8);
    }
    ext.total += s;
    at += s;
    s = sizeWidth == 4 ? le32(b, s - 4) : le16(b, s - 2);
  }
  return ext;
}

// What reading a header found.
enum class Header {
  kRead,     // a member: `mem` and `next` are filled
  kNone,     // no header starts here: the walk ends
  kCut,      // a header starts here but the file ends inside it
  kIoError,  // a read failed
};

// The stored name of a member: its directory record (0xFF between the
// levels) and its name.
std::string storedPath(std::string directory, const std::string& name) {
  for (char& c : directory)
    if (static_cast<std::uint8_t>(c) == kPathSeparator) c = '/';
  if (!directory.empty() && directory.back() != '/' && !name.empty()) directory.push_back('/');
  return directory + name;
}

// The display names of `mem` from a level-0 or 1 name field: Unix and Mac
// writers separate its directories with 0xFF. The stored name keeps the
// bytes, as the extracting tool names the member by them.
void setLevel01Names(Member& mem, NameCharset charset, std::uint8_t os) {
  if ((os != kUnixOs && os != kMacOs) || mem.storedName.find(static_cast<char>(kPathSeparator)) == std::string::npos) {
    setShownNames(mem, charset, true);
    return;
  }
  std::string stored = mem.storedName;
  for (char& c : mem.storedName)
    if (static_cast<std::uint8_t>(c) == kPathSeparator) c = '/';
  setShownNames(mem, charset, true);
  mem.storedName = std::move(stored);
  // Read again in another page, the stored bytes would show the separators
  // as characters: these names keep code page 437.
  mem.inCodePage = false;
}

// A level-0 or level-1 header at `p` of `h` + 2 bytes, whose first 22 to 26
// `v` holds. Levels 0 and 1 keep the name in the header; Amiga LhA puts the
// file's note after a zero byte there.
Header readLevel01(ByteSource& source, std::uint64_t p, Bytes v, Member& mem, std::uint64_t& next, std::uint8_t& os) {
  const std::uint8_t level = v[20];
  const std::uint32_t packed = le32(v, 7);
  const std::uint32_t stamp = le32(v, 15);
  const std::size_t h = v[0];  // header bytes after the first two
  const std::size_t n = v[21];
  // Name, CRC-16 and, for level 1, the OS id and the first extended size.
  const std::size_t need = kBaseSize + n + 2 + (level == 1 ? 3 : 0);
  if (h + 2 < need) return Header::kNone;
  auto hv = source.view(p, h + 2);
  if (!hv) return Header::kIoError;
  if (hv->size() < h + 2) return Header::kCut;
  const Bytes b = *hv;
  const std::string name(zeroTerminated(b.subspan(kBaseSize, n)));
  const std::size_t afterCrc = kBaseSize + n + 2;
  mem.dosTime = static_cast<std::uint16_t>(stamp & 0xFFFF);
  mem.dosDate = static_cast<std::uint16_t>(stamp >> 16);
  mem.unixTime.reset();
  Extended ext;
  if (level == 1) {
    os = b[afterCrc];
    // The packed size of level 1 counts the extended headers that follow.
    bool ioFailed = false;
    ext = readExtended(source, p + h + 2, le16(b, h), p + h + 2 + packed, ioFailed);
    if (ioFailed) return Header::kIoError;
    if (!ext.ok) return ext.cut ? Header::kCut : Header::kNone;
    mem.packedSize = packed - ext.total;
    if (ext.unixTime) mem.unixTime = ext.unixTime;
  } else {
    mem.packedSize = packed;
    // LHa for Unix writes an area after the CRC: its id, then the Unix time.
    if (h + 2 >= afterCrc + kLevel0UnixArea && b[afterCrc] == kUnixOs && b[afterCrc + 1] == 0) {
      os = kUnixOs;
      mem.unixTime = static_cast<std::int64_t>(le32(b, afterCrc + 2));
    }
  }
  next = p + h + 2 + packed;  // packed already spans level 1's extended headers
  mem.nameDisputed = ext.disputed;
  mem.storedName = storedPath(ext.directory, name);
  return Header::kRead;
}

// A level-2 or level-3 header at `p` whose first 26 bytes `v` holds (fewer
// at the end of the file): the name and directory are in extended headers.
Header readLevel23(ByteSource& source, std::uint64_t p, Bytes v, Member& mem, std::uint64_t& next, std::uint8_t& os) {
  const std::uint8_t level = v[20];
  std::uint64_t total = 0;
  std::uint64_t extStart = 0;
  std::uint32_t first = 0;
  std::size_t sizeWidth = 2;
  if (v.size() < 26) return Header::kCut;
  os = v[23];
  if (level == 2) {
    // OS-9/68k's LHA writes a size two bytes short: it leaves out the size field itself.
    total = le16(v, 0) + (os == kOs9_68kOs ? 2u : 0u);
    if (total < 26 || total > kMaxLevel2) return Header::kNone;
    extStart = p + 26;
    first = le16(v, 24);
  } else {
    // Level 3: 32-bit fields throughout; the word at 0 is the field width, 4.
    auto hv = source.view(p, kLevel3Size);
    if (!hv) return Header::kIoError;
    if (hv->size() < kLevel3Size) return Header::kCut;
    if (le16(*hv, 0) != 4) return Header::kNone;
    total = le32(*hv, 24);
    if (total < kLevel3Size || total > kMaxLevel3) return Header::kNone;
    extStart = p + kLevel3Size;
    first = le32(*hv, 28);
    sizeWidth = 4;
  }
  bool ioFailed = false;
  const Extended ext = readExtended(source, extStart, first, p + total, ioFailed, sizeWidth);
  if (ioFailed) return Header::kIoError;
  if (!ext.ok) return ext.cut ? Header::kCut : Header::kNone;
  mem.packedSize = ext.packedSize.value_or(mem.packedSize);
  mem.size = ext.size.value_or(mem.size);
  // Past the end of the file (or of the numbers): the data is cut off.
  next = mem.packedSize > source.size() ? source.size() + 1 : p + total + mem.packedSize;
  mem.nameDisputed = ext.disputed;
  mem.storedName = storedPath(ext.directory, ext.hasName ? ext.name : std::string());
  return Header::kRead;
}

// One member header at `p`: its member record and where the next header starts.
Header readHeader(ByteSource& source, std::uint64_t p, Member& mem, std::uint64_t& next) {
  auto v = source.view(p, 26);
  if (!v) return Header::kIoError;
  if (!methodMatches(*v)) return Header::kNone;
  if (v->size() < kBaseSize) return Header::kCut;
  // `v` is good only until the next read: what is needed of it is copied now.
  std::uint8_t fixed[26] = {};
  std::copy(v->begin(), v->end(), fixed);
  const Bytes f(fixed, v->size());
  mem.method.assign(reinterpret_cast<const char*>(fixed + 2), 5);
  mem.packedSize = le32(f, 7);
  mem.size = le32(f, 11);
  const std::uint8_t level = f[20];
  std::uint8_t os = 0;
  Header found = Header::kNone;
  if (level == 0 || level == 1) {
    found = readLevel01(source, p, f, mem, next, os);
  } else if (level == 2 || level == 3) {
    mem.unixTime = static_cast<std::int64_t>(le32(f, 15));
    found = readLevel23(source, p, f, mem, next, os);
  }
  if (found != Header::kRead) return found;
  mem.isDirectory = mem.method == "-lhd-";
  const NameCharset charset = (os == kUnixOs) ? NameCharset::kUnixOrigin : NameCharset::kCodePage;
  mem.origin = originOf(os);
  // Level 0 names carry their directories inline, separated by '\' (or '/').
  if (level <= 1)
    setLevel01Names(mem, charset, os);
  else
    setShownNames(mem, charset, true);
  return Header::kRead;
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
    return readHeader(source, offset, m, next) == Header::kRead;
  }
  return false;
}

// Where a self-extracting program keeps its archive: the offset its DOS
// loader records at 268, else the first valid header a scan finds.
ScanResult archiveInProgram(ByteSource& source, bool dosLoader) {
  std::optional<std::uint64_t> loader;
  if (dosLoader) {
    auto w = source.view(268, 2);
    if (!w) return ScanResult{std::nullopt, true};
    if (w->size() == 2 && static_cast<std::int16_t>(le16(*w, 0)) >= 0) loader = le16(*w, 0);
  }
  return findArchiveStart(source, loader, kSfxSignature, [&](std::uint64_t at) { return isLzhHeader(source, at); });
}

bool isAmigaProgram(ByteSource& source, bool& ioFailed) {
  auto v = source.view(0, sizeof kAmigaHunkHeader);
  if (!v) {
    ioFailed = true;
    return false;
  }
  return v->size() == sizeof kAmigaHunkHeader && std::equal(v->begin(), v->end(), kAmigaHunkHeader);
}

}  // namespace

Catalogue readLzh(ByteSource& source, bool selfExtracting, MemberSink* sink) {
  Catalogue result;
  std::uint64_t p = 0;
  bool ioFailed = false;
  const bool amiga = isAmigaProgram(source, ioFailed);
  if (ioFailed) return readFailure(source);
  if (selfExtracting || amiga) {
    const ScanResult start = archiveInProgram(source, selfExtracting);
    if (start.ioFailed) return readFailure(source);
    if (!start.offset) return result;
    p = *start.offset;
  }
  source.setReadAhead(4096);
  for (;;) {
    Member mem;
    std::uint64_t next = 0;
    const Header found = readHeader(source, p, mem, next);
    if (found == Header::kIoError) return readFailure(source);
    if (found != Header::kRead) {
      result.damaged = found == Header::kCut;
      break;
    }
    putMember(result, sink, mem);
    if (next > source.size()) {
      result.damaged = true;  // the member's data is cut off
      break;
    }
    if (next <= p) break;
    p = next;
  }
  return endOfWalk(std::move(result));
}

}  // namespace catalogue
