#include "lists/name_key.h"

#include <algorithm>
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
  return putFolded(text, folding, [&window](unsigned char c) { return putText(window, c); }) &&
         window.put(kPartEnd) && window.put(kPartEnd);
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
  // The extension is the part after the last '.'; a leading '.' is part of the name.
  const std::size_t dot = name.rfind('.');
  const bool split = dot != std::string_view::npos && dot != 0;
  const std::string_view base = split ? name.substr(0, dot) : name;
  const std::string_view ext = split ? name.substr(dot + 1) : std::string_view();
  return putFoldedPart(window, base, folding) && putFoldedPart(window, ext, folding) && putPart(window, name);
}

}  // namespace

bool nameKeyBytes(const PanelEntry& entry, std::size_t from, unsigned char* out, std::size_t size) {
  std::fill(out, out + size, static_cast<unsigned char>(0));
  if (from == 0) {
    KeyStart window(out, size);
    return !putKey(window, entry.name(), foldingOf(entry));
  }
  KeyWindow window(from, out, size);
  return !putKey(window, entry.name(), foldingOf(entry));
}

}  // namespace lists
