#include "host/api/bios_keys.h"

#include <array>

namespace host {
namespace {

// Scan codes of the US layout for printable ASCII, with the character the
// unshifted key gives (a shifted character shares its key's scan code).

constexpr std::array<std::uint8_t, 128> makeAsciiScan() {
  // Entries left at 0 mean that no key gives the character; biosWord tests for this.
  std::array<std::uint8_t, 128> t{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  // The scan code of each row's first key. Keys count up from there, so 'e', third in its row,
  // gets 16 + 2 = 18.
  const int firsts[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    // Only the unshifted string ends the loop, so both strings of a row must have equal length and
    // the same key order.
    for (int i = 0; rows[r][i] != 0; ++i) {
      t[static_cast<unsigned char>(rows[r][i])] = static_cast<std::uint8_t>(firsts[r] + i);
      t[static_cast<unsigned char>(shifted[r][i])] = static_cast<std::uint8_t>(firsts[r] + i);
    }
  }
  t[' '] = scan::kSpace;
  return t;
}
constexpr auto kAsciiScan = makeAsciiScan();

constexpr std::uint16_t word(int scanCode, int character = 0) {
  return static_cast<std::uint16_t>(scanCode * 256 + character);
}

std::uint16_t functionKey(int index, std::uint8_t modifiers) {
  // F1..F10 and their shifted, Ctrl and Alt forms; F11 and F12 by their raw codes.
  if (index >= 10) return word(index == 10 ? scan::kF11 : scan::kF12);
  // `index` is 0 for F1, so Alt-F3 gives 104 + 2 = 106.
  if (modifiers & mod::kAlt) return word(104 + index);
  if (modifiers & mod::kCtrl) return word(94 + index);
  if (modifiers & mod::kShift) return word(84 + index);
  return word(scan::kF1 + index);
}

std::uint16_t navigationKey(int scanCode, std::uint8_t modifiers) {
  if (modifiers & mod::kCtrl) {
    switch (scanCode) {
      case scan::kLeft: return word(115);
      case scan::kRight: return word(116);
      case scan::kEnd: return word(117);
      case scan::kPgDn: return word(scan::kCtrlPgDn);
      case scan::kHome: return word(119);
      case scan::kPgUp: return word(scan::kCtrlPgUp);
      default: break;
    }
  }
  return word(scanCode);
}

}  // namespace

std::uint16_t biosWord(Key key, char32_t character, std::uint8_t modifiers) noexcept {
  const bool alt = (modifiers & mod::kAlt) != 0;
  const bool ctrl = (modifiers & mod::kCtrl) != 0;
  switch (key) {
    case Key::None: return 0;
    case Key::Esc: return word(scan::kEsc, alt ? 0 : 27);
    case Key::Enter: return word(scan::kEnter, alt ? 0 : (ctrl ? 10 : 13));
    case Key::Tab: return word(scan::kTab, alt || ctrl || (modifiers & mod::kShift) ? 0 : 9);
    case Key::Backspace: return word(scan::kBackspace, alt ? 0 : (ctrl ? 127 : 8));
    case Key::Insert: return navigationKey(scan::kIns, modifiers);
    case Key::Delete: return navigationKey(scan::kDel, modifiers);
    case Key::Home: return navigationKey(scan::kHome, modifiers);
    case Key::End: return navigationKey(scan::kEnd, modifiers);
    case Key::PageUp: return navigationKey(scan::kPgUp, modifiers);
    case Key::PageDown: return navigationKey(scan::kPgDn, modifiers);
    case Key::Up: return navigationKey(scan::kUp, modifiers);
    case Key::Down: return navigationKey(scan::kDown, modifiers);
    case Key::Left: return navigationKey(scan::kLeft, modifiers);
    case Key::Right: return navigationKey(scan::kRight, modifiers);
    case Key::Char: break;
    // Only F1 to F12 are left, and their enumerators are consecutive, so the difference is 0..11.
    default: return functionKey(static_cast<int>(key) - static_cast<int>(Key::F1), modifiers);
  }
  // Must precede the lookup, as the table has just 128 entries.
  if (character >= 128) return 0;
  const int scanCode = kAsciiScan[character];
  if (scanCode == 0) return 0;
  if (alt) {
    if (scanCode >= 2 && scanCode <= 13) return word(scanCode + 118);  // Alt 1..= give 120..131
    return word(scanCode);
  }
  if (ctrl) {
    // Folding the case gives Ctrl-C and Ctrl-c the same word: scan code 46 with character 3.
    // Characters other than letters get character 0.
    const char32_t lower = (character >= 'A' && character <= 'Z') ? character + 32 : character;
    if (lower >= 'a' && lower <= 'z') return word(scanCode, static_cast<int>(lower - 'a' + 1));
    return word(scanCode);
  }
  return word(scanCode, static_cast<int>(character));
}

}  // namespace host
