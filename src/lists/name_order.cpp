#include "lists/name_order.h"

#include <algorithm>
#include <memory>
#include <cstddef>
#include <string_view>
#include <thread>

#include "frame/memory.h"
#include "lists/name_key.h"
#include "lists/parallel_work.h"

namespace lists {

namespace {

// The name keys are sorted twelve bytes at a time. Each item holds a window
// of its entry's key, as big-endian numbers, and beside it whether the key
// goes on past it: a key that ends there sorts before one that goes on, as
// the key order has it, so (window, goes on) order is the key order as far
// as the windows reach. Items equal in both share the key so far: those
// whose keys go on take the key's next window and are sorted again among
// themselves; those whose keys have ended have equal names and take their
// previous order. An entry's name is read once per window it needs, never
// once per comparison.
constexpr std::size_t kWindow = 12;  // key bytes an item holds
constexpr int kItemLevels = 13;      // the window's bytes, then whether the key goes on
constexpr int kIndexBytes = 4;
// A list's count is an int, so an index leaves the top bit free.
constexpr std::uint32_t kGoesOn = std::uint32_t{1} << 31;

struct Item {
  std::uint64_t head;  // window bytes 0-7
  std::uint32_t tail;  // window bytes 8-11
  std::uint32_t mark;  // the entry's index, with kGoesOn when the key goes on past the window

  std::uint32_t index() const { return mark & ~kGoesOn; }
  unsigned goesOn() const { return mark >> 31; }
};

void fillItem(Item& item, const PanelEntry& entry, std::size_t from) {
  unsigned char key[kWindow];
  const bool goesOn = nameKeyBytes(entry, from, key, kWindow);
  item.head = 0;
  item.tail = 0;
  for (std::size_t b = 0; b < 8; ++b) item.head = (item.head << 8) | key[b];
  for (std::size_t b = 8; b < kWindow; ++b) item.tail = (item.tail << 8) | key[b];
  item.mark = item.index() | (goesOn ? kGoesOn : 0U);
}

bool sameWindow(const Item& a, const Item& b) {
  return a.head == b.head && a.tail == b.tail && a.goesOn() == b.goesOn();
}
bool windowLess(const Item& a, const Item& b) {
  if (a.head != b.head) return a.head < b.head;
  return a.tail != b.tail ? a.tail < b.tail : a.goesOn() < b.goesOn();
}
bool indexLess(const Item& a, const Item& b) { return a.index() < b.index(); }

// Level `level` (0-12) of an item's window: its bytes, then whether the key goes on.
unsigned windowByte(const Item& item, int level) {
  if (level < 8) return static_cast<unsigned>(item.head >> (56 - 8 * level)) & 0xFF;
  return level < 12 ? (item.tail >> (24 - 8 * (level - 8))) & 0xFF : item.goesOn();
}
// Byte `level` (0-3) of an item's index, the most significant first.
unsigned indexByte(const Item& item, int level) { return (item.index() >> (24 - 8 * level)) & 0xFF; }

using Counts = std::size_t[256];

// How many items of [first, last) have each value of byte `level`.
template <typename ByteOf>
void countBytes(const Item* first, const Item* last, int level, const ByteOf& byteOf, Counts& count) {
  std::fill(std::begin(count), std::end(count), std::size_t{0});
  for (const Item* p = first; p < last; ++p) ++count[byteOf(*p, level)];
}

// Puts the items of [first, ...) in order of byte `level`, whose counts are
// `count`: an in-place radix pass (as American flag sort does), with no
// comparison and so no mispredicted branch for each item.
template <typename ByteOf>
void radixPass(Item* first, int level, const ByteOf& byteOf, const Counts& count) {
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
}

// Sorts [first, last) by the bytes byteOf(item, level) from `level` to
// `levels`, and by `less` where the range is short (`less` orders as those
// bytes do). A byte all items share costs one counting pass.
template <typename ByteOf, typename Less>
void radixSort(Item* first, Item* last, int level, int levels, const ByteOf& byteOf, const Less& less) {
  constexpr std::ptrdiff_t kShort = 64;
  for (; level < levels; ++level) {
    const std::ptrdiff_t n = last - first;
    if (n < kShort) break;
    Counts count;
    countBytes(first, last, level, byteOf, count);
    if (count[byteOf(*first, level)] == static_cast<std::size_t>(n)) continue;
    radixPass(first, level, byteOf, count);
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
    if (i + kEntryAhead < n) __builtin_prefetch(&entries[first[i + kEntryAhead].index()]);
    if (i + kNameAhead < n) {
      const std::string_view path = entries[first[i + kNameAhead].index()].path();
      __builtin_prefetch(path.data() + path.size() / 2);
    }
    fillItem(first[i], entries[first[i].index()], from);
  }
}

// Items of [first, last) that share the key's window bytes before `level`,
// their windows those at key byte `from`.
struct Range {
  Item* first;
  Item* last;
  std::size_t from;
  int level;
};

// Sorts the items of `whole` by their keys, equal names by index. A stack
// instead of recursion, as names can be long.
void sortRange(const Range& whole, const std::vector<PanelEntry>& entries) {
  std::vector<Range> ranges{whole};
  while (!ranges.empty()) {
    const Range range = ranges.back();
    ranges.pop_back();
    if (range.from > whole.from) refill(range.first, range.last, entries, range.from);
    radixSort(range.first, range.last, range.level, kItemLevels, windowByte, windowLess);
    for (Item* run = range.first; run < range.last;) {
      Item* end = run + 1;
      while (end < range.last && sameWindow(*end, *run)) ++end;
      if (end - run > 1) {
        if (run->goesOn() != 0)
          ranges.push_back({run, end, range.from + kWindow, 0});
        else
          radixSort(run, end, 0, kIndexBytes, indexByte, indexLess);  // equal names: their previous order
      }
      run = end;
    }
  }
}

// Below this many entries one thread sorts them all.
constexpr std::size_t kParallelFrom = std::size_t{1} << 15;
constexpr unsigned kMostThreads = 8;
// The least number of items worth a thread of its own to make.
constexpr std::size_t kLeastToFill = 4096;

// Parts of `whole` that can be sorted apart, each at most about `most`
// items where the window's bytes allow: radix passes on the whole list
// until its parts are small, largest first.
std::vector<Range> partsOf(const Range& whole, std::size_t most) {
  std::vector<Range> parts, large{whole};
  while (!large.empty()) {
    const Range range = large.back();
    large.pop_back();
    const auto n = static_cast<std::size_t>(range.last - range.first);
    if (n <= most || range.level == kItemLevels) {
      parts.push_back(range);
      continue;
    }
    Counts count;
    countBytes(range.first, range.last, range.level, windowByte, count);
    if (count[windowByte(*range.first, range.level)] != n) radixPass(range.first, range.level, windowByte, count);
    Item* start = range.first;
    for (const std::size_t c : count) {
      if (c > 1) large.push_back({start, start + c, 0, range.level + 1});
      start += c;
    }
  }
  std::sort(parts.begin(), parts.end(),
            [](const Range& a, const Range& b) { return a.last - a.first > b.last - b.first; });
  return parts;
}

}  // namespace

unsigned sortThreads(std::size_t count) {
  return count < kParallelFrom ? 1U : std::max(1U, std::min(kMostThreads, std::thread::hardware_concurrency()));
}

std::vector<std::uint32_t> nameOrder(const std::vector<PanelEntry>& entries, unsigned threads) {
  const std::size_t n = entries.size();
  threads = std::max(1U, threads);
  // Left unset, so that its pages are first touched after the advice, and
  // by the threads that fill them.
  const std::unique_ptr<Item[]> items(new Item[n]);
  frame::adviseHugePages(items.get(), n * sizeof(Item));
  forSlices(n, threadsFor(n, kLeastToFill, threads), [&](std::size_t i, std::size_t) {
    items[i].mark = static_cast<std::uint32_t>(i);
    fillItem(items[i], entries[i], 0);
  });
  const Range whole{items.get(), items.get() + n, 0, 0};
  if (threads == 1) {
    sortRange(whole, entries);
  } else {
    // Parts of a few per thread, so that the threads finish together.
    const std::vector<Range> parts = partsOf(whole, n / (4 * std::size_t{threads}));
    runParallel(parts.size(), threads, [&](std::size_t p) { sortRange(parts[p], entries); });
  }
  std::vector<std::uint32_t> order(n);
  forSlices(n, threadsFor(n, kLeastToCopy, threads), [&](std::size_t i, std::size_t) { order[i] = items[i].index(); });
  return order;
}

}  // namespace lists
