#pragma once
// The archive types the program knows. Their numbers are the rows of the
// archiver table, in its order; kExe, a self-extracting program, has no
// row: it is only ever asked for, and every reader then tries it.
#include <array>
#include <cstddef>

namespace frame {

enum class ArchiveType { kZip = 0, kLzh = 1, kArc = 2, kPak = 3, kSdn = 4, kZoo = 5, kArj = 6, kExe = 7 };

// The types with a row in the archiver table, in its order.
inline constexpr std::array<ArchiveType, 7> kArchiveTypes = {ArchiveType::kZip, ArchiveType::kLzh, ArchiveType::kArc,
                                                             ArchiveType::kPak, ArchiveType::kSdn, ArchiveType::kZoo,
                                                             ArchiveType::kArj};

// The row of `type` in the archiver table; kExe's is kArchiveTypes.size(), past the last.
constexpr std::size_t rowOf(ArchiveType type) { return static_cast<std::size_t>(type); }

// ARC, PAK and SDN: one format under three names, read by one reader.
constexpr bool isArcFamily(ArchiveType type) {
  return type == ArchiveType::kArc || type == ArchiveType::kPak || type == ArchiveType::kSdn;
}

}  // namespace frame
