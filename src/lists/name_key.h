#pragma once
// The name order as one byte string per entry, its key. Everything the
// panels' name order knows about names is here: the sort compares keys
// bytewise (unsigned) and nothing else, entries of equal keys keeping their
// previous order. A change of what names sort by (wider folding, decoded
// text, a code page) is a change of this file alone, and of the plain rule
// that the sort's reference test holds it to.
//
// What the sort relies on: no key is the start of another. Then two keys,
// each padded with 0 bytes to any length, compare as the keys do and are
// equal only when the keys are, whatever the padding.
//
// The key of a name is three parts, each closed so that no part is the
// start of another: the base name folded (putFolded), the extension
// folded, then the name's own bytes, which order the names the folding made
// equal. A part's bytes stand as they are, a 0 byte as 0 0xFF, and 0 0
// closes it; so a part that is the start of a longer one sorts first, and
// keys compare part by part. Keys are equal only for names equal byte for
// byte.
#include <cstddef>
#include <string_view>

#include "host/api/ascii_case.h"
#include "host/api/case_fold.h"
#include "host/api/utf8.h"
#include "lists/panel_line.h"

namespace lists {

// A name's base and extension: the extension is the part after the last
// '.'; a leading '.' is part of the name, so ".profile" has none.
struct NameParts {
  std::string_view base, ext;
  explicit NameParts(std::string_view name) : base(name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return;
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
};

// ASCII letters to lower case, every other byte as it is (host::asciiLower
// on the key's unsigned bytes).
inline unsigned char foldAscii(unsigned char c) {
  return static_cast<unsigned char>(host::asciiLower(static_cast<char>(c)));
}

// Which letters a name's case folding takes: the host's names (the
// Directory panel, the dialogs' lists, search results) ignore ASCII case
// alone; archive members, whose names are read in the archive's code page,
// ignore the case of every letter.
enum class Folding : bool { kAscii, kUnicode };

// The folding of an entry's name.
inline Folding foldingOf(const PanelEntry& entry) {
  return (entry.flags & PanelEntry::kMember) != 0 ? Folding::kUnicode : Folding::kAscii;
}

// The bytes of `text` case folded, one at a time to `put`, which returns
// false to stop them: ASCII letters in lower case; with kUnicode every
// other UTF-8 character as host::foldCharacter folds it (so that Ж and ж,
// É and é sort together); any other byte as it is. Returns false when
// `put` stopped. Names of ASCII alone cost a test a byte more than foldAscii.
template <typename Put>
bool putFolded(std::string_view text, Folding folding, Put&& put) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c = 0;
    std::size_t used = 1;
    if (b < 0x80 || folding == Folding::kAscii ||
        host::decodeUtf8(text.substr(i), c, used) != host::Utf8Result::Valid) {
      if (!put(foldAscii(b))) return false;
      ++i;
      continue;
    }
    c = host::foldCharacter(c);
    // UTF-8 of the folded character, which lies beyond ASCII as `c` does.
    unsigned char bytes[4];
    std::size_t n = 0;
    if (c < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    for (std::size_t k = 0; k < n; ++k)
      if (!put(bytes[k])) return false;
    i += used;
  }
  return true;
}

// Bytes [from, from + size) of the name key of `entry` into `out`, 0 where
// the key has ended. Returns whether the key goes on after them. Costs
// the key's first from + size bytes, not the whole key.
bool nameKeyBytes(const PanelEntry& entry, std::size_t from, unsigned char* out, std::size_t size);

}  // namespace lists
