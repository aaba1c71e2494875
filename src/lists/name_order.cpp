#include "lists/name_order.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "lists/name_key.h"
#include "lists/parallel_work.h"
#include "lists/partition.h"

namespace lists {

namespace {

// The name keys are sorted twelve bytes at a time. Each item holds a window
// of its entry's key, as big-endian numbers, 0 past the key's end, and
// whether the key goes on past the window. No key starts another, so items
// whose windows are equal either share their keys so far, all going on, or
// have equal keys, all ended: the former take their keys' next window and
// are sorted again among themselves; the latter have equal names and take
// their previous order. An entry's name is read once per window it needs,
// never once per comparison.
constexpr std::size_t kWindow = 12;  // key bytes an item holds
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

bool sameWindow(const Item& a, const Item& b) { return a.head == b.head && a.tail == b.tail; }

// The levels the sort orders items by, byte by byte (the most significant
// first): the bytes of their windows.
struct WindowLevels {
  static constexpr int kCount = 12;
  static unsigned at(const Item& item, int level) {
    return level < 8 ? static_cast<unsigned>(item.head >> (56 - 8 * level)) & 0xFF
                     : (item.tail >> (24 - 8 * (level - 8))) & 0xFF;
  }
  // The first level from `level` on where the items of [first, last)
  // differ, kCount when they differ nowhere: one pass, however many
  // leading bytes they share.
  static int firstDifference(const Item* first, const Item* last, int level) {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
    for (const Item* p = first; p < last; ++p) {
      head |= p->head ^ first->head;
      tail |= p->tail ^ first->tail;
    }
    const int at = head != 0 ? std::countl_zero(head) / 8 : tail != 0 ? 8 + std::countl_zero(tail) / 8 : kCount;
    return std::max(at, level);
  }
  static bool less(const Item& a, const Item& b) { return a.head != b.head ? a.head < b.head : a.tail < b.tail; }
};

// The bytes of the items' indices, for entries of equal names.
struct IndexLevels {
  static constexpr int kCount = 4;
  static unsigned at(const Item& item, int level) { return (item.index() >> (24 - 8 * level)) & 0xFF; }
  static int firstDifference(const Item* first, const Item* last, int level) {
    std::uint32_t index = 0;
    for (const Item* p = first; p < last; ++p) index |= p->index() ^ first->index();
    return std::max(index != 0 ? std::countl_zero(index) / 8 : kCount, level);
  }
  static bool less(const Item& a, const Item& b) { return a.index() < b.index(); }
};

using Counts = std::size_t[256];

// How many items of [first, last) have each value at `level`.
template <typename Levels>
void countLevel(const Item* first, const Item* last, int level, Counts& count) {
  std::fill(std::begin(count), std::end(count), std::size_t{0});
  for (const Item* p = first; p < last; ++p) ++count[Levels::at(*p, level)];
}

// Puts the items of [first, ...) in order of their value at `level`, whose
// counts are `count`: an in-place radix pass (as American flag sort does),
// with no comparison and so no mispredicted branch for each item.
template <typename Levels>
void radixPass(Item* first, int level, const Counts& count) {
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
      const unsigned home = Levels::at(*next[b], level);
      if (home == static_cast<unsigned>(b))
        ++next[b];
      else
        std::swap(*next[b], *next[home]++);
    }
  }
}

// Sorts [first, last), whose items share the levels before `level`, by
// the rest, a radix pass on the first level where they differ; a short
// range by comparisons.
template <typename Levels>
void radixSort(Item* first, Item* last, int level) {
  constexpr std::ptrdiff_t kShort = 64;
  if (last - first < kShort) {
    if (level < Levels::kCount) std::sort(first, last, Levels::less);
    return;
  }
  level = Levels::firstDifference(first, last, level);
  if (level == Levels::kCount) return;
  Counts count;
  countLevel<Levels>(first, last, level, count);
  radixPass<Levels>(first, level, count);
  Item* start = first;
  for (const std::size_t c : count) {
    if (c > 1) radixSort<Levels>(start, start + c, level + 1);
    start += c;
  }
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
    radixSort<WindowLevels>(range.first, range.last, range.level);
    for (Item* run = range.first; run < range.last;) {
      Item* end = run + 1;
      while (end < range.last && sameWindow(*end, *run)) ++end;
      if (end - run > 1) {
        if (run->goesOn() != 0)
          ranges.push_back({run, end, range.from + kWindow, 0});
        else
          radixSort<IndexLevels>(run, end, 0);  // equal names: their previous order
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

// Parts of `range` that can be sorted apart, each at most about `most`
// items where the window's bytes allow: radix passes until its parts are
// small.
void splitDown(const Range& range, std::size_t most, std::vector<Range>& parts) {
  std::vector<Range> large{range};
  while (!large.empty()) {
    const Range r = large.back();
    large.pop_back();
    const auto n = static_cast<std::size_t>(r.last - r.first);
    const int level = n <= most ? r.level : WindowLevels::firstDifference(r.first, r.last, r.level);
    if (n <= most || level == WindowLevels::kCount) {
      parts.push_back({r.first, r.last, 0, level});
      continue;
    }
    Counts count;
    countLevel<WindowLevels>(r.first, r.last, level, count);
    radixPass<WindowLevels>(r.first, level, count);
    Item* start = r.first;
    for (const std::size_t c : count) {
      if (c > 1) large.push_back({start, start + c, 0, level + 1});
      start += c;
    }
  }
}

// The first radix pass over the whole list, on `threads` threads: the
// ranges of the first window byte where its items differ, from the bytes
// they all share (each slice finds those and counts its bytes), by one
// partition in place.
std::vector<Range> firstPass(const Range& whole, unsigned threads) {
  const auto n = static_cast<std::size_t>(whole.last - whole.first);
  std::vector<int> shared(threads, WindowLevels::kCount);
  forSlices(n, threads, [&](std::size_t i, std::size_t t) {
    // The level where the slice's items first differ from the list's first.
    const Item pair[2] = {*whole.first, whole.first[i]};
    shared[t] = std::min(shared[t], WindowLevels::firstDifference(pair, pair + 2, 0));
  });
  const int level = *std::min_element(shared.begin(), shared.end());
  if (level == WindowLevels::kCount) return {whole};
  std::vector<std::size_t> counts(std::size_t{threads} * 256, 0);
  forSlices(n, threads,
            [&](std::size_t i, std::size_t t) { ++counts[t * 256 + WindowLevels::at(whole.first[i], level)]; });
  std::vector<std::size_t> from(256), to(256);
  std::size_t at = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    from[b] = at;
    for (unsigned t = 0; t < threads; ++t) at += counts[t * 256 + b];
    to[b] = at;
  }
  Item* items = whole.first;
  partitionInPlace(
      from, to, threads, [&](std::size_t i) { return std::size_t{WindowLevels::at(items[i], level)}; },
      [&](std::size_t i, std::size_t j) { std::swap(items[i], items[j]); },
      [&](std::size_t i) { __builtin_prefetch(items + std::min(i, n - 1), 1); });
  std::vector<Range> ranges;
  for (std::size_t b = 0; b < 256; ++b)
    if (to[b] - from[b] > 1) ranges.push_back({items + from[b], items + to[b], 0, level + 1});
  return ranges;
}

// Parts of `whole` that can be sorted apart, each at most about `most`
// items where the window's bytes allow, largest first: the first radix
// pass on the threads, then each of its ranges split on a thread.
std::vector<Range> partsOf(const Range& whole, std::size_t most, unsigned threads) {
  const std::vector<Range> ranges = firstPass(whole, threads);
  std::vector<std::vector<Range>> split(ranges.size());
  runParallel(ranges.size(), threads, [&](std::size_t r) { splitDown(ranges[r], most, split[r]); });
  std::vector<Range> parts;
  for (const std::vector<Range>& s : split) parts.insert(parts.end(), s.begin(), s.end());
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
  // Left unset, so that its pages are first touched by the threads that fill them.
  const std::unique_ptr<Item[]> items(new Item[n]);
  forSlices(n, threadsFor(n, kLeastToFill, threads), [&](std::size_t i, std::size_t) {
    items[i].mark = static_cast<std::uint32_t>(i);
    fillItem(items[i], entries[i], 0);
  });
  const Range whole{items.get(), items.get() + n, 0, 0};
  if (threads == 1) {
    sortRange(whole, entries);
  } else {
    // Parts of a few per thread, so that the threads finish together.
    const std::vector<Range> parts = partsOf(whole, n / (4 * std::size_t{threads}), threads);
    runParallel(parts.size(), threads, [&](std::size_t p) { sortRange(parts[p], entries); });
  }
  std::vector<std::uint32_t> order(n);
  forSlices(n, threadsFor(n, kLeastToCopy, threads), [&](std::size_t i, std::size_t) { order[i] = items[i].index(); });
  return order;
}

}  // namespace lists
