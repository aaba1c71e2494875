#include "catalogue/name_text.h"

#include "host/api/path_parts.h"
#include "host/api/utf8.h"

namespace catalogue {

namespace {

bool isAscii(std::string_view s) noexcept {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Cleans `path` in place: runs of '/' collapse and leading "./"
// components go (they carry nothing).
void cleanDisplayPath(std::string& path) {
  // Most stored paths are clean already: no "//", no leading "./", no trailing '/'.
  if (path.empty() || path.back() == '/' || path.find("//") != std::string::npos || path.compare(0, 2, "./") == 0) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '/' && out > 0 && path[out - 1] == '/') continue;
      path[out++] = path[i];
    }
    path.resize(out);
    std::size_t lead = 0;
    while (path.size() >= lead + 2 && path[lead] == '.' && path[lead + 1] == '/') lead += 2;
    path.erase(0, lead);
  }
}

void dosToSlash(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
}

void pagedPathInto(std::string& out, std::string_view stored, host::CodePage page, bool dosSeparators) {
  out.clear();
  host::appendDecodedText(out, stored, page);
  if (dosSeparators) dosToSlash(out);
  cleanDisplayPath(out);
}

}  // namespace

bool mayBeInCodePage(std::string_view raw) noexcept { return !isAscii(raw); }

std::string_view lastPathPart(std::string_view path) noexcept {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return host::nameOf(path);
}

std::string pagedDisplayPath(std::string_view stored, host::CodePage page, bool dosSeparators) {
  std::string out;
  pagedPathInto(out, stored, page, dosSeparators);
  return out;
}

void setShownNames(Member& m, NameCharset charset, bool dosSeparators) {
  const std::string_view raw = m.storedName;
  m.dosSeparators = dosSeparators;
  m.hostBytes = charset == NameCharset::kUnixOrigin;
  m.inCodePage = !(isAscii(raw) || (charset != NameCharset::kCodePage && host::isValidUtf8(raw)));
  if (m.inCodePage) {
    // Control bytes stay controls in a name (they are not the screen glyphs
    // of code page 437); the display layer decides how to show them.
    pagedPathInto(m.path, raw, host::CodePage::kCp437, dosSeparators);
  } else {
    m.path.assign(raw);
    if (dosSeparators) dosToSlash(m.path);
    cleanDisplayPath(m.path);
  }
  m.name.assign(lastPathPart(m.path));
}

void readInCodePage(Member& m, host::CodePage page) {
  if (!m.inCodePage) return;
  pagedPathInto(m.path, m.storedName, page, m.dosSeparators);
  m.name.assign(lastPathPart(m.path));
}

void setDisplayPath(Member& m, std::string_view path) {
  m.path.assign(path);
  m.inCodePage = false;
  cleanDisplayPath(m.path);
  m.name.assign(lastPathPart(m.path));
}

std::string_view zeroTerminated(Bytes b) noexcept {
  std::size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(b.data()), n);
}

}  // namespace catalogue
