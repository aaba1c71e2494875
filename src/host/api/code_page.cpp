#include "host/api/code_page.h"

#include <iconv.h>

#include <cerrno>

#include <mutex>
#include <vector>

#include "host/api/ascii_case.h"
#include "host/api/cp437.h"
#include "host/api/utf8.h"

namespace host {

namespace {

struct PageInfo {
  std::string_view name;
  std::string_view description;
};
constexpr PageInfo kInfo[] = {
    {"CP437", "DOS United States"},  {"CP850", "DOS Western Europe"}, {"CP852", "DOS Central Europe"},
    {"CP866", "DOS Cyrillic"},       {"CP1251", "Windows Cyrillic"},  {"KOI8-R", "Unix Cyrillic"},
    {"CP932", "Japanese Shift-JIS"}, {"CP936", "Chinese GBK"},        {"CP950", "Chinese Big5"},
    {"CP949", "Korean UHC"},
};
static_assert(std::size(kInfo) == kCodePages.size());

constexpr std::size_t indexOf(CodePage page) { return static_cast<std::size_t>(page); }

// The trail bytes of every double-byte page here lie in 0x40..0xFF.
constexpr unsigned kFirstTrail = 0x40;
constexpr std::size_t kTrails = 0x100 - kFirstTrail;
constexpr unsigned kFirstHigh = 0x80;

// What iconv made of a page's bytes above ASCII. 0 stands for "no
// character": U+0000 never comes out of a byte above ASCII.
struct PageTable {
  std::array<char32_t, 0x100> single{};  // a byte that is a character by itself
  std::array<bool, 0x100> lead{};        // a byte that starts a pair
  std::vector<char32_t> pairs;           // (lead - 0x80) * kTrails + (trail - 0x40)
  bool available = false;
};

// A character a name or a text may show: no control character, no
// private-use character (which no terminal draws as the page meant it),
// nothing iconv itself could not read.
bool showable(char32_t c) {
  const bool privateUse = (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
  return isPrintable(c) && !privateUse && c != kReplacementCharacter;
}

enum class Outcome { kCharacter, kIncomplete, kInvalid };

// Puts `n` bytes through `cd` (a stateless conversion to UTF-32LE): one
// character when they are exactly one.
Outcome convert(iconv_t cd, const char* bytes, std::size_t n, char32_t& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = n;
  unsigned char buffer[8];
  char* to = reinterpret_cast<char*>(buffer);
  std::size_t toLeft = sizeof buffer;
  const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
  if (done == static_cast<std::size_t>(-1)) return errno == EINVAL ? Outcome::kIncomplete : Outcome::kInvalid;
  if (inLeft != 0 || sizeof buffer - toLeft != 4) return Outcome::kInvalid;
  out = static_cast<char32_t>(static_cast<std::uint32_t>(buffer[0]) | (static_cast<std::uint32_t>(buffer[1]) << 8) |
                              (static_cast<std::uint32_t>(buffer[2]) << 16) |
                              (static_cast<std::uint32_t>(buffer[3]) << 24));
  return Outcome::kCharacter;
}

void fillFromIconv(PageTable& t, CodePage page) {
  const iconv_t cd = iconv_open("UTF-32LE", std::string(codePageName(page)).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  t.available = true;
  const bool pairs = isDoubleByte(page);
  if (pairs) t.pairs.assign((0x100 - kFirstHigh) * kTrails, 0);
  for (unsigned b = kFirstHigh; b < 0x100; ++b) {
    const char one = static_cast<char>(b);
    char32_t c = 0;
    const Outcome alone = convert(cd, &one, 1, c);
    if (alone == Outcome::kCharacter && showable(c)) t.single[b] = c;
    if (alone != Outcome::kIncomplete || !pairs) continue;
    t.lead[b] = true;
    for (unsigned trail = kFirstTrail; trail < 0x100; ++trail) {
      const char two[2] = {one, static_cast<char>(trail)};
      if (convert(cd, two, 2, c) == Outcome::kCharacter && showable(c))
        t.pairs[(b - kFirstHigh) * kTrails + (trail - kFirstTrail)] = c;
    }
  }
  iconv_close(cd);
}

const PageTable& tableOf(CodePage page) {
  static std::array<PageTable, kCodePages.size()> tables;
  static std::array<std::once_flag, kCodePages.size()> once;
  const std::size_t i = indexOf(page);
  std::call_once(once[i], [page, &t = tables[i]] {
    if (page == CodePage::kCp437) {
      for (unsigned b = kFirstHigh; b < 0x100; ++b) t.single[b] = cp437ToUnicode(static_cast<std::uint8_t>(b));
      t.available = true;
    } else {
      fillFromIconv(t, page);
    }
  });
  return tables[i];
}

}  // namespace

std::string_view codePageName(CodePage page) noexcept { return kInfo[indexOf(page)].name; }
std::string_view codePageDescription(CodePage page) noexcept { return kInfo[indexOf(page)].description; }

std::optional<CodePage> codePageNamed(std::string_view name) noexcept {
  for (const CodePage page : kCodePages)
    if (sameIgnoringCase(name, codePageName(page))) return page;
  return std::nullopt;
}

bool codePageAvailable(CodePage page) noexcept { return tableOf(page).available; }

bool isLeadByte(std::uint8_t b, CodePage page) noexcept { return tableOf(page).lead[b]; }

std::optional<std::string> encodeText(std::string_view text, CodePage page) {
  const iconv_t cd = iconv_open(std::string(codePageName(page)).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - toLeft);
  return out;
}

namespace {

DecodedCharacter decodeWith(const PageTable& t, std::string_view bytes) noexcept {
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b < kFirstHigh) return {b, 1, true};
  if (t.single[b] != 0) return {t.single[b], 1, true};
  if (t.lead[b] && bytes.size() > 1) {
    const auto trail = static_cast<unsigned char>(bytes[1]);
    if (trail >= kFirstTrail) {
      const char32_t c = t.pairs[(b - kFirstHigh) * kTrails + (trail - kFirstTrail)];
      if (c != 0) return {c, 2, true};
    }
  }
  return {};
}

}  // namespace

DecodedCharacter decodeCharacter(std::string_view bytes, CodePage page) noexcept {
  return decodeWith(tableOf(page), bytes);
}

void appendDecodedText(std::string& out, std::string_view bytes, CodePage page) {
  const PageTable& t = tableOf(page);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < kFirstHigh) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const DecodedCharacter d = decodeWith(t, bytes.substr(i));
    appendUtf8(out, d.character);
    i += d.used;
  }
}

std::string decodeText(std::string_view bytes, CodePage page) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  appendDecodedText(out, bytes, page);
  return out;
}

}  // namespace host
