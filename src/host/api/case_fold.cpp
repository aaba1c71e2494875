#include "host/api/case_fold.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace host {

namespace {

// Runs of characters that fold by the same distance, every one or every
// second one.
struct FoldRun {
  char32_t first, last;
  int step, distance;
};

constexpr FoldRun kFolds[] = {
#include "host/api/case_fold_table.inc"
};

const FoldRun* runOf(char32_t c) {
  const auto* it = std::upper_bound(std::begin(kFolds), std::end(kFolds), c,
                                    [](char32_t value, const FoldRun& r) { return value < r.first; });
  if (it == std::begin(kFolds)) return nullptr;
  --it;
  if (c > it->last || (c - it->first) % static_cast<char32_t>(it->step) != 0) return nullptr;
  return it;
}

char32_t foldBeyondAscii(char32_t c) noexcept {
  const FoldRun* run = runOf(c);
  return run == nullptr ? c : static_cast<char32_t>(static_cast<int>(c) + run->distance);
}

// The characters of two UTF-8 bytes (Latin, Greek, Cyrillic, Armenian,
// Hebrew, Arabic): the ones names and texts fold most, looked up directly.
constexpr char32_t kDirectEnd = 0x800;
struct DirectFolds {
  std::array<char16_t, kDirectEnd> folded{};
  DirectFolds() {
    for (char32_t c = 0; c < kDirectEnd; ++c) folded[c] = static_cast<char16_t>(foldBeyondAscii(c));
  }
};

}  // namespace

char32_t foldCharacter(char32_t c) noexcept {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c < kDirectEnd) {
    static const DirectFolds direct;
    return direct.folded[c];
  }
  return foldBeyondAscii(c);
}

bool hasCaseVariants(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (runOf(c) != nullptr) return true;
  // A character that others fold onto: the targets of the runs.
  for (const FoldRun& r : kFolds) {
    const auto low = static_cast<char32_t>(static_cast<int>(r.first) + r.distance);
    const auto high = static_cast<char32_t>(static_cast<int>(r.last) + r.distance);
    if (c >= low && c <= high && (c - low) % static_cast<char32_t>(r.step) == 0) return true;
  }
  return false;
}

std::u32string caseFormsOf(char32_t folded) {
  std::u32string forms;
  if (foldCharacter(folded) == folded) forms += folded;
  if (folded < 0x80) {
    if (folded >= 'A' && folded <= 'Z') forms += static_cast<char32_t>(folded + 32);
    return forms;
  }
  for (const FoldRun& r : kFolds)
    for (char32_t c = r.first; c <= r.last; c += static_cast<char32_t>(r.step))
      if (static_cast<char32_t>(static_cast<int>(c) + r.distance) == folded) forms += c;
  return forms;
}

}  // namespace host
