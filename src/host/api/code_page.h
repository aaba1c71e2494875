#pragma once
// The code pages of names and texts that carry no mark of their encoding:
// archives made on DOS and Windows, text files of the same machines. The
// characters are glibc's (iconv): each page's bytes are put through iconv
// once, the first time the page is used, and what iconv made of every byte
// and byte pair is kept for the decoding that follows, which then costs a
// look-up per character and is safe on any thread. Code page 437 is the
// screen's own table (cp437.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// In the order the choice lists show them; the numbers are not stored
// anywhere (the settings file keeps the names).
enum class CodePage : std::uint8_t {
  kCp437,   // DOS, United States: the default
  kCp850,   // DOS, Western Europe
  kCp852,   // DOS, Central Europe
  kCp866,   // DOS, Cyrillic
  kCp1251,  // Windows, Cyrillic
  kKoi8R,   // Unix, Cyrillic
  kCp932,   // Japanese (Shift-JIS)
  kCp936,   // Simplified Chinese (GBK)
  kCp950,   // Traditional Chinese (Big5)
  kCp949,   // Korean (Unified Hangul Code)
};
inline constexpr std::array kCodePages = {CodePage::kCp437,  CodePage::kCp850, CodePage::kCp852, CodePage::kCp866,
                                          CodePage::kCp1251, CodePage::kKoi8R, CodePage::kCp932, CodePage::kCp936,
                                          CodePage::kCp950,  CodePage::kCp949};

// "CP437", "CP850", ..., "KOI8-R": the name the screen shows, the settings
// file keeps and iconv knows.
std::string_view codePageName(CodePage page) noexcept;
// What the page is for, in a few words ("DOS Cyrillic").
std::string_view codePageDescription(CodePage page) noexcept;
// The page of a name as codePageName gives it (ASCII case ignored).
std::optional<CodePage> codePageNamed(std::string_view name) noexcept;
// Pages whose characters take one or two bytes (a lead byte, then a trail).
constexpr bool isDoubleByte(CodePage page) noexcept {
  return page == CodePage::kCp932 || page == CodePage::kCp936 || page == CodePage::kCp950 || page == CodePage::kCp949;
}

// One character at the start of some bytes. A byte that starts no
// character of the page (a lead byte without its trail, a byte the page
// leaves undefined, one iconv maps to a control character or to the
// private use area) is one bad byte: `valid` false, `used` 1, `character`
// '?'; the next byte starts the next character, so that a broken pair
// never swallows the ASCII byte after it.
struct DecodedCharacter {
  char32_t character = '?';
  std::uint8_t used = 1;
  bool valid = false;
};
// Pre-condition: `bytes` is not empty.
DecodedCharacter decodeCharacter(std::string_view bytes, CodePage page) noexcept;

// Whether `b` starts a character of two bytes in `page`.
bool isLeadByte(std::uint8_t b, CodePage page) noexcept;

// The bytes of UTF-8 `text` in `page` (through iconv, as a search typed in
// UTF-8 is looked for in a file of the page); nullopt when a character has
// no form there.
std::optional<std::string> encodeText(std::string_view text, CodePage page);

// The UTF-8 text of `bytes` read in `page`, each bad byte a '?'. ASCII
// bytes stay as they are (controls too: how they show is the screen's
// business).
std::string decodeText(std::string_view bytes, CodePage page);
void appendDecodedText(std::string& out, std::string_view bytes, CodePage page);

// Whether iconv knows the page here (a system without glibc's conversion
// modules knows none beyond code page 437; every byte above ASCII is then bad).
bool codePageAvailable(CodePage page) noexcept;

}  // namespace host
