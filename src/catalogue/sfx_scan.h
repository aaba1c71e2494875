#pragma once
// Finding an archive inside a self-extracting program: the loader's fixed
// offset first (the caller's), then a bounded scan for the format's
// signature, each hit confirmed by the caller's header check.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "catalogue/byte_source.h"

namespace catalogue {

// The scan looks at most this far into a file.
constexpr std::uint64_t kSfxScanLimit = 4u << 20;

struct ScanResult {
  std::optional<std::uint64_t> offset;  // the first confirmed hit
  bool ioFailed = false;
};

// Offsets of `signature` in [from, min(size, kSfxScanLimit)) in increasing
// order, each passed to `confirm` (which may read from `source`); the first
// it accepts is the result. The scan gives up after `maxRejects` refused
// hits, so that a file made of fake signatures cannot keep a costly check
// busy (a loader program holds a few chance hits of a rare signature).
ScanResult scanForSignature(ByteSource& source, std::span<const std::uint8_t> signature, std::uint64_t from,
                            const std::function<bool(std::uint64_t)>& confirm, int maxRejects);

// CRC-32 of the ZIP and ARJ formats (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace catalogue
