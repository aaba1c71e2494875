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
// byte, the folded extension, a 0 byte, the raw name. Names hold no 0 byte,
// so comparing these strings bytewise is compareNames. The keys sit in one
// arena; each carries its first eight bytes as a big-endian number, so most
// comparisons are one integer compare.
struct NameKeys {
  struct Key {
    std::uint64_t prefix;
    std::uint32_t offset;
    std::uint32_t length;
  };
  std::string arena;
  std::vector<Key> keys;

  explicit NameKeys(const std::vector<PanelEntry>& entries) {
    keys.reserve(entries.size());
    std::size_t total = 0;
    for (const PanelEntry& e : entries) total += 2 * e.name.size() + 2;
    arena.reserve(total);
    for (const PanelEntry& e : entries) {
      const std::string_view name = e.name;
      const std::string_view base = baseOf(name);
      const std::string_view ext = extensionOf(name);
      const std::size_t at = arena.size();
      for (char c : base) arena.push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
      arena.push_back('\0');
      for (char c : ext) arena.push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
      arena.push_back('\0');
      arena.append(name);
      const std::size_t length = arena.size() - at;
      std::uint64_t prefix = 0;
      for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? static_cast<unsigned char>(arena[at + i]) : 0u);
      keys.push_back({prefix, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)});
    }
  }

  // <0, 0, >0 as the keys of entries x and y compare.
  int compare(std::uint32_t x, std::uint32_t y) const {
    const Key& a = keys[x];
    const Key& b = keys[y];
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (a.length <= 8 || b.length <= 8) return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    const std::string_view ka(arena.data() + a.offset + 8, a.length - 8);
    const std::string_view kb(arena.data() + b.offset + 8, b.length - 8);
    return ka.compare(kb);
  }
};

// The entries' indices in name order, equal names in their previous order,
// and each entry's rank in it (equal names share a rank). The sort runs on
// (prefix, index) pairs side by side in memory, reaching into the arena only
// when two prefixes are equal.
void nameOrder(const std::vector<PanelEntry>& entries, std::vector<std::uint32_t>& order,
               std::vector<std::uint32_t>& rank) {
  const std::size_t n = entries.size();
  const NameKeys keys(entries);
  struct Item {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Item> items(n);
  for (std::size_t i = 0; i < n; ++i) items[i] = {keys.keys[i].prefix, static_cast<std::uint32_t>(i)};
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = keys.compare(a.index, b.index);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  order.resize(n);
  rank.resize(n);
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = items[i].index;
    if (i > 0 && (items[i].prefix != items[i - 1].prefix || keys.compare(items[i].index, items[i - 1].index) != 0))
      r = static_cast<std::uint32_t>(i);
    rank[order[i]] = r;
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
  nameOrder(entries, index, rank);
  switch (order) {
    case kByExtension: {
      // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
      std::vector<std::string> ext(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        for (char c : extensionOf(entries[i].name)) ext[i].push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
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
  // of the list is made (fresh pages cost more than the moves).
  for (std::size_t start = 0; start < index.size(); ++start) {
    if (index[start] == start) continue;
    PanelEntry held = std::move(entries[start]);
    std::size_t to = start;
    while (index[to] != start) {
      const std::size_t from = index[to];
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
