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

// UTF-8 display text of stored bytes; `converted` tells whether they were
// taken as code page 437.
std::string displayText(std::string_view raw, NameCharset charset, bool dosSeparators, bool& converted) {
  std::string out;
  converted = !(isAscii(raw) || (charset != NameCharset::kCp437 && host::isValidUtf8(raw)));
  if (!converted) {
    out.assign(raw);
  } else {
    out.reserve(raw.size() * 2);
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
  return out;
}

}  // namespace

void setShownNames(Member& m, NameCharset charset, bool dosSeparators) {
  bool converted = false;
  setDisplayPath(m, displayText(m.storedName, charset, dosSeparators, converted));
  m.cp437 = converted;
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

void setDisplayPath(Member& m, std::string path) {
  // Most stored paths are clean already: no "//", no leading "./", no trailing '/'.
  if (!path.empty() && path.back() != '/' && path.find("//") == std::string::npos &&
      path.compare(0, 2, "./") != 0) {
    const std::size_t slash = path.rfind('/');
    m.name = slash == std::string::npos ? path : path.substr(slash + 1);
    m.path = std::move(path);
    return;
  }
  // Collapse runs of '/' and drop leading "./" components: they carry nothing.
  std::string clean;
  clean.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '/' && !clean.empty() && clean.back() == '/') continue;
    clean.push_back(path[i]);
  }
  while (clean.size() >= 2 && clean[0] == '.' && clean[1] == '/') clean.erase(0, 2);
  std::size_t end = clean.size();
  while (end > 0 && clean[end - 1] == '/') --end;
  const std::size_t slash = clean.find_last_of('/', end == 0 ? 0 : end - 1);
  const std::size_t start = (slash == std::string::npos || slash >= end) ? 0 : slash + 1;
  m.name = clean.substr(start, end - start);
  m.path = std::move(clean);
}

std::string_view zeroTerminated(Bytes b) noexcept {
  std::size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(b.data()), n);
}

}  // namespace catalogue
