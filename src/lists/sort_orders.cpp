#include "lists/sort_orders.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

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

void sortEntries(std::vector<PanelEntry>& entries, int order) {
  if (entries.size() < 2) return;
  // A name pass followed by a stable pass on the order's key gives the
  // order's key first and the name for ties; one stable sort on the pair is
  // the same result. Sorting indices keeps the moves of the big entries to
  // one permutation at the end.
  std::vector<std::uint32_t> index(entries.size());
  std::iota(index.begin(), index.end(), 0u);
  const auto byName = [&](std::uint32_t x, std::uint32_t y) {
    return compareNames(entries[x].name, entries[y].name) < 0;
  };
  switch (order) {
    case kByExtension:
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        // Extensions ignoring case only: "TXT" and "txt" files mix in name order.
        const int c = compareFolded(extensionOf(entries[x].name), extensionOf(entries[y].name));
        return c != 0 ? c < 0 : byName(x, y);
      });
      break;
    case kByLength:
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        if (entries[x].length != entries[y].length) return entries[x].length < entries[y].length;
        return byName(x, y);
      });
      break;
    case kByDate:
      std::stable_sort(index.begin(), index.end(), [&](std::uint32_t x, std::uint32_t y) {
        if (entries[x].mtime != entries[y].mtime) return entries[x].mtime < entries[y].mtime;
        return byName(x, y);
      });
      break;
    default:
      std::stable_sort(index.begin(), index.end(), byName);
      break;
  }
  std::vector<PanelEntry> sorted;
  sorted.reserve(entries.size());
  for (std::uint32_t i : index) sorted.push_back(std::move(entries[i]));
  entries.swap(sorted);
}

void sortPanel(int panel) { sortEntries(panelList(panel).entries, sortOrder); }

}  // namespace lists
