#include "lists/name_key.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lists {

namespace {

// Takes the key's bytes as they are made and keeps those of the window
// [from, from + size); the bytes before it are counted and dropped.
class KeyWindow {
 public:
  KeyWindow(std::size_t from, unsigned char* out, std::size_t size) : skip_(from), at_(out), end_(out + size) {}
  // False when the window is full: the byte lies after it, and so does the
  // rest of the key.
  bool put(unsigned char b) {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    if (at_ == end_) return false;
    *at_++ = b;
    return true;
  }

 private:
  std::size_t skip_;
  unsigned char* at_;
  unsigned char* const end_;
};

// The same for a window at the key's start, the one every sort takes.
class KeyStart {
 public:
  KeyStart(unsigned char* out, std::size_t size) : at_(out), end_(out + size) {}
  bool put(unsigned char b) {
    if (at_ == end_) return false;
    *at_++ = b;
    return true;
  }

 private:
  unsigned char* at_;
  unsigned char* const end_;
};

constexpr unsigned char kPartEnd = 0;
constexpr unsigned char kZeroMark = 0xFF;  // follows a 0 byte of a part's text

// One byte of a part's text; false when the window filled.
template <typename Window>
bool putText(Window& window, unsigned char c) {
  return window.put(c) && (c != kPartEnd || window.put(kZeroMark));
}

// One part of the key, folded or as it is; false when the window filled on the way.
template <typename Window>
bool putFoldedPart(Window& window, std::string_view text, Folding folding) {
  return putFolded(text, folding, [&window](unsigned char c) { return putText(window, c); }) && window.put(kPartEnd) &&
         window.put(kPartEnd);
}
template <typename Window>
bool putPart(Window& window, std::string_view text) {
  for (const char ch : text)
    if (!putText(window, static_cast<unsigned char>(ch))) return false;
  return window.put(kPartEnd) && window.put(kPartEnd);
}

// The key of `name` into `window`; false when the window filled first.
template <typename Window>
bool putKey(Window& window, std::string_view name, Folding folding) {
  const NameParts parts(name);
  return putFoldedPart(window, parts.base, folding) && putFoldedPart(window, parts.ext, folding) &&
         putPart(window, name);
}

// Whether `text` is ASCII without 0 bytes: then either folding folds it
// alike, byte by byte, and no part of its key holds a 0 byte of its own.
// Eight bytes at a time, as most names are ASCII.
bool plainAscii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + i, 8);
    if (((w | ((w - kOnes) & ~w)) & kHighs) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// The bytes of one part of a plain ASCII name's key, `text` (folded or as it
// is) and the two closing 0 bytes from key position `at` on, that fall into
// the window of `size` bytes at key position `from` (`out`, zeros already).
// Moves `at` past the part.
void putPlainPart(std::string_view text, bool fold, std::size_t& at, std::size_t from, unsigned char* out,
                  std::size_t size) {
  const std::size_t first = std::max(at, from), last = std::min(at + text.size(), from + size);
  for (std::size_t k = first; k < last; ++k) {
    const auto c = static_cast<unsigned char>(text[k - at]);
    out[k - from] = fold ? foldAscii(c) : c;
  }
  at += text.size() + 2;
}

}  // namespace

bool nameKeyBytes(const PanelEntry& entry, std::size_t from, unsigned char* out, std::size_t size) {
  std::fill(out, out + size, static_cast<unsigned char>(0));
  const std::string_view name = entry.name();
  if (plainAscii(name)) {
    // The key made part by part where the window takes it, not byte by byte.
    const NameParts parts(name);
    std::size_t at = 0;
    putPlainPart(parts.base, true, at, from, out, size);
    putPlainPart(parts.ext, true, at, from, out, size);
    putPlainPart(name, false, at, from, out, size);
    return at > from + size;
  }
  if (from == 0) {
    KeyStart window(out, size);
    return !putKey(window, name, foldingOf(entry));
  }
  KeyWindow window(from, out, size);
  return !putKey(window, name, foldingOf(entry));
}

}  // namespace lists
