#include "lists/sort_orders.h"

#include <algorithm>
#include <cstdint>

#include "frame/shell_state.h"
#include "lists/name_key.h"
#include "lists/name_order.h"
#include "lists/parallel_work.h"
#include "lists/partition.h"

namespace lists {

std::string_view extensionOf(std::string_view name) { return NameParts(name).ext; }

std::string_view baseOf(std::string_view name) { return NameParts(name).base; }

namespace {

std::string foldedText(std::string_view text, Folding folding) {
  std::string out;
  putFolded(text, folding, [&out](unsigned char c) {
    out.push_back(static_cast<char>(c));
    return true;
  });
  return out;
}

// The texts compared as putFolded folds them; ASCII compared in place.
int compareFolded(std::string_view a, std::string_view b, Folding folding) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (folding == Folding::kUnicode && (x >= 0x80 || y >= 0x80)) {
      const int c = foldedText(a.substr(i), folding).compare(foldedText(b.substr(i), folding));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (foldAscii(x) != foldAscii(y)) return foldAscii(x) < foldAscii(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char>::compare works as memcmp, unsigned
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int compareText(std::string_view a, std::string_view b) {
  const int c = compareFolded(a, b, Folding::kAscii);
  return c != 0 ? c : compareBytes(a, b);
}

namespace {

// Puts the entries in the order `source` gives: position i receives the
// entry now at source[i]. In place, in two passes that stay in the caches:
// first every entry moves into its block of destinations (blocks of 4096
// entries, one stream per block, as an in-place radix pass does), then each
// block, which fits the second-level cache, is put in order by cycles.
// Following the permutation's cycles over the whole list instead would wait
// on memory at every step. Both passes run on up to `threads` threads.
void applyOrder(std::vector<PanelEntry>& entries, std::vector<std::uint32_t>&& source, unsigned threads) {
  const std::size_t n = entries.size();
  std::vector<std::uint32_t> dest(n);  // where the entry now at j goes
  forSlices(n, threadsFor(n, kLeastToCopy, threads),
            [&](std::size_t i, std::size_t) { dest[source[i]] = static_cast<std::uint32_t>(i); });
  std::vector<std::uint32_t>().swap(source);
  const auto swapAt = [&](std::size_t a, std::size_t b) {
    std::swap(entries[a], entries[b]);
    std::swap(dest[a], dest[b]);
  };
  // Each block's next slots are fetched a few entries ahead: the blocks are
  // more streams than the hardware follows on its own.
  const auto fetch = [&](std::size_t at) {
    at = std::min(at, n - 1);
    __builtin_prefetch(&entries[at], 1);
    __builtin_prefetch(&dest[at], 1);
  };
  constexpr unsigned kBlockBits = 12;
  constexpr std::size_t kBlock = std::size_t{1} << kBlockBits;
  const std::size_t blocks = (n + kBlock - 1) >> kBlockBits;
  if (blocks > 1) {
    std::vector<std::size_t> from(blocks), to(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
      from[b] = b << kBlockBits;
      to[b] = std::min(n, (b + 1) << kBlockBits);
    }
    partitionInPlace(
        std::move(from), to, threads, [&](std::size_t at) { return std::size_t{dest[at] >> kBlockBits}; }, swapAt,
        fetch);
  }
  // The blocks are apart now, and go to the threads.
  runParallel(blocks, threads, [&](std::size_t block) {
    const std::size_t start = block << kBlockBits;
    const std::size_t end = std::min(n, start + kBlock);
    // The block is fetched in order first, so that the cycles within it
    // find it in the cache.
    const auto* from = reinterpret_cast<const char*>(entries.data() + start);
    const auto* to = reinterpret_cast<const char*>(entries.data() + end);
    for (const char* p = from; p < to; p += 64) __builtin_prefetch(p, 1);
    for (std::size_t at = start; at < end; at += 16) __builtin_prefetch(&dest[at], 1);
    for (std::size_t at = start; at < end; ++at)
      while (dest[at] != at) swapAt(at, dest[at]);
  });
}

}  // namespace

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  sortEntries(entries, order, sortThreads(entries.size()));
}

void sortEntries(std::vector<PanelEntry>& entries, int order, unsigned threads) {
  if (entries.size() < 2) return;
  const std::size_t n = entries.size();
  std::vector<std::uint32_t> index = nameOrder(entries, threads);
  std::vector<std::uint32_t> rank;
  if (order == kByExtension || order == kByLength || order == kByDate) {
    // A stable name pass followed by a stable pass on the order's key
    // gives the order's key first, the name for ties and the previous
    // order for entries equal in both: one sort on (key, place in the
    // name order) is the same, as equal names stand there in their
    // previous order. The places differ, so std::sort is stable here.
    rank.resize(n);
    for (std::size_t i = 0; i < n; ++i) rank[index[i]] = static_cast<std::uint32_t>(i);
  }
  switch (order) {
    case kByExtension: {
      // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
      const auto extCompare = [&](std::uint32_t x, std::uint32_t y) {
        return compareFolded(extensionOf(entries[x].name()), extensionOf(entries[y].name()), foldingOf(entries[x]));
      };
      std::sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        const int c = extCompare(x, y);
        return c != 0 ? c < 0 : rank[x] < rank[y];
      });
      break;
    }
    case kByLength:
      std::sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        if (entries[x].length != entries[y].length) return entries[x].length < entries[y].length;
        return rank[x] < rank[y];
      });
      break;
    case kByDate:
      std::sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        if (entries[x].mtime != entries[y].mtime) return entries[x].mtime < entries[y].mtime;
        return rank[x] < rank[y];
      });
      break;
    default: break;  // the name order itself, equal names in their previous order
  }
  applyOrder(entries, std::move(index), threads);
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, frame::state.sortOrder); }

}  // namespace lists
