#include "lists/sort_orders.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "frame/memory.h"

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

unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = fold(static_cast<unsigned char>(b[i]));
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

int compareNames(std::string_view a, std::string_view b) {
  int c = compareFolded(baseOf(a), baseOf(b));
  if (c == 0) c = compareFolded(extensionOf(a), extensionOf(b));
  return c != 0 ? c : compareBytes(a, b);
}

namespace {

// The name order's key of an entry is one byte string: the folded base name,
// a 0 byte, the folded extension. Names hold no 0 byte, so comparing keys
// bytewise, then the raw names where they are equal, is compareNames. The
// first twelve key bytes, as big-endian numbers, sit beside the entry's
// index in the array that is sorted, so that most comparisons are integer
// compares and only entries that share twelve key bytes look at their names.
struct Item {
  std::uint64_t head;  // key bytes 0-7
  std::uint32_t tail;  // key bytes 8-11
  std::uint32_t index;
};

Item itemOf(std::string_view name, std::uint32_t index) {
  unsigned char key[12] = {};
  std::size_t k = 0;
  const std::string_view base = baseOf(name), ext = extensionOf(name);
  for (std::size_t i = 0; i < base.size() && k < 12; ++i) key[k++] = fold(static_cast<unsigned char>(base[i]));
  if (k < 12) ++k;  // the 0 byte between base and extension
  for (std::size_t i = 0; i < ext.size() && k < 12; ++i) key[k++] = fold(static_cast<unsigned char>(ext[i]));
  Item item{0, 0, index};
  for (int b = 0; b < 8; ++b) item.head = (item.head << 8) | key[b];
  for (int b = 8; b < 12; ++b) item.tail = (item.tail << 8) | key[b];
  return item;
}

// Byte `level` (0-11) of an item's key.
unsigned keyByte(const Item& item, int level) {
  return level < 8 ? static_cast<unsigned>(item.head >> (56 - 8 * level)) & 0xFF
                   : static_cast<unsigned>(item.tail >> (24 - 8 * (level - 8))) & 0xFF;
}

// Sorts [first, last) by the key bytes from `level` on, and by `less` where
// they run out or the range is short: an in-place radix pass per byte (as
// American flag sort does), with no comparison and so no mispredicted
// branch for each. A byte all items share costs one counting pass.
template <typename Less>
void radixSort(Item* first, Item* last, int level, const Less& less) {
  constexpr std::ptrdiff_t kShort = 64;
  for (; level < 12; ++level) {
    const std::ptrdiff_t n = last - first;
    if (n < kShort) break;
    std::size_t count[256] = {};
    for (const Item* p = first; p < last; ++p) ++count[keyByte(*p, level)];
    if (count[keyByte(*first, level)] == static_cast<std::size_t>(n)) continue;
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
        const unsigned home = keyByte(*next[b], level);
        if (home == static_cast<unsigned>(b))
          ++next[b];
        else
          std::swap(*next[b], *next[home]++);
      }
    }
    Item* start = first;
    for (int b = 0; b < 256; ++b) {
      if (count[b] > 1) radixSort(start, start + count[b], level + 1, less);
      start += count[b];
    }
    return;
  }
  std::sort(first, last, less);
}

// The entries in name order as items, equal names in their previous order.
std::vector<Item> nameOrder(const std::vector<PanelEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<Item> items;
  items.reserve(n);
  frame::adviseHugePages(items.data(), n * sizeof(Item));
  for (std::size_t i = 0; i < n; ++i) items.push_back(itemOf(entries[i].name(), static_cast<std::uint32_t>(i)));
  radixSort(items.data(), items.data() + n, 0, [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.tail != b.tail) return a.tail < b.tail;
    const int c = compareNames(entries[a.index].name(), entries[b.index].name());
    return c != 0 ? c < 0 : a.index < b.index;
  });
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
      // order for entries equal in both: one stable sort on (key, name
      // rank) is the same.
      rank.resize(n);
      std::uint32_t r = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (items[i].head != items[i - 1].head || items[i].tail != items[i - 1].tail ||
                      compareNames(entries[items[i].index].name(), entries[items[i - 1].index].name()) != 0))
          r = static_cast<std::uint32_t>(i);
        rank[items[i].index] = r;
      }
    }
  }
  switch (order) {
    case kByExtension: {
      // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
      const auto extCompare = [&](std::uint32_t x, std::uint32_t y) {
        return compareFolded(extensionOf(entries[x].name()), extensionOf(entries[y].name()));
      };
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        const int c = extCompare(x, y);
        return c != 0 ? c < 0 : rank[x] < rank[y];
      });
      break;
    }
    case kByLength:
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        if (entries[x].length != entries[y].length) return entries[x].length < entries[y].length;
        return rank[x] < rank[y];
      });
      break;
    case kByDate:
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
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
