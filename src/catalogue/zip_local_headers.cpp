#include "catalogue/zip_local_headers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/name_text.h"
#include "catalogue/zip_fields.h"

namespace catalogue {

namespace {

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kDescriptorFlag = 0x0008;  // sizes and CRC follow the data
constexpr std::size_t kScanChunk = 64 * 1024;
// A descriptor is CRC-32, packed and original size (4 or 8 bytes each, 8
// with ZIP64), after an optional signature "PK\7\8".
constexpr std::size_t kNarrowDescriptor = 12, kWideDescriptor = 20, kDescriptorSignature = 4;

// What may follow a member: the next local header, the central directory,
// a ZIP64 end record or the end record.
bool isNextRecord(Bytes b, std::size_t at) {
  return hasZipSignature(b, at, 3, 4) || hasZipSignature(b, at, 1, 2) || hasZipSignature(b, at, 6, 6) ||
         hasZipSignature(b, at, 5, 6);
}

struct Descriptor {
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t end = 0;  // file position after the descriptor
};

// The bytes a descriptor check reads after the "PK" it starts from: a
// signature, a ZIP64 descriptor and the next record's signature.
constexpr std::size_t kLookAhead = kDescriptorSignature + kWideDescriptor + 4;

// The descriptor that ends a member's data (from `dataStart`) at the "PK"
// at `b[h]` (file position `hit`): one with its signature there, or one
// without, right before the record that starts there. `b` holds the bytes
// from up to 20 before the hit (none before `dataStart`) to kLookAhead after
// it (or the end of the file). Its packed size must be the length of the
// data before it. Where both widths fit, the one followed by a record (or
// the end of the file) is taken, `wide` (the local header's ZIP64 sizes)
// deciding where that does not.
std::optional<Descriptor> descriptorAt(Bytes b, std::size_t h, std::uint64_t hit, std::uint64_t dataStart, bool wide,
                                       std::uint64_t fileSize) {
  auto followed = [&](std::size_t at) { return hit - h + at == fileSize || isNextRecord(b, at); };
  const std::uint64_t length = hit - dataStart;  // the data before the hit
  std::optional<Descriptor> narrow, wider;
  if (hasZipSignature(b, h, 7, 8)) {
    const std::size_t n = h + kDescriptorSignature + kNarrowDescriptor, w = h + kDescriptorSignature + kWideDescriptor;
    if (n <= b.size() && le32(b, h + 8) == length) narrow = Descriptor{length, le32(b, h + 12), hit - h + n};
    if (w <= b.size() && le64(b, h + 8) == length) wider = Descriptor{length, le64(b, h + 16), hit - h + w};
    if (narrow && wider) {
      const bool narrowFollowed = followed(n), wideFollowed = followed(w);
      if ((wideFollowed && !narrowFollowed) || (wideFollowed == narrowFollowed && wide))
        narrow.reset();
      else
        wider.reset();
    }
  } else if (isNextRecord(b, h)) {
    if (length >= kNarrowDescriptor && h >= kNarrowDescriptor && le32(b, h - 8) == length - kNarrowDescriptor)
      narrow = Descriptor{length - kNarrowDescriptor, le32(b, h - 4), hit};
    if (length >= kWideDescriptor && h >= kWideDescriptor && le64(b, h - 16) == length - kWideDescriptor)
      wider = Descriptor{length - kWideDescriptor, le64(b, h - 8), hit};
    if (narrow && wide && wider) narrow.reset();
  }
  return narrow ? narrow : wider;
}

// A descriptor without its signature that ends the file, as the last
// member's does where the central directory was cut off.
std::optional<Descriptor> descriptorAtEnd(ByteSource& source, std::uint64_t dataStart, bool wide, bool& ioFailed) {
  const std::uint64_t fileSize = source.size();
  if (fileSize < dataStart + kNarrowDescriptor) return std::nullopt;
  const std::size_t back = static_cast<std::size_t>(std::min<std::uint64_t>(kWideDescriptor, fileSize - dataStart));
  auto v = source.view(fileSize - back, back);
  if (!v) {
    ioFailed = true;
    return std::nullopt;
  }
  if (v->size() < back) return std::nullopt;
  const Bytes b = *v;
  std::optional<Descriptor> narrow, wider;
  if (le32(b, back - 8) == fileSize - kNarrowDescriptor - dataStart)
    narrow = Descriptor{fileSize - kNarrowDescriptor - dataStart, le32(b, back - 4), fileSize};
  if (back == kWideDescriptor && le64(b, 4) == fileSize - kWideDescriptor - dataStart)
    wider = Descriptor{fileSize - kWideDescriptor - dataStart, le64(b, 12), fileSize};
  return narrow && !(wide && wider) ? narrow : wider;
}

// The first descriptor after `dataStart` that ends the data there; nullopt
// when the file holds none (its end was cut off). The data streams through
// once, in chunks that overlap by the bytes a check reads around its hit.
std::optional<Descriptor> findDescriptor(ByteSource& source, std::uint64_t dataStart, bool wide, bool& ioFailed) {
  const std::uint64_t fileSize = source.size();
  std::vector<std::uint8_t> chunk;
  std::uint64_t pos = dataStart;  // the next place a hit may start
  while (pos + 4 <= fileSize) {
    const std::size_t back = static_cast<std::size_t>(std::min<std::uint64_t>(kWideDescriptor, pos - dataStart));
    const std::uint64_t start = pos - back;
    auto v = source.view(start, kScanChunk);
    if (!v) {
      ioFailed = true;
      return std::nullopt;
    }
    chunk.assign(v->begin(), v->end());
    const Bytes c(chunk);
    const bool toEnd = start + chunk.size() >= fileSize;
    const std::size_t limit = toEnd ? chunk.size() : chunk.size() - kLookAhead;
    std::size_t i = back;
    for (; i + 4 <= limit; ++i) {
      if (chunk[i] != 'P' || chunk[i + 1] != 'K' || !(hasZipSignature(c, i, 7, 8) || isNextRecord(c, i))) continue;
      if (auto d = descriptorAt(c, i, start + i, dataStart, wide, fileSize)) return d;
    }
    if (toEnd) break;
    pos = start + i;
  }
  return descriptorAtEnd(source, dataStart, wide, ioFailed);
}

// Fills `mem` (every field) from local header `b`, which holds its name and
// extra fields (lengths n and m) whole. The header names no host system:
// the name is UTF-8 where flagged, else read as a Unix host's would be.
void readLocalMember(Bytes b, std::size_t n, std::size_t m, Member& mem, ZipExtraFacts& facts) {
  const std::uint16_t flags = readZipCommonFields(b.subspan(4), mem);
  mem.zipHost = -1;
  mem.isSymlink = false;  // the file type lives in the central header only
  mem.storedName.assign(reinterpret_cast<const char*>(b.data() + kLocalHeaderSize), n);
  readZipExtraFields(b.subspan(kLocalHeaderSize + n, m), b.subspan(kLocalHeaderSize, n), mem, facts);
  mem.isSpecial = false;
  mem.nameDisputed = facts.unicodeDisagree;
  mem.isDirectory = n > 0 && mem.storedName.back() == '/';
  setZipShownNames(mem, facts.unicodePath, (flags & kZipUtf8Flag) != 0 ? NameCharset::kUtf8 : NameCharset::kUnixOrigin,
                   false);
}

// Where the local headers start: at 0, or after the marker that begins the
// first part of a split archive ("PK\7\8", or "PK00" where one part was enough).
std::optional<std::uint64_t> firstHeader(ByteSource& source) {
  auto v = source.view(0, 2 * kDescriptorSignature);
  if (!v) return std::nullopt;
  const Bytes b = *v;
  const bool marker = hasZipSignature(b, 0, 7, 8) || hasZipSignature(b, 0, '0', '0');
  return marker && hasZipSignature(b, kDescriptorSignature, 3, 4) ? kDescriptorSignature : 0;
}

}  // namespace

Catalogue readZipLocalHeaders(ByteSource& source, MemberSink* sink) {
  Catalogue result;
  source.setReadAhead(4096);
  const std::optional<std::uint64_t> start = firstHeader(source);
  if (!start) return readFailure(source);
  std::uint64_t p = *start;
  Member mem;
  ZipExtraFacts facts;
  for (;;) {
    auto fixed = source.view(p, kLocalHeaderSize);
    if (!fixed) return readFailure(source);
    if (fixed->size() < kLocalHeaderSize || !hasZipSignature(*fixed, 0, 3, 4)) break;
    const std::uint16_t flags = le16(*fixed, 6);
    const bool wide = le32(*fixed, 18) == kZipWideField || le32(*fixed, 22) == kZipWideField;
    const std::size_t n = le16(*fixed, 26), m = le16(*fixed, 28);
    auto h = source.view(p, kLocalHeaderSize + n + m);
    if (!h) return readFailure(source);
    if (h->size() < kLocalHeaderSize + n + m) break;  // the file ends inside the header
    readLocalMember(*h, n, m, mem, facts);
    const std::uint64_t dataStart = p + kLocalHeaderSize + n + m;
    std::optional<std::uint64_t> next;
    if ((flags & kDescriptorFlag) != 0) {
      // Without its descriptor the member's data has no known end (the
      // walk stops: searching on from every later header would not be linear).
      bool ioFailed = false;
      const std::optional<Descriptor> d = findDescriptor(source, dataStart, wide, ioFailed);
      if (ioFailed) return readFailure(source);
      if (d) {
        mem.packedSize = d->packedSize;
        mem.size = d->size;
        next = d->end;
      }
    } else if (mem.packedSize <= source.size() - dataStart) {
      next = dataStart + mem.packedSize;
    }
    putMember(result, sink, mem);
    if (!next) break;  // the member's data is cut off
    p = *next;
  }
  if (result.count > 0) {
    result.status = ReadStatus::kOk;
    result.damaged = true;
  }
  return result;
}

}  // namespace catalogue
