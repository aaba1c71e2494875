#include "catalogue/name_text.h"

#include "host/api/cp437.h"
#include "host/api/utf8.h"

namespace catalogue {

namespace {

bool isAscii(std::string_view s) noexcept {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Cleans m.path in place and takes the name from it: runs of '/' collapse
// and leading "./" components go (they carry nothing); the name is the last
// non-empty component.
void finishDisplayPath(Member& m) {
  std::string& path = m.path;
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
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  const std::size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  m.name.assign(path, start, end - start);
}

}  // namespace

void setShownNames(Member& m, NameCharset charset, bool dosSeparators) {
  const std::string_view raw = m.storedName;
  m.cp437 = !(isAscii(raw) || (charset != NameCharset::kCp437 && host::isValidUtf8(raw)));
  std::string& out = m.path;
  if (!m.cp437) {
    out.assign(raw);
  } else {
    out.clear();
    for (char c : raw) {
      const auto b = static_cast<std::uint8_t>(c);
      // Control bytes stay controls in a name (they are not the screen glyphs
      // of code page 437); the display layer decides how to show them.
      if (b < 0x80)
        out.push_back(c);
      else
        host::appendUtf8(out, host::cp437ToUnicode(b));
    }
  }
  if (dosSeparators)
    for (char& c : out)
      if (c == '\\') c = '/';
  finishDisplayPath(m);
}

std::string cp437Bytes(std::string_view shown) {
  std::string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    if (host::decodeUtf8(shown.substr(i), c, used) != host::Utf8Result::Valid) c = '?';
    out.push_back(static_cast<char>(c < 0x80 ? static_cast<std::uint8_t>(c) : host::unicodeToCp437(c)));
    i += used;
  }
  return out;
}

void setDisplayPath(Member& m, std::string_view path) {
  m.path.assign(path);
  m.cp437 = false;
  finishDisplayPath(m);
}

std::string_view zeroTerminated(Bytes b) noexcept {
  std::size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(b.data()), n);
}

}  // namespace catalogue
