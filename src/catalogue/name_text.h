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
#include "frame/code_page_guess.h"
#include "host/api/code_page.h"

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
inline Catalogue readFailure(int errorNumber) {
  Catalogue c;
  c.status = ReadStatus::kIoError;
  c.errorNumber = errorNumber;
  return c;
}
// The same for the failed read of `source`.
inline Catalogue readFailure(const ByteSource& source) { return readFailure(source.error()); }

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
// The end of a walk from header to header that has nothing else to prove
// the format: the file is of it when a member was found; with none found,
// the damage the walk met was that of some other file.
inline Catalogue endOfWalk(Catalogue result) {
  if (result.count > 0)
    result.status = ReadStatus::kOk;
  else
    result.damaged = false;
  return result;
}

// How a stored name's bytes are shown.
enum class NameCharset {
  kCodePage,    // bytes of the archive's code page: DOS and Windows writers mark none
  kUtf8,        // marked as UTF-8 by the archive
  kUnixOrigin,  // written on a Unix host: UTF-8 when valid, else the archive's code page
};

// Fills path and name of `m` from its display path, UTF-8: '/' runs
// collapse, a leading "./" and a trailing '/' are dropped from the name's
// view; the name is the last non-empty component.
void setDisplayPath(Member& m, std::string_view path);
// Fills path, name, inCodePage, hostBytes and dosSeparators of `m` from its stored
// name, whose bytes are of `charset`. With `dosSeparators` a '\' becomes
// '/' (DOS writers separate directories with '\'). A name in a code page is
// read in code page 437 until readInCodePage reads it in the archive's.
void setShownNames(Member& m, NameCharset charset, bool dosSeparators);
// Reads path and name of `m` anew from its stored name in `page`, when
// the name is in the archive's code page.
void readInCodePage(Member& m, host::CodePage page);
// The display path of a stored name in a code page, the one reading of
// such names: decoded in `page` (a bad byte as '?'), then with
// `dosSeparators` each '\' as '/' (after decoding: a trail byte 0x5C of a
// double-byte page is no separator), then cleaned as setDisplayPath does.
std::string pagedDisplayPath(std::string_view stored, host::CodePage page, bool dosSeparators);
// The last non-empty part of a display path, its name: "b" of "a/b/".
std::string_view lastPathPart(std::string_view path) noexcept;

// The evidence of a member's name for the guess of the archive's page.
inline void noteName(frame::PageEvidence& evidence, const Member& m) {
  if (m.inCodePage) evidence.add(m.storedName, m.origin);
}
// Whether a member of the stored name `raw` may have its names read in a
// code page (and so be evidence): never one of ASCII alone.
bool mayBeInCodePage(std::string_view raw) noexcept;

// The bytes of `b` up to the first zero byte (all of `b` when there is none).
std::string_view zeroTerminated(Bytes b) noexcept;

}  // namespace catalogue
