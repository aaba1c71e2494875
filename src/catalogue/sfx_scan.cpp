/*
 * Locates an embedded archive by testing the loader's offset, then walking the file in chunks for
 * a signature, with the caller's check deciding on each hit. Both stages share one source, whose
 * error state separates a failed read from a plain refusal. The CRC-32 stands apart and runs from
 * a table built at compile time.
 */
#include "catalogue/sfx_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace catalogue {

namespace {

// Offsets of `signature` in [from, min(size, kSfxScanLimit)) in increasing
// order, each passed to `confirm`; the first it accepts is the result.
ScanResult scanForSignature(ByteSource& source, std::span<const std::uint8_t> signature, std::uint64_t from,
                            const std::function<bool(std::uint64_t)>& confirm, int maxRejects) {
  ScanResult result;
  const std::uint64_t limit = std::min(source.size(), kSfxScanLimit);
  if (signature.empty() || from >= limit) return result;
  constexpr std::size_t kChunk = 64 * 1024;
  std::vector<std::uint8_t> chunk;
  std::uint64_t pos = from;
  int rejects = 0;
  while (pos + signature.size() <= limit) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit - pos));
    auto v = source.view(pos, want);
    if (!v) {
      result.ioFailed = true;
      return result;
    }
    if (v->size() < signature.size()) break;
    chunk.assign(v->begin(), v->end());  // `confirm` may move the source's buffer
    const std::size_t last = chunk.size() - signature.size();
    for (std::size_t i = 0; i <= last; ++i) {
      if (chunk[i] != signature[0] || std::memcmp(&chunk[i], signature.data(), signature.size()) != 0) continue;
      if (confirm(pos + i)) {
        result.offset = pos + i;
        return result;
      }
      // A refusal may really be a read that failed inside `confirm`, so it must not count as a
      // reject.
      if (source.error() != 0) {
        result.ioFailed = true;
        return result;
      }
      if (++rejects >= maxRejects) return result;
    }
    // The next chunk rereads the last signature.size() - 1 bytes, so a signature across the
    // boundary is still found: with 4 bytes and a 65536-byte chunk, `last` is 65532 and the next
    // chunk starts 65533 further on.
    pos += last + 1;
  }
  return result;
}

}  // namespace

ScanResult findArchiveStart(ByteSource& source, std::optional<std::uint64_t> loaderOffset,
                            const SfxSignature& signature, const std::function<bool(std::uint64_t)>& isStart) {
  ScanResult result;
  if (loaderOffset && isStart(*loaderOffset)) {
    result.offset = loaderOffset;
    return result;
  }
  if (source.error() != 0) {
    result.ioFailed = true;
    return result;
  }
  const std::size_t at = signature.at;
  // Starting at `at` keeps `hit - at` from wrapping below zero: with `at` 2, a hit at 2 tests
  // offset 0.
  result = scanForSignature(
      source, signature.bytes, at, [&](std::uint64_t hit) { return isStart(hit - at); }, signature.maxRejects);
  if (result.offset) *result.offset -= at;
  return result;
}

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = makeCrcTable();

}  // namespace

// Empty input gives 0, as the two inversions cancel.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace catalogue
