#include "catalogue/arj_reader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "catalogue/name_text.h"
#include "catalogue/sfx_scan.h"

namespace catalogue {

namespace {

constexpr std::uint8_t kId0 = 0x60, kId1 = 0xEA;
constexpr std::size_t kMaxHeader = 2600;  // the format's limit for a basic header
constexpr std::int64_t kDosLoaderBase = 14848;
constexpr std::uint8_t kUnixHost = 2;
constexpr std::uint8_t kMainHeaderType = 2;
constexpr std::uint8_t kDirectoryType = 3;
constexpr std::uint8_t kIdBytes[] = {kId0, kId1};
constexpr SfxSignature kSfxSignature{kIdBytes, 0, 4096};  // each refusal costs a CRC of up to 2.6 KB

bool dosLikeHost(std::uint8_t host) { return host == 0 || host == 1 || host == 6 || host == 10 || host == 11; }

// The system of a host number, for the code page guess.
frame::NameOrigin originOf(std::uint8_t host) {
  constexpr std::uint8_t kDos = 0, kOs2 = 5, kWin95 = 10, kWin32 = 11;
  if (host == kDos || host == kOs2) return frame::NameOrigin::kDos;
  if (host == kWin95 || host == kWin32) return frame::NameOrigin::kWindows;
  return host == kUnixHost ? frame::NameOrigin::kUnix : frame::NameOrigin::kUnknown;
}

std::string methodName(std::uint8_t method) {
  switch (method) {
    case 0: return "stored";
    case 4: return "fastest";
    default: return methodNumber(method);
  }
}

// The position after the header at `p` of basic size `b`: its CRC, then the
// chain of extended headers (size, data, CRC), ended by a size of 0.
std::optional<std::uint64_t> afterHeader(ByteSource& source, std::uint64_t p, std::size_t b, bool& ioFailed) {
  std::uint64_t q = p + 4 + b + 4;
  if (q > source.size()) return std::nullopt;  // cut off inside the header
  for (int guard = 0; guard < 256; ++guard) {
    auto v = source.view(q, 2);
    if (!v) {
      ioFailed = true;
      return std::nullopt;
    }
    if (v->size() < 2) return q + v->size();  // ends at the end of the file
    const std::uint16_t e = le16(*v, 0);
    q += 2;
    if (e == 0) return q;
    q += e + 4;
  }
  return std::nullopt;
}

// A UNIX special file (arj -a1): a FIFO, a device or a link. Its 'U'
// extended header holds the kind in the top three bits of its third byte
// (0 FIFO, 1 hard link, 2 symbolic link, 3 block and 4 character device),
// then the link's target.
constexpr std::uint8_t kUnixSpecialType = 6;
constexpr std::uint8_t kUnixSpecialId = 'U';
constexpr int kSymbolicLinkKind = 2;

// The kind of the special file whose extended headers start at `q`;
// nullopt when none of them says.
std::optional<int> specialKind(ByteSource& source, std::uint64_t q, bool& ioFailed) {
  for (int guard = 0; guard < 256; ++guard) {
    auto v = source.view(q, 2);
    if (!v) {
      ioFailed = true;
      return std::nullopt;
    }
    if (v->size() < 2) return std::nullopt;
    const std::uint16_t e = le16(*v, 0);
    if (e == 0) return std::nullopt;
    auto data = source.view(q + 2, 3);
    if (!data) {
      ioFailed = true;
      return std::nullopt;
    }
    if (e >= 3 && data->size() == 3 && (*data)[0] == kUnixSpecialId) return (*data)[2] >> 5;
    q += 2 + e + 4;
  }
  return std::nullopt;
}

// True when a main header with a valid CRC-32 starts at `offset`.
bool isArjMainHeader(ByteSource& source, std::uint64_t offset) {
  auto v = source.view(offset, 4);
  if (!v || v->size() < 4 || (*v)[0] != kId0 || (*v)[1] != kId1) return false;
  const std::size_t b = le16(*v, 2);
  if (b < 30 || b > kMaxHeader) return false;
  auto h = source.view(offset, 4 + b + 4);
  if (!h || h->size() < 4 + b + 4) return false;
  // Cheap tests first: a main header of a first-header size that fits; then its CRC.
  const std::size_t firstSize = (*h)[4];
  if ((*h)[10] != kMainHeaderType || firstSize < 30 || firstSize > b) return false;
  return crc32(h->subspan(4, b)) == le32(*h, 4 + b);
}

}  // namespace

Catalogue readArj(ByteSource& source, bool selfExtracting, MemberSink* sink) {
  Catalogue result;
  std::uint64_t p = 0;
  if (selfExtracting) {
    auto w = source.view(2, 2);
    if (!w) return readFailure(source);
    std::optional<std::uint64_t> loader;
    if (w->size() == 2) loader = static_cast<std::uint64_t>(kDosLoaderBase + static_cast<std::int8_t>((*w)[0]));
    const ScanResult start =
        findArchiveStart(source, loader, kSfxSignature, [&](std::uint64_t at) { return isArjMainHeader(source, at); });
    if (start.ioFailed) return readFailure(source);
    if (!start.offset) return result;
    p = *start.offset;
  }
  source.setReadAhead(4096);

  // The main header: framed like the others, only skipped; one that is
  // damaged (or of size 0, an end header) makes the file no ARJ archive.
  if (!isArjMainHeader(source, p)) {
    if (source.error() != 0) return readFailure(source);
    return result;
  }
  auto m = source.view(p, 4);
  if (!m) return readFailure(source);
  bool ioFailed = false;
  auto after = afterHeader(source, p, le16(*m, 2), ioFailed);
  if (ioFailed) return readFailure(source);
  if (!after) return result;
  p = *after;

  for (;;) {
    auto v = source.view(p, 4);
    if (!v) return readFailure(source);
    if (v->size() < 4) {
      // No end-of-archive header: the walk ends at the end of the file, or
      // inside the next header's id and size.
      result.damaged = !v->empty() && (*v)[0] == kId0 && (v->size() < 2 || (*v)[1] == kId1);
      break;
    }
    if ((*v)[0] != kId0 || (*v)[1] != kId1) {
      dropMembers(result);
      return result;
    }
    const std::size_t b = le16(*v, 2);
    if (b == 0) break;
    auto hv = source.view(p, 4 + b);
    if (!hv) return readFailure(source);
    if (hv->size() < 4 + b || b < 30) {  // cut off inside the header, or too short to be one
      result.damaged = true;
      break;
    }
    Bytes h = *hv;
    Member mem;
    const std::size_t firstSize = h[4];
    const std::uint8_t host = h[7];
    const std::uint8_t flags = h[8];
    mem.method = methodName(h[9]);
    const std::uint8_t fileType = h[10];
    mem.isDirectory = fileType == kDirectoryType;
    mem.encrypted = (flags & 0x01) != 0;
    mem.dosTime = le16(h, 12);
    mem.dosDate = le16(h, 14);
    // ARJ on Unix stores the time_t itself in the date-time field.
    if (host == kUnixHost) mem.unixTime = static_cast<std::int64_t>(le32(h, 12));
    mem.packedSize = le32(h, 16);
    mem.size = le32(h, 20);
    // The name follows the first header, whose size grew over the versions.
    const std::size_t nameAt = 4 + firstSize;
    if (nameAt < h.size()) mem.storedName.assign(zeroTerminated(h.subspan(nameAt)));
    const bool dos = dosLikeHost(host);
    mem.origin = originOf(host);
    setShownNames(mem, dos ? NameCharset::kCodePage : NameCharset::kUnixOrigin, dos);
    if (fileType == kUnixSpecialType) {
      const std::optional<int> kind = specialKind(source, p + 4 + b + 4, ioFailed);
      if (ioFailed) return readFailure(source);
      mem.isSymlink = kind == kSymbolicLinkKind;
      mem.isSpecial = !mem.isSymlink;
    }
    const std::uint64_t packed = mem.packedSize;
    putMember(result, sink, mem);

    auto next = afterHeader(source, p, b, ioFailed);
    if (ioFailed) return readFailure(source);
    if (!next || packed > source.size() - std::min(*next, source.size())) {
      result.damaged = true;  // the header or the member's data is cut off
      break;
    }
    p = *next + packed;
  }
  result.status = ReadStatus::kOk;
  return result;
}

}  // namespace catalogue
