#include "catalogue/arc_reader.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/name_text.h"
#include "catalogue/sfx_scan.h"

namespace catalogue {

namespace {

constexpr std::uint8_t kMarker = 0x1A;
constexpr std::uint8_t kRecordMarker = 0xFE;
constexpr std::uint64_t kDosLoaderSize = 6867;
constexpr std::size_t kNameField = 13;
constexpr std::uint8_t kMarkerBytes[] = {kMarker};
// 0x1A is a common byte in programs, and its check is cheap: no limit.
constexpr SfxSignature kSfxSignature{kMarkerBytes, 0, static_cast<int>(kSfxScanLimit)};

// Method 1 is the original stored form, whose header lacks the 4-byte
// original size.
std::size_t headerLength(std::uint8_t method) { return method == 1 ? 25 : 29; }

std::string methodName(std::uint8_t method) {
  switch (method) {
    case 1:
    case 2: return "stored";
    case 3: return "packed";
    case 4: return "squeezed";
    case 5:
    case 6:
    case 7:
    case 8: return "crunched";
    case 9: return "squashed";
    case 10: return "crushed";
    case 11: return "distilled";
    default: return methodNumber(method);
  }
}

// True when a chain of valid member headers (marker, method, name, size)
// starts at `offset` and runs to an end-of-archive header or to the end of
// the file: the test for an archive inside a program, where 0x1A is a
// common byte. Positions of chains that failed are kept in
// `bad`, so that a scan reaching one again stops at once: every walk of a
// scan together stays linear in the file's size.
bool chainFrom(ByteSource& source, std::uint64_t offset, std::unordered_set<std::uint64_t>& bad) {
  std::vector<std::uint64_t> walked;
  auto fail = [&] {
    bad.insert(walked.begin(), walked.end());
    return false;
  };
  std::uint64_t p = offset;
  for (;;) {
    if (bad.count(p) != 0) return fail();
    walked.push_back(p);
    auto v = source.view(p, 29);
    if (!v || v->size() < 2 || (*v)[0] != kMarker) return fail();
    const std::uint8_t method = (*v)[1];
    if (method == 0) return p != offset ? true : fail();  // the end of a chain of at least one member
    if (method > 11) return fail();
    const std::size_t hl = headerLength(method);
    if (v->size() < hl) return fail();
    std::size_t n = 0;
    while (n < kNameField && (*v)[2 + n] != 0) {
      const std::uint8_t c = (*v)[2 + n];
      if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return fail();
      ++n;
    }
    if (n == 0 || n == kNameField) return fail();
    const std::uint64_t next = p + hl + le32(*v, 15);
    if (next > source.size()) return fail();
    if (next == source.size()) return true;
    p = next;
  }
}

}  // namespace

Catalogue readArc(ByteSource& source, bool selfExtracting, MemberSink* sink) {
  Catalogue result;
  std::uint64_t p = 0;
  if (selfExtracting) {
    std::unordered_set<std::uint64_t> bad;
    const ScanResult start = findArchiveStart(source, kDosLoaderSize, kSfxSignature,
                                              [&](std::uint64_t at) { return chainFrom(source, at, bad); });
    if (start.ioFailed) return readFailure(source);
    if (!start.offset) return result;
    p = *start.offset;
  }
  source.setReadAhead(4096);

  auto first = source.view(p, 2);
  if (!first) return readFailure(source);
  if (first->size() < 2 || (*first)[0] != kMarker) return result;
  std::uint8_t method = (*first)[1];

  while (method != 0) {
    const std::size_t hl = headerLength(method);
    auto v = source.view(p, hl);
    if (!v) return readFailure(source);
    if (v->size() < hl) {  // the file ends inside the header: the walk ends there
      result.damaged = true;
      break;
    }
    Bytes b = *v;
    Member mem;
    mem.storedName.assign(zeroTerminated(b.subspan(2, kNameField)));
    mem.packedSize = le32(b, 15);
    mem.dosDate = le16(b, 19);
    mem.dosTime = le16(b, 21);
    mem.size = method == 1 ? mem.packedSize : le32(b, 25);
    mem.method = methodName(method);
    mem.origin = frame::NameOrigin::kDos;
    setShownNames(mem, NameCharset::kCodePage, true);
    result.members.push_back(std::move(mem));

    p += hl + result.members.back().packedSize;
    if (p > source.size()) {
      result.damaged = true;  // the member's data is cut off
      break;
    }
    auto nv = source.view(p, 2);
    if (!nv) return readFailure(source);
    if (nv->empty()) break;  // no end-of-archive header: the last member ends the file
    if ((*nv)[0] != kMarker) {
      result.members.clear();  // garbage where a header must be: not this format
      return result;
    }
    method = nv->size() == 2 ? (*nv)[1] : 0;
  }

  // PAK's extension records follow the end-of-archive header: 0xFE, type,
  // member number, data length, data. Type 2 holds a member's directory.
  std::uint64_t q = p + 2;
  while (!result.damaged) {
    auto rv = source.view(q, 8);
    if (!rv) return readFailure(source);
    if (rv->size() < 8 || (*rv)[0] != kRecordMarker || (*rv)[1] == 0) break;
    const std::uint8_t type = (*rv)[1];
    const std::uint16_t number = le16(*rv, 2);
    const std::uint32_t length = le32(*rv, 4);
    q += 8;
    if (type == 2 && number >= 1 && number <= result.members.size() && length > 0) {
      auto dv = source.view(q, length);
      if (!dv) return readFailure(source);
      std::string dir(zeroTerminated(*dv));
      if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir.push_back('\\');
      Member& mem = result.members[number - 1];
      mem.storedName = dir + mem.storedName;
      setShownNames(mem, NameCharset::kCodePage, true);
    }
    q += length;
  }
  result.status = ReadStatus::kOk;
  result.count = result.members.size();
  // Path records refer back to earlier members: the sink gets them only now.
  if (sink != nullptr) {
    for (const Member& m : result.members) sink->put(m);
    result.members.clear();
  }
  return result;
}

}  // namespace catalogue
