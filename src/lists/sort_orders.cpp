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
// so comparing these strings bytewise is compareNames.
std::string nameKey(std::string_view name) {
  const std::string_view base = baseOf(name);
  const std::string_view ext = extensionOf(name);
  std::string key;
  key.reserve(base.size() + ext.size() + name.size() + 2);
  for (char c : base) key.push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
  key.push_back('\0');
  for (char c : ext) key.push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
  key.push_back('\0');
  key.append(name);
  return key;
}

// Ranks of the entries in name order (equal names share a rank).
std::vector<std::uint32_t> nameRanks(const std::vector<PanelEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<std::string> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = nameKey(entries[i].name);
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
  std::vector<std::uint32_t> rank(n);
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && keys[order[i]] != keys[order[i - 1]]) r = static_cast<std::uint32_t>(i);
    rank[order[i]] = r;
  }
  return rank;
}

}  // namespace

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  if (entries.size() < 2) return;
  // A stable name pass followed by a stable pass on the order's key gives
  // the order's key first, the name for ties and the previous order for
  // entries equal in both: one stable sort on (key, name rank) is the same.
  // Indices are sorted, and the entries moved once at the end.
  const std::vector<std::uint32_t> rank = nameRanks(entries);
  std::vector<std::uint32_t> index(entries.size());
  std::iota(index.begin(), index.end(), 0u);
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
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) { return rank[x] < rank[y]; });
      break;
  }
  std::vector<PanelEntry> sorted;
  sorted.reserve(entries.size());
  for (std::uint32_t i : index) sorted.push_back(std::move(entries[i]));
  entries.swap(sorted);
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, sortOrder); }

}  // namespace lists
