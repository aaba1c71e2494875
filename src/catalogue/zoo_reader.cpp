#include "catalogue/zoo_reader.h"

#include <string>
#include <unordered_set>

#include "catalogue/name_text.h"

namespace catalogue {

namespace {

constexpr std::uint32_t kTag = 0xFDC4A7DCu;
constexpr std::size_t kFixedEntry = 51;  // through the 13-byte name
constexpr std::size_t kVarStart = 56;    // long-name length, directory length, texts
constexpr std::uint16_t kUnixSystem = 0;

std::string methodName(std::uint8_t method) {
  switch (method) {
    case 0: return "stored";
    case 1: return "lzw";
    case 2: return "lh5";
    default: return methodNumber(method);
  }
}

}  // namespace

Catalogue readZoo(ByteSource& source, bool selfExtracting, MemberSink* sink) {
  Catalogue result;
  if (selfExtracting) return result;
  auto head = source.view(0, 28);
  if (!head) return readFailure(source);
  if (head->size() < 28 || le32(*head, 20) != kTag) return result;
  std::uint64_t p = le32(*head, 24);
  source.setReadAhead(4096);

  std::unordered_set<std::uint64_t> visited;
  for (;;) {
    if (p > source.size() || source.size() - p < kFixedEntry) {
      result.damaged = true;  // the chain goes on past the end of the file
      break;
    }
    if (!visited.insert(p).second) break;
    auto v = source.view(p, 640);  // the fixed part and the longest variable part
    if (!v) return readFailure(source);
    Bytes e = *v;
    if (e.size() < kFixedEntry || le32(e, 0) != kTag || le32(e, 10) == 0) break;
    const std::uint64_t next = le32(e, 6);
    if (e[30] != 1) {
      Member mem;
      const std::uint8_t type = e[4];
      mem.method = methodName(e[5]);
      mem.dosDate = le16(e, 14);
      mem.dosTime = le16(e, 16);
      mem.size = le32(e, 20);
      mem.packedSize = le32(e, 24);
      const std::uint64_t dataAt = le32(e, 10);
      if (dataAt > source.size() || mem.packedSize > source.size() - dataAt) result.damaged = true;
      std::string name(zeroTerminated(e.subspan(38, 13)));
      std::string dir;
      NameCharset charset = NameCharset::kCodePage;
      // Entries of type 2 carry a variable part: a long name and a directory
      // (each counting its terminating zero), then the system id.
      if (type == 2 && e.size() >= kVarStart + 2) {
        const std::size_t varLength = le16(e, 51);
        const std::size_t longLength = e[56], dirLength = e[57];
        const std::size_t textStart = kVarStart + 2;
        const std::size_t varEnd = std::min<std::size_t>(e.size(), kVarStart + varLength);
        if (textStart + longLength + dirLength <= varEnd) {
          if (longLength > 0) {
            std::string longName(zeroTerminated(e.subspan(textStart, longLength)));
            if (!longName.empty()) name = longName;
          }
          if (dirLength > 0) dir.assign(zeroTerminated(e.subspan(textStart + longLength, dirLength)));
          const std::size_t sys = textStart + longLength + dirLength;
          if (sys + 2 <= varEnd && le16(e, sys) == kUnixSystem) charset = NameCharset::kUnixOrigin;
        }
      }
      if (!dir.empty() && dir.back() != '/') dir.push_back('/');
      mem.storedName = dir + name;
      mem.origin = charset == NameCharset::kUnixOrigin ? frame::NameOrigin::kUnix : frame::NameOrigin::kDos;
      setShownNames(mem, charset, true);
      putMember(result, sink, mem);
    }
    if (next == 0) break;
    p = next;
  }
  return endOfWalk(std::move(result));
}

}  // namespace catalogue
