#include "lists/name_key.h"

#include <algorithm>
#include <string_view>

namespace lists {

namespace {

// Takes the key's bytes as they are made and keeps those of the window
// [from, from + size); the bytes before it are counted and dropped.
class KeyWindow {
 public:
  KeyWindow(std::size_t from, unsigned char* out, std::size_t size) : from_(from), out_(out), size_(size) {}
  // False when the window is full: the byte lies after it, and so does the
  // rest of the key.
  bool put(unsigned char b) {
    if (at_ >= from_) {
      if (at_ - from_ == size_) return false;
      out_[at_ - from_] = b;
    }
    ++at_;
    return true;
  }

 private:
  std::size_t from_;
  unsigned char* out_;
  std::size_t size_;
  std::size_t at_ = 0;  // the key position of the next byte
};

constexpr unsigned char kPartEnd = 0;
constexpr unsigned char kZeroMark = 0xFF;  // follows a 0 byte of a part's text

// One part of the key; false when the window filled on the way.
template <typename Map>
bool putPart(KeyWindow& window, std::string_view text, Map map) {
  for (const char ch : text) {
    const unsigned char c = map(static_cast<unsigned char>(ch));
    if (!window.put(c)) return false;
    if (c == kPartEnd && !window.put(kZeroMark)) return false;
  }
  return window.put(kPartEnd) && window.put(kPartEnd);
}

unsigned char asIs(unsigned char c) { return c; }

}  // namespace

bool nameKeyBytes(const PanelEntry& entry, std::size_t from, unsigned char* out, std::size_t size) {
  std::fill(out, out + size, static_cast<unsigned char>(0));
  const std::string_view name = entry.name();
  // The extension is the part after the last '.'; a leading '.' is part of the name.
  const std::size_t dot = name.rfind('.');
  const bool split = dot != std::string_view::npos && dot != 0;
  const std::string_view base = split ? name.substr(0, dot) : name;
  const std::string_view ext = split ? name.substr(dot + 1) : std::string_view();
  KeyWindow window(from, out, size);
  const bool ended = putPart(window, base, foldAscii) && putPart(window, ext, foldAscii) && putPart(window, name, asIs);
  return !ended;
}

}  // namespace lists
