#pragma once
// Helpers shared by the catalogue readers: little-endian fields read from
// bounded views, the results they hand back, and the display text of stored names.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/byte_source.h"
#include "catalogue/member.h"

namespace catalogue {

using Bytes = std::span<const std::uint8_t>;

inline std::uint16_t le16(Bytes b, std::size_t at) noexcept {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t le32(Bytes b, std::size_t at) noexcept {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint64_t le64(Bytes b, std::size_t at) noexcept {
  return static_cast<std::uint64_t>(le32(b, at)) | (static_cast<std::uint64_t>(le32(b, at + 4)) << 32);
}

// What a reader returns when a read failed: no members and the errno.
inline Catalogue readFailure(const ByteSource& source) {
  Catalogue c;
  c.status = ReadStatus::kIoError;
  c.errorNumber = source.error();
  return c;
}

// The name of a method number that has no name of its own: "method 7".
inline std::string methodNumber(unsigned method) { return "method " + std::to_string(method); }

// Lends a member to the sink, or moves it into the catalogue without one;
// either way `m` may be filled again for the next member.
inline void putMember(Catalogue& c, MemberSink* sink, Member& m) {
  ++c.count;
  if (sink != nullptr)
    sink->put(m);
  else
    c.members.push_back(std::move(m));
}
// The file is not of the format after all: no member counts.
inline void dropMembers(Catalogue& c) {
  c.members.clear();
  c.count = 0;
}

// How a stored name's bytes are shown.
enum class NameCharset {
  kCp437,       // DOS code page 437
  kUtf8,        // marked as UTF-8 by the archive
  kUnixOrigin,  // written on a Unix host: UTF-8 when valid, else code page 437
};

// Fills path and name of `m` from its display path, UTF-8: '/' runs
// collapse, a leading "./" and a trailing '/' are dropped from the name's
// view; the name is the last non-empty component.
void setDisplayPath(Member& m, std::string_view path);
// Fills path, name and cp437 of `m` from its stored name, whose bytes are
// of `charset`. With `dosSeparators` a '\' becomes '/' (DOS writers separate
// directories with '\').
void setShownNames(Member& m, NameCharset charset, bool dosSeparators);
// The code page 437 bytes of a display text that setShownNames converted
// from them (its '/' separators kept).
std::string cp437Bytes(std::string_view shown);

// The bytes of `b` up to the first zero byte (all of `b` when there is none).
std::string_view zeroTerminated(Bytes b) noexcept;

}  // namespace catalogue
