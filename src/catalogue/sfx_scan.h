#pragma once
// Finding an archive inside a self-extracting program: the loader's fixed
// offset first (the caller's), then a bounded scan for the format's
// signature, each hit confirmed by the caller's header check.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "catalogue/byte_source.h"

namespace catalogue {

// The scan looks at most this far into a file.
constexpr std::uint64_t kSfxScanLimit = 4u << 20;

struct ScanResult {
  std::optional<std::uint64_t> offset;  // where the archive starts
  bool ioFailed = false;
};

// What a scan looks for: `bytes` at `at` bytes into a header. It gives up
// after `maxRejects` places the header check refused, so that a file made
// of fake signatures cannot keep a costly check busy (a loader program
// holds a few chance hits of a rare signature).
struct SfxSignature {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  int maxRejects = 0;
};

// Where the archive starts inside a self-extracting program: at
// `loaderOffset`, the place the format's DOS loader keeps it (when known),
// if `isStart` accepts it; else at the first place, in increasing order
// below kSfxScanLimit, that holds `signature` and that `isStart` (which
// may read from `source`) accepts.
ScanResult findArchiveStart(ByteSource& source, std::optional<std::uint64_t> loaderOffset,
                            const SfxSignature& signature, const std::function<bool(std::uint64_t)>& isStart);

// CRC-32 of the ZIP and ARJ formats (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace catalogue
