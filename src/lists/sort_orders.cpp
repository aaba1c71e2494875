#include "lists/sort_orders.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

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

// The entries in name order as items, equal names in their previous order.
std::vector<Item> nameOrder(const std::vector<PanelEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<Item> items(n);
  for (std::size_t i = 0; i < n; ++i) items[i] = itemOf(entries[i].name(), static_cast<std::uint32_t>(i));
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.tail != b.tail) return a.tail < b.tail;
    const int c = compareNames(entries[a.index].name(), entries[b.index].name());
    return c != 0 ? c < 0 : a.index < b.index;
  });
  return items;
}

// Moves entries[source(i)] to position i for every i, along the
// permutation's cycles: no second copy of the list is made (fresh pages cost
// more than the moves). `source` and `done` reach the permutation's array;
// `done(i)` marks position i as filled. The entries a few steps further
// along the cycle are fetched ahead, so that the moves do not wait on
// memory one by one.
template <typename Source, typename Done>
void permute(std::vector<PanelEntry>& entries, Source source, Done done) {
  constexpr int kAhead = 8;
  auto fetch = [&](std::size_t at) {
    const char* p = reinterpret_cast<const char*>(&entries[at]);
    for (std::size_t b = 0; b < sizeof(PanelEntry); b += 64) __builtin_prefetch(p + b, 1);
  };
  for (std::size_t start = 0; start < entries.size(); ++start) {
    if (source(start) == start) continue;
    std::size_t ahead = source(start);
    for (int k = 0; k < kAhead && ahead != start; ++k) {
      fetch(ahead);
      ahead = source(ahead);
    }
    const PanelEntry held = entries[start];
    std::size_t to = start;
    while (source(to) != start) {
      const std::size_t from = source(to);
      if (ahead != start) {
        fetch(ahead);
        ahead = source(ahead);
      }
      entries[to] = entries[from];
      done(to);
      to = from;
    }
    entries[to] = held;
    done(to);
  }
}

}  // namespace

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  if (entries.size() < 2) return;
  const std::size_t n = entries.size();
  // The permutation as bare indices: the walk along its cycles stays in a
  // quarter of the memory the items take.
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
    default:
      break;  // the name order itself, equal names in their previous order
  }
  permute(
      entries, [&](std::size_t at) -> std::size_t { return index[at]; },
      [&](std::size_t at) { index[at] = static_cast<std::uint32_t>(at); });
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, sortOrder); }

}  // namespace lists
