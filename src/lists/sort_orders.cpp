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

// The name order as one byte string per entry: the folded base name, a 0
// byte, the folded extension. Names hold no 0 byte, so comparing these
// strings bytewise, then the raw names where they are equal, is
// compareNames. The keys sit in one arena; each entry's first eight key
// bytes, as a big-endian number, sit beside its index in the array that is
// sorted, so most comparisons are one integer compare.
struct Item {
  std::uint64_t prefix;
  std::uint32_t index;
};

struct NameKeys {
  struct Key {
    std::uint32_t offset;
    std::uint32_t length;
  };
  const std::vector<PanelEntry>& entries;
  std::string arena;
  std::vector<Key> keys;

  // Fills the keys and, for each entry, its item.
  NameKeys(const std::vector<PanelEntry>& list, std::vector<Item>& items) : entries(list) {
    const std::size_t n = entries.size();
    keys.resize(n);
    items.resize(n);
    std::size_t total = 0;
    for (const PanelEntry& e : entries) total += e.name().size() + 1;
    arena.resize(total);
    char* const begin = arena.data();
    char* out = begin;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view name = entries[i].name();
      const std::string_view base = baseOf(name);
      const std::string_view ext = extensionOf(name);
      char* const key = out;
      for (char c : base) *out++ = static_cast<char>(fold(static_cast<unsigned char>(c)));
      *out++ = '\0';
      for (char c : ext) *out++ = static_cast<char>(fold(static_cast<unsigned char>(c)));
      const auto length = static_cast<std::size_t>(out - key);
      std::uint64_t prefix = 0;
      for (std::size_t k = 0; k < 8; ++k) prefix = (prefix << 8) | (k < length ? static_cast<unsigned char>(key[k]) : 0u);
      keys[i] = {static_cast<std::uint32_t>(key - begin), static_cast<std::uint32_t>(length)};
      items[i] = {prefix, static_cast<std::uint32_t>(i)};
    }
  }

  // <0, 0, >0 as the names of entries x and y compare, given equal prefixes.
  int compareEqualPrefix(std::uint32_t x, std::uint32_t y) const {
    const Key& a = keys[x];
    const Key& b = keys[y];
    int c = 0;
    if (a.length <= 8 || b.length <= 8) {
      c = a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    } else {
      const std::string_view ka(arena.data() + a.offset + 8, a.length - 8);
      const std::string_view kb(arena.data() + b.offset + 8, b.length - 8);
      c = ka.compare(kb);
    }
    // Equal ignoring case: the bytes decide.
    return c != 0 ? c : entries[x].name().compare(entries[y].name());
  }
};

// The entries' indices in name order, equal names in their previous order,
// and, when asked, each entry's rank in it (equal names share a rank). The
// sort runs on (prefix, index) pairs side by side in memory, reaching into
// the arena only when two prefixes are equal.
void nameOrder(const std::vector<PanelEntry>& entries, std::vector<std::uint32_t>& order,
               std::vector<std::uint32_t>* rank) {
  const std::size_t n = entries.size();
  std::vector<Item> items;
  const NameKeys keys(entries, items);
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = keys.compareEqualPrefix(a.index, b.index);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = items[i].index;
  if (rank == nullptr) return;
  rank->resize(n);
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (items[i].prefix != items[i - 1].prefix ||
                  keys.compareEqualPrefix(items[i].index, items[i - 1].index) != 0))
      r = static_cast<std::uint32_t>(i);
    (*rank)[order[i]] = r;
  }
}

}  // namespace

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  if (entries.size() < 2) return;
  // A stable name pass followed by a stable pass on the order's key gives
  // the order's key first, the name for ties and the previous order for
  // entries equal in both: one stable sort on (key, name rank) is the same.
  // Indices are sorted, and the entries moved once at the end.
  std::vector<std::uint32_t> index;
  std::vector<std::uint32_t> rank;
  nameOrder(entries, index, order == kByName ? nullptr : &rank);
  switch (order) {
    case kByExtension: {
      // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
      std::vector<std::string> ext(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        for (char c : extensionOf(entries[i].name())) ext[i].push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
      }
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        const int c = ext[x].compare(ext[y]);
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
  // Entries move into place along the permutation's cycles: no second copy
  // of the list is made (fresh pages cost more than the moves). The entries
  // a few steps further along the cycle are fetched ahead, so the moves do
  // not wait on memory one by one.
  constexpr int kAhead = 8;
  auto fetch = [&](std::size_t at) {
    const char* p = reinterpret_cast<const char*>(&entries[at]);
    for (std::size_t b = 0; b < sizeof(PanelEntry); b += 64) __builtin_prefetch(p + b, 1);
  };
  for (std::size_t start = 0; start < index.size(); ++start) {
    if (index[start] == start) continue;
    std::size_t ahead = index[start];
    for (int k = 0; k < kAhead && ahead != start; ++k) {
      fetch(ahead);
      ahead = index[ahead];
    }
    PanelEntry held = std::move(entries[start]);
    std::size_t to = start;
    while (index[to] != start) {
      const std::size_t from = index[to];
      if (ahead != start) {
        fetch(ahead);
        ahead = index[ahead];
      }
      entries[to] = std::move(entries[from]);
      index[to] = static_cast<std::uint32_t>(to);
      to = from;
    }
    entries[to] = std::move(held);
    index[to] = static_cast<std::uint32_t>(to);
  }
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, sortOrder); }

}  // namespace lists
