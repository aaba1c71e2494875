#include "lists/panel_line.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "frame/errors.h"
#include "frame/layout.h"
#include "frame/memory.h"
#include "frame/shell_state.h"
#include "host/api/path_parts.h"
#include "lists/parallel_work.h"
#include "lists/window_positions.h"

namespace lists {

namespace {
FileList listShowing(std::string_view status) {
  FileList list;
  list.status = status;
  return list;
}
}  // namespace

FileList directoryList = listShowing(kNoFilesText);
FileList archiveList = listShowing(kNoArchiveText);

// Every number other than the directory panel's gets the archive list.
FileList& panelList(int window) { return window == frame::window::kDirectoryPanel ? directoryList : archiveList; }

PanelEntry* highlightedEntry(int window) {
  FileList& list = panelList(window);
  if (list.count() == 0) return nullptr;
  return &list.entries[static_cast<std::size_t>(std::clamp(highlightedIndex(window), 0, list.count() - 1))];
}

std::string_view panelTitle(int window) {
  return window == frame::window::kDirectoryPanel ? kDirectoryTitle : kArchiveTitle;
}

PanelLine PanelLine::fromText(std::string_view status, int width) {
  PanelLine line(width);
  const std::size_t n = std::min({status.size(), static_cast<std::size_t>(kLineWidth), line.cells.size()});
  const std::size_t from = (line.cells.size() - std::min(line.cells.size(), static_cast<std::size_t>(kLineWidth))) / 2;
  for (std::size_t i = 0; i < n; ++i)
    line.cells[from + i] = host::Cell{static_cast<std::uint8_t>(status[i] == '\0' ? '?' : status[i])};
  line.setTagged(false);
  return line;
}

void FileList::clear(std::string_view placeholder) {
  entries.clear();
  texts.clear();
  status = placeholder;
  tagCount = 0;
  lengthTotal = 0;
}

void FileList::recount() {
  tagCount = 0;
  lengthTotal = 0;
  for (const PanelEntry& e : entries) {
    tagCount += e.tagged() ? 1 : 0;
    lengthTotal += e.length;
  }
}

std::string lengthText(std::uint64_t length, std::size_t width) {
  // Two is the least that can hold a digit and a unit.
  width = std::max<std::size_t>(width, 2);
  std::string text = std::to_string(length);
  if (text.size() <= width) return text;
  for (const char unit : {'K', 'M', 'G'}) {
    // Each unit divides by 1024 and rounds down: 1234567890 in nine columns becomes "1205632K". If
    // even G does not fit, the result is nines and a G, such as "99G" for width 3.
    length >>= 10;
    text = std::to_string(length) + unit;
    if (text.size() <= width) return text;
  }
  return std::string(width - 1, '9') + 'G';
}

std::string counterTagsText(int tagCount) {
  constexpr int kWidth = kCounterTagsWidth;
  constexpr std::string_view kTagged = "Tagged";
  constexpr int kTaggedAt = 5;
  std::string field(kWidth, ' ');
  const std::string tags = std::to_string(tagCount);
  const int tagsAt = std::max(kWidth - static_cast<int>(tags.size()), 0);
  const int taggedAt = std::clamp(tagsAt - 1 - static_cast<int>(kTagged.size()), 0, kTaggedAt);
  field.replace(static_cast<std::size_t>(taggedAt), kTagged.size(), kTagged);
  field.replace(static_cast<std::size_t>(tagsAt), tags.size(), tags);
  return field;
}

std::string counterLineText(int count, std::uint64_t lengthTotal, int tagCount, int width) {
  std::string line = std::to_string(count) + " Files";
  // The total takes the length column's form, so that it keeps to its nine
  // columns, and a shorter one where the count reaches into them.
  const auto tagsColumn = static_cast<std::size_t>(width - kCounterTagsWidth);
  const std::size_t totalEnd = tagsColumn - 1;
  const std::size_t room = line.size() + 1 < totalEnd ? std::min<std::size_t>(9, totalEnd - line.size() - 1) : 0;
  const std::string total = room > 0 ? lengthText(lengthTotal, room) : std::string();
  line.resize(totalEnd - total.size(), ' ');
  line += total;
  line.resize(tagsColumn, ' ');
  return line + counterTagsText(tagCount);
}

std::string columnHeads(int width) {
  // "Name" over the Name field, the other heads over their fields.
  constexpr auto kFieldHeads = static_cast<std::size_t>(frame::kPanelFieldColumns);
  std::string heads(kColumnHeads.substr(0, 4));
  heads.resize(static_cast<std::size_t>(width) - kFieldHeads, ' ');
  heads += kColumnHeads.substr(kNameWidth);
  return heads;
}

namespace {

// Writes `part` into line columns [start, start + width), cut with "~".
void putField(PanelLine& line, host::CellText part, int start, int width) {
  host::cutCells(part, width);
  std::copy(part.begin(), part.end(), line.cells.begin() + start);
}

void putText(PanelLine& line, std::string_view text, int start) {
  for (std::size_t i = 0; i < text.size(); ++i)
    line.cells[static_cast<std::size_t>(start) + i] = host::Cell{static_cast<std::uint8_t>(text[i])};
}

// Writes `value` as two digits with a leading zero at `start`.
void putTwoDigits(PanelLine& line, int value, int start) {
  value = ((value % 100) + 100) % 100;
  const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  putText(line, std::string_view(digits, 2), start);
}

// The column of the "." that starts the name's extension; 0 for none (a
// leading "." belongs to the name).
std::size_t extensionDot(const host::CellText& name) {
  for (std::size_t i = name.size(); i-- > 1;)
    if (name[i].glyph == 0 && name[i].character == '.') return i;
  return 0;
}

}  // namespace

PanelLine formatPanelLine(const host::CellText& name, std::uint64_t length, const host::DateTime& when, int width) {
  PanelLine line(width);
  // The Name field: the base name, a blank, the extension's three columns.
  constexpr int kExtension = 3;
  const int nameWidth = width - frame::kPanelFieldColumns;
  const int baseWidth = nameWidth - kExtension - 1;
  const std::size_t dot = extensionDot(name);
  if (dot == 0) {
    putField(line, name, 0, baseWidth);
  } else {
    putField(line, host::CellText(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot)), 0, baseWidth);
    putField(line, host::CellText(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end()),
             nameWidth - kExtension, kExtension);
  }
  // The fields right of it, at the columns they have at 80 columns after a Name field of 12.
  const int at = nameWidth - kNameWidth;
  const std::string len = lengthText(length);
  putText(line, len, at + 21 - static_cast<int>(len.size()));
  putTwoDigits(line, when.month, at + 22);
  putText(line, "-", at + 24);
  putTwoDigits(line, when.day, at + 25);
  putText(line, "-", at + 27);
  putTwoDigits(line, when.year, at + 28);
  putTwoDigits(line, when.hour, at + 31);
  putText(line, ":", at + 33);
  putTwoDigits(line, when.minute, at + 34);
  return line;
}

PanelLine formatPanelLine(const host::CellText& name, std::uint64_t length, std::int64_t mtime, int width) {
  return formatPanelLine(name, length, host::localDateTime(mtime), width);
}

PanelLine formatPanelLine(std::string_view name, std::uint64_t length, std::int64_t mtime, int width) {
  return formatPanelLine(shownName(name), length, mtime, width);
}

std::string_view PanelEntry::name() const {
  std::string_view p = path();
  if ((flags & kMember) == 0) return p;
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  return host::nameOf(p);
}

void PanelEntry::setNames(TextStore& store, std::string_view stored, std::string_view shownPath) {
  // The path is stored separately only when it differs from the stored name, and kOwnPath records
  // which case holds.
  const bool own = shownPath != stored;
  text = store.keep(stored, own ? shownPath : std::string_view());
  storedLength = static_cast<std::uint32_t>(stored.size());
  pathLength = static_cast<std::uint32_t>(shownPath.size());
  flags = static_cast<std::uint8_t>(own ? flags | kOwnPath : flags & ~kOwnPath);
}

host::DateTime PanelEntry::shownTime() const {
  return (flags & kDosTime) != 0 ? host::dosDateTime(dosDate, dosTime) : host::localDateTime(mtime);
}

PanelLine FileList::lineAt(int index, int width) const {
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return PanelLine::fromText(status, width);
  const PanelEntry& e = entries[static_cast<std::size_t>(index)];
  PanelLine line = formatPanelLine(shownName(e.name()), e.length, e.shownTime(), width);
  line.setTagged(e.tagged());
  return line;
}

void PanelEntry::setFile(std::string_view keptName, std::uint64_t fileLength, std::int64_t fileTime) {
  text = keptName.data();
  storedLength = pathLength = static_cast<std::uint32_t>(keptName.size());
  flags = 0;
  length = fileLength;
  mtime = fileTime;
}

PanelEntry& FileList::addFile(std::string_view name, std::uint64_t length, std::int64_t mtime) {
  PanelEntry& e = entries.emplace_back();
  e.setFile({texts.keep(name), name.size()}, length, mtime);
  return e;
}

void reserveEntries(std::vector<PanelEntry>& entries, std::size_t count) {
  try {
    entries.reserve(count);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  } catch (const std::length_error&) {
    frame::fatalError("Allocation error");
  }
}

void FileList::makeEntries(std::size_t count, unsigned threads) {
  reserveEntries(entries, count);
  auto* storage = reinterpret_cast<unsigned char*>(entries.data());
  const std::size_t bytes = count * sizeof(PanelEntry);
  const unsigned parts = std::max(1U, threads);
  const std::size_t part = (bytes + parts - 1) / parts;
  runParallel(parts, parts, [&](std::size_t p) {
    const std::size_t from = std::min(bytes, p * part);
    frame::touchPages(storage + from, std::min(part, bytes - from));
  });
  entries.resize(count);
}

void PanelEntry::setMember(TextStore& store, std::string_view storedName, std::string_view shownPath, bool inCodePage,
                           std::uint64_t memberLength, std::int64_t memberTime) {
  flags = static_cast<std::uint8_t>(kMember | (inCodePage ? kInCodePage : 0));
  setNames(store, storedName, shownPath);
  length = memberLength;
  mtime = memberTime;
}

PanelEntry& FileList::addMember(std::string_view storedName, std::string_view path, bool inCodePage,
                                std::uint64_t length, std::int64_t mtime) {
  PanelEntry& e = entries.emplace_back();
  e.setMember(texts, storedName, path, inCodePage, length, mtime);
  return e;
}

}  // namespace lists
