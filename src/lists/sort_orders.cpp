#include "lists/sort_orders.h"

#include <algorithm>
#include <cstdint>

#include "frame/memory.h"
#include "lists/name_key.h"

namespace lists {

int sortOrder = kByName;

std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

std::string_view baseOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

namespace {

int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char>::compare works as memcmp, unsigned
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int compareText(std::string_view a, std::string_view b) {
  const int c = compareFolded(a, b);
  return c != 0 ? c : compareBytes(a, b);
}

namespace {

// The name order sorts the entries' name keys (lists/name_key.h) eleven
// bytes at a time. Each item holds a window of its entry's key, as
// big-endian numbers, and a last byte that says whether the key goes on
// past it (1) or not (0): a key that ends there sorts before one that goes
// on, as the key order has it, so (head, tail) order is the key order as
// far as the windows reach. Items whose windows and last bytes are equal
// share the key so far: those whose keys go on take the key's next window
// and are sorted again among themselves; those whose keys have ended have
// equal names and take their previous order. An entry's name is read once
// per window it needs, never once per comparison.
constexpr std::size_t kWindow = 11;  // key bytes an item holds
constexpr int kItemBytes = 12;       // the window and the byte that says whether the key goes on

struct Item {
  std::uint64_t head;  // window bytes 0-7
  std::uint32_t tail;  // window bytes 8-10, then 1 when the key goes on past them
  std::uint32_t index;
};

void fillItem(Item& item, const PanelEntry& entry, std::size_t from) {
  unsigned char key[kWindow];
  const bool goesOn = nameKeyBytes(entry, from, key, kWindow);
  item.head = 0;
  item.tail = 0;
  for (std::size_t b = 0; b < 8; ++b) item.head = (item.head << 8) | key[b];
  for (std::size_t b = 8; b < kWindow; ++b) item.tail = (item.tail << 8) | key[b];
  item.tail = (item.tail << 8) | (goesOn ? 1U : 0U);
}

bool keyGoesOn(const Item& item) { return (item.tail & 1U) != 0; }
bool sameWindow(const Item& a, const Item& b) { return a.head == b.head && a.tail == b.tail; }
bool windowLess(const Item& a, const Item& b) { return a.head != b.head ? a.head < b.head : a.tail < b.tail; }
bool indexLess(const Item& a, const Item& b) { return a.index < b.index; }

// Byte `level` (0-11) of an item's window.
unsigned windowByte(const Item& item, int level) {
  return level < 8 ? static_cast<unsigned>(item.head >> (56 - 8 * level)) & 0xFF
                   : static_cast<unsigned>(item.tail >> (24 - 8 * (level - 8))) & 0xFF;
}
// Byte `level` (0-3) of an item's index, the most significant first.
unsigned indexByte(const Item& item, int level) { return (item.index >> (24 - 8 * level)) & 0xFF; }

// Sorts [first, last) by the bytes byteOf(item, level) from `level` to
// `levels`, and by `less` where the range is short (`less` orders as those
// bytes do): an in-place radix pass per byte (as American flag sort does),
// with no comparison and so no mispredicted branch for each. A byte all
// items share costs one counting pass.
template <typename ByteOf, typename Less>
void radixSort(Item* first, Item* last, int level, int levels, const ByteOf& byteOf, const Less& less) {
  constexpr std::ptrdiff_t kShort = 64;
  for (; level < levels; ++level) {
    const std::ptrdiff_t n = last - first;
    if (n < kShort) break;
    std::size_t count[256] = {};
    for (const Item* p = first; p < last; ++p) ++count[byteOf(*p, level)];
    if (count[byteOf(*first, level)] == static_cast<std::size_t>(n)) continue;
    Item* next[256];
    Item* end[256];
    Item* at = first;
    for (int b = 0; b < 256; ++b) {
      next[b] = at;
      at += count[b];
      end[b] = at;
    }
    for (int b = 0; b < 256; ++b) {
      while (next[b] < end[b]) {
        const unsigned home = byteOf(*next[b], level);
        if (home == static_cast<unsigned>(b))
          ++next[b];
        else
          std::swap(*next[b], *next[home]++);
      }
    }
    Item* start = first;
    for (int b = 0; b < 256; ++b) {
      if (count[b] > 1) radixSort(start, start + count[b], level + 1, levels, byteOf, less);
      start += count[b];
    }
    return;
  }
  if (level < levels) std::sort(first, last, less);
}

// Gives the items of [first, last) the key window at `from`. The entries
// lie anywhere in the list: each is fetched some items ahead, and its name
// a few items after that.
void refill(Item* first, Item* last, const std::vector<PanelEntry>& entries, std::size_t from) {
  constexpr std::ptrdiff_t kEntryAhead = 16, kNameAhead = 8;
  const std::ptrdiff_t n = last - first;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (i + kEntryAhead < n) __builtin_prefetch(&entries[first[i + kEntryAhead].index]);
    if (i + kNameAhead < n) {
      const std::string_view path = entries[first[i + kNameAhead].index].path();
      __builtin_prefetch(path.data() + path.size() / 2);
    }
    fillItem(first[i], entries[first[i].index], from);
  }
}

// The entries in name order as items, equal names in their previous order.
std::vector<Item> nameOrder(const std::vector<PanelEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<Item> items(n);
  frame::adviseHugePages(items.data(), n * sizeof(Item));
  for (std::size_t i = 0; i < n; ++i) {
    items[i].index = static_cast<std::uint32_t>(i);
    fillItem(items[i], entries[i], 0);
  }
  // Ranges whose items share the key before `from`, their windows filled
  // from there; a stack instead of recursion, as names can be long.
  struct Range {
    Item* first;
    Item* last;
    std::size_t from;
  };
  std::vector<Range> ranges{{items.data(), items.data() + n, 0}};
  while (!ranges.empty()) {
    const Range range = ranges.back();
    ranges.pop_back();
    if (range.from > 0) refill(range.first, range.last, entries, range.from);
    radixSort(range.first, range.last, 0, kItemBytes, windowByte, windowLess);
    for (Item* run = range.first; run < range.last;) {
      Item* end = run + 1;
      while (end < range.last && sameWindow(*end, *run)) ++end;
      if (end - run > 1) {
        if (keyGoesOn(*run))
          ranges.push_back({run, end, range.from + kWindow});
        else
          radixSort(run, end, 0, 4, indexByte, indexLess);  // equal names: their previous order
      }
      run = end;
    }
  }
  return items;
}

// Puts the entries in the order `source` gives: position i receives the
// entry now at source[i]. In place, in two passes that stay in the caches:
// first every entry moves into its block of destinations (blocks of 4096
// entries, one stream per block, as an in-place radix pass does), then each
// block, which fits the second-level cache, is put in order by cycles.
// Following the permutation's cycles over the whole list instead would wait
// on memory at every step.
void applyOrder(std::vector<PanelEntry>& entries, std::vector<std::uint32_t>&& source) {
  const std::size_t n = entries.size();
  std::vector<std::uint32_t> dest(n);  // where the entry now at j goes
  for (std::size_t i = 0; i < n; ++i) dest[source[i]] = static_cast<std::uint32_t>(i);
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
    std::vector<std::size_t> next(blocks);  // the first position of each block not yet filled
    for (std::size_t b = 0; b < blocks; ++b) next[b] = b << kBlockBits;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::size_t end = std::min(n, (b + 1) << kBlockBits);
      while (next[b] < end) {
        const std::size_t at = next[b];
        const std::size_t home = dest[at] >> kBlockBits;
        if (home == b) {
          ++next[b];
        } else {
          swapAt(at, next[home]++);
          fetch(next[home] + 2);
        }
      }
    }
  }
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t end = std::min(n, start + kBlock);
    // The block is fetched in order first, so that the cycles within it
    // find it in the cache.
    const auto* from = reinterpret_cast<const char*>(entries.data() + start);
    const auto* to = reinterpret_cast<const char*>(entries.data() + end);
    for (const char* p = from; p < to; p += 64) __builtin_prefetch(p, 1);
    for (std::size_t at = start; at < end; at += 16) __builtin_prefetch(&dest[at], 1);
    for (std::size_t at = start; at < end; ++at)
      while (dest[at] != at) swapAt(at, dest[at]);
  }
}

}  // namespace

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  if (entries.size() < 2) return;
  const std::size_t n = entries.size();
  // The order as bare indices; the items go before the entries move.
  std::vector<std::uint32_t> index(n);
  std::vector<std::uint32_t> rank;
  {
    const std::vector<Item> items = nameOrder(entries);
    for (std::size_t i = 0; i < n; ++i) index[i] = items[i].index;
    if (order == kByExtension || order == kByLength || order == kByDate) {
      // A stable name pass followed by a stable pass on the order's key
      // gives the order's key first, the name for ties and the previous
      // order for entries equal in both: one sort on (key, place in the
      // name order) is the same, as equal names stand there in their
      // previous order. The places differ, so std::sort is stable here.
      rank.resize(n);
      for (std::size_t i = 0; i < n; ++i) rank[items[i].index] = static_cast<std::uint32_t>(i);
    }
  }
  switch (order) {
    case kByExtension: {
      // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
      const auto extCompare = [&](std::uint32_t x, std::uint32_t y) {
        return compareFolded(extensionOf(entries[x].name()), extensionOf(entries[y].name()));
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
  applyOrder(entries, std::move(index));
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, sortOrder); }

}  // namespace lists
