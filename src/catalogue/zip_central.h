#pragma once
// The chain of a ZIP central directory's headers: one header after another
// from the directory's start, and a long chain read in stretches at once,
// each on a thread of its own, for a sink that takes members so.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "catalogue/byte_source.h"
#include "catalogue/member.h"
#include "catalogue/zip_fields.h"

namespace catalogue {

inline constexpr std::size_t kZipCentralHeaderSize = 46;
// A stretch is at least this much of the directory: shorter ones cost more
// in threads than they save.
inline constexpr std::uint64_t kLeastCentralStretch = 64 * 1024;

// One central header: its fixed fields, name and extra fields, whole.
struct CentralHeader {
  Bytes bytes;
  std::size_t nameLength = 0, extraLength = 0;
  std::uint64_t next = 0;  // where the header after it would start (its comment skipped)

  std::string_view storedName() const {
    return {reinterpret_cast<const char*>(bytes.data()) + kZipCentralHeaderSize, nameLength};
  }
};

enum class ChainStep { kHeader, kEnd, kIoError };

// The header at `at` of a directory that ends at `end`: kEnd where the
// chain ends there (its fixed fields do not fit before `end`, they are no
// central header, or the file ends inside its name or extra fields). The
// header's bytes stay valid until the source's next read.
ChainStep centralHeaderAt(ByteSource& source, std::uint64_t at, std::uint64_t end, CentralHeader& header);

// Fills a member from a central header.
using CentralMemberReader = void (*)(const CentralHeader& header, Member& member, ZipExtraFacts& facts);

// The headers of the chain from `start` to where it ends before `end`, about
// `expected` of them, read as the chain read header by header would read
// them, in stretches of at least `leastStretch` bytes on the sink's threads
// (MemberSink::threads): cut where
// a header seems to start, each cut held to the place where the stretch
// before it ends (one that does not hold is walked again from there: names
// and extra fields may hold a signature). Nullopt, with nothing put, when the
// directory is not worth stretches or the sink takes one stream; else the
// count of the members put (status kOk), or the failed read (the sink has
// dropped them). A file that changes under the read gives nullopt too, the
// sink having dropped what it took: it is read again as one stream.
std::optional<Catalogue> readCentralStretches(ByteSource& source, std::uint64_t start, std::uint64_t end,
                                              std::size_t expected, MemberSink& sink, CentralMemberReader read,
                                              std::uint64_t leastStretch = kLeastCentralStretch);

}  // namespace catalogue
