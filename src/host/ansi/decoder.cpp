#include "host/ansi/decoder.h"

#include <algorithm>

#include "host/ansi/paste_text.h"

namespace host::ansi {
namespace {

constexpr char kEscByte = 0x1b;
constexpr std::size_t kMaxSequence = 64;  // longer "sequences" are noise
constexpr std::string_view kPasteEnd = "\x1b[201~";

using Params = std::vector<std::vector<int>>;

int param(const Params& p, std::size_t i, int fallback) {
  return i < p.size() && !p[i].empty() && p[i][0] >= 0 ? p[i][0] : fallback;
}
int subParam(const Params& p, std::size_t i, std::size_t j, int fallback) {
  return i < p.size() && j < p[i].size() && p[i][j] >= 0 ? p[i][j] : fallback;
}

// xterm's modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) and the
// kitty protocol's (the same, with 32 Meta, taken as Alt; Super, Hyper and
// the lock states are not the program's).
std::uint8_t modifiersOf(int value) {
  if (value < 1) return 0;
  const int bits = value - 1;
  std::uint8_t m = 0;
  if (bits & 1) m |= mod::kShift;
  if (bits & 2) m |= mod::kAlt;
  if (bits & 4) m |= mod::kCtrl;
  if (bits & 32) m |= mod::kAlt;
  return m;
}

Event typed(EventType type) {
  Event e;
  e.type = type;
  e.key = Key::None;
  return e;
}

// Kitty keyboard protocol key numbers (functional keys in the private-use area).
namespace kitty {
constexpr int kFirstKeypad = 57399, kLastKeypad = 57427;
constexpr int kPause = 57362;
constexpr int kFirstModifier = 57441, kLastModifier = 57452;
constexpr int kLeftAlt = 57443, kRightAlt = 57449, kLeftMeta = 57446, kRightMeta = 57452;
}  // namespace kitty

}  // namespace

void Decoder::feed(std::string_view bytes) {
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  buffer_.append(bytes);
}

void Decoder::clear() noexcept {
  buffer_.clear();
  pos_ = 0;
  ready_.clear();
  pasting_ = false;
  pasteScan_ = 0;
  discarding_ = false;
  altArmed_ = false;
}

int Decoder::pendingTimeoutMs() const noexcept {
  if (pasting_) return kPasteTimeoutMs;
  return pos_ < buffer_.size() ? kEscTimeoutMs : -1;
}

void Decoder::emit(Event e) { ready_.push_back(std::move(e)); }

void Decoder::emitKey(Event e, int eventType) {
  if (eventType == 3) return;  // a release: not a key press
  altArmed_ = false;
  e.modifiers |= prefixAlt_;
  // Ctrl-C and Ctrl-Z do what the terminal's own line discipline would do with them.
  if (e.key == Key::Char && (e.modifiers & (mod::kCtrl | mod::kAlt)) == mod::kCtrl) {
    if (e.character == 'c' || e.character == 'C') {
      emit(typed(EventType::Interrupt));
      return;
    }
    if (e.character == 'z' || e.character == 'Z') {
      emit(typed(EventType::Suspend));
      return;
    }
  }
  emit(std::move(e));
}

std::optional<Event> Decoder::next() {
  for (;;) {
    if (!ready_.empty()) {
      Event e = std::move(ready_.front());
      ready_.pop_front();
      return e;
    }
    if (pasting_) {
      if (!takePaste()) return std::nullopt;
      continue;
    }
    if (discarding_) {
      while (pos_ < buffer_.size() && buffer_[pos_] >= 0x20 && buffer_[pos_] <= 0x3F) ++pos_;
      if (pos_ >= buffer_.size()) return std::nullopt;
      if (buffer_[pos_] >= 0x40 && buffer_[pos_] <= 0x7E) ++pos_;  // its final byte
      discarding_ = false;
      continue;
    }
    if (pos_ >= buffer_.size()) {
      buffer_.clear();
      pos_ = 0;
      return std::nullopt;
    }
    std::size_t used = 0;
    if (parseOne(std::string_view(buffer_).substr(pos_), used) == Step::NeedMore) return std::nullopt;
    pos_ += used;
  }
}

bool Decoder::takePaste() {
  const std::size_t end = buffer_.find(kPasteEnd, std::max(pos_, pasteScan_));
  if (end == std::string::npos) {
    // The end marker may be cut: look again from where a cut one could start.
    pasteScan_ = buffer_.size() >= kPasteEnd.size() ? buffer_.size() - kPasteEnd.size() + 1 : 0;
    return false;
  }
  pasteScan_ = 0;
  Event e = typed(EventType::Paste);
  e.text = sanitizePaste(std::string_view(buffer_).substr(pos_, end - pos_));
  pos_ = end + kPasteEnd.size();
  pasting_ = false;
  altArmed_ = false;
  emit(std::move(e));
  return true;
}

void Decoder::expire() {
  if (pasting_) {
    Event e = typed(EventType::Paste);
    e.text = sanitizePaste(std::string_view(buffer_).substr(pos_));
    pasting_ = false;
    pasteScan_ = 0;
    emit(std::move(e));
  } else {
    const std::string_view rest = std::string_view(buffer_).substr(pos_);
    if (!rest.empty() && rest.find_first_not_of(kEscByte) == std::string_view::npos) {
      for (std::size_t i = 0; i < rest.size(); ++i) emitKey(keyEvent(Key::Esc));
    } else if (rest == "\x1b[" || rest == "\x1bO") {
      emitKey(charEvent(static_cast<char32_t>(rest[1]), mod::kAlt));
    }
    // Anything else unfinished is a broken sequence and is dropped.
  }
  buffer_.clear();
  pos_ = 0;
}

Decoder::Step Decoder::parseOne(std::string_view s, std::size_t& used) {
  const auto b = static_cast<unsigned char>(s[0]);
  used = 1;
  if (b == kEscByte) return parseEscape(s, used);
  switch (b) {
    case '\r': emitKey(keyEvent(Key::Enter)); return Step::Consumed;
    case '\n': emitKey(keyEvent(Key::Enter, mod::kCtrl)); return Step::Consumed;
    case '\t': emitKey(keyEvent(Key::Tab)); return Step::Consumed;
    case 0x7F:
    case 0x08: emitKey(keyEvent(Key::Backspace)); return Step::Consumed;
    case 0x00: emitKey(charEvent(' ', mod::kCtrl)); return Step::Consumed;
    default: break;
  }
  if (b <= 0x1A) {
    emitKey(charEvent(static_cast<char32_t>('a' + b - 1), mod::kCtrl));
    return Step::Consumed;
  }
  if (b < 0x20) {
    emitKey(charEvent(static_cast<char32_t>("\\]^_"[b - 0x1C]), mod::kCtrl));
    return Step::Consumed;
  }
  if (b < 0x80) {
    emitKey(charEvent(b));
    return Step::Consumed;
  }
  char32_t c = 0;
  const Utf8Result r = decodeUtf8(s, c, used);
  if (r == Utf8Result::Incomplete) return Step::NeedMore;
  if (r == Utf8Result::Valid && isPrintable(c)) emitKey(charEvent(c));
  return Step::Consumed;
}

Decoder::Step Decoder::parseEscape(std::string_view s, std::size_t& used) {
  if (s.size() < 2) return Step::NeedMore;
  const auto c = static_cast<unsigned char>(s[1]);
  used = 2;
  if (c == '[') return parseCsi(s, 2, used);
  if (c == 'O') return parseSs3(s, used);
  if (c == kEscByte) {
    // rxvt sends Alt with a cursor or function key as ESC and the key's sequence.
    if (s.size() < 3) return Step::NeedMore;
    if (s[2] == '[' || s[2] == 'O') {
      std::size_t inner = 0;
      prefixAlt_ = mod::kAlt;
      const Step step = parseEscape(s.substr(1), inner);
      prefixAlt_ = 0;
      if (step == Step::NeedMore) return step;
      used = inner + 1;
      return Step::Consumed;
    }
    emitKey(keyEvent(Key::Esc));
    used = 1;
    return Step::Consumed;
  }
  // ESC and a key: that key with Alt (the meta-sends-escape convention).
  switch (c) {
    case '\r': emitKey(keyEvent(Key::Enter, mod::kAlt)); return Step::Consumed;
    case '\t': emitKey(keyEvent(Key::Tab, mod::kAlt)); return Step::Consumed;
    case 0x7F:
    case 0x08: emitKey(keyEvent(Key::Backspace, mod::kAlt)); return Step::Consumed;
    case 0x03: emit(typed(EventType::Interrupt)); return Step::Consumed;
    default: break;
  }
  if (c >= 0x01 && c <= 0x1A) {
    emitKey(charEvent(static_cast<char32_t>('a' + c - 1), mod::kCtrl | mod::kAlt));
    return Step::Consumed;
  }
  if (c < 0x20) return Step::Consumed;  // not a key
  if (c < 0x80) {
    emitKey(charEvent(c, mod::kAlt));
    return Step::Consumed;
  }
  char32_t ch = 0;
  std::size_t n = 0;
  const Utf8Result r = decodeUtf8(s.substr(1), ch, n);
  if (r == Utf8Result::Incomplete) return Step::NeedMore;
  used = 1 + n;
  if (r == Utf8Result::Valid && isPrintable(ch)) emitKey(charEvent(ch, mod::kAlt));
  return Step::Consumed;
}

Decoder::Step Decoder::parseSs3(std::string_view s, std::size_t& used) {
  // SS3 forms: ESC O and a final byte, some terminals putting a modifier
  // digit between them (ESC O 5 A).
  std::size_t i = 2;
  int modifierValue = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 6) {
    modifierValue = modifierValue * 10 + (s[i] - '0');
    ++i;
  }
  if (i >= s.size()) return Step::NeedMore;
  used = i + 1;
  const std::uint8_t m = modifiersOf(modifierValue);
  const char f = s[i];
  switch (f) {
    case 'A': emitKey(keyEvent(Key::Up, m)); break;
    case 'B': emitKey(keyEvent(Key::Down, m)); break;
    case 'C': emitKey(keyEvent(Key::Right, m)); break;
    case 'D': emitKey(keyEvent(Key::Left, m)); break;
    case 'H': emitKey(keyEvent(Key::Home, m)); break;
    case 'F': emitKey(keyEvent(Key::End, m)); break;
    case 'P': emitKey(keyEvent(Key::F1, m)); break;
    case 'Q': emitKey(keyEvent(Key::F2, m)); break;
    case 'R': emitKey(keyEvent(Key::F3, m)); break;
    case 'S': emitKey(keyEvent(Key::F4, m)); break;
    case 'M':
      emitKey(keyEvent(Key::Enter, m));
      break;  // keypad Enter
    // rxvt: Ctrl with the cursor keys.
    case 'a': emitKey(keyEvent(Key::Up, mod::kCtrl)); break;
    case 'b': emitKey(keyEvent(Key::Down, mod::kCtrl)); break;
    case 'c': emitKey(keyEvent(Key::Right, mod::kCtrl)); break;
    case 'd': emitKey(keyEvent(Key::Left, mod::kCtrl)); break;
    default:
      // Application keypad: ESC O j .. ESC O y are * + , - . / 0 .. 9.
      if (f >= 'j' && f <= 'y') {
        emitKey(charEvent(static_cast<char32_t>("*+,-./0123456789"[f - 'j'])));
      } else if (f < 0x20 || f > 0x7E) {
        used = i;  // broken: drop the introducer, keep the byte
      }
      break;
  }
  return Step::Consumed;
}

Decoder::Step Decoder::parseCsi(std::string_view s, std::size_t start, std::size_t& used) {
  std::size_t i = start;
  if (i >= s.size()) return Step::NeedMore;
  if (s[i] == '[') {  // Linux console: ESC [ [ A .. E are F1 .. F5
    if (i + 1 >= s.size()) return Step::NeedMore;
    used = i + 2;
    if (s[i + 1] >= 'A' && s[i + 1] <= 'E') {
      emitKey(keyEvent(static_cast<Key>(static_cast<int>(Key::F1) + (s[i + 1] - 'A'))));
    }
    return Step::Consumed;
  }
  if (s[i] == 'M') {  // X10 mouse: CSI M and three bytes, each value + 32
    if (i + 3 >= s.size()) return Step::NeedMore;
    used = i + 4;
    mouseX10(static_cast<unsigned char>(s[i + 1]) - 32, static_cast<unsigned char>(s[i + 2]) - 32,
             static_cast<unsigned char>(s[i + 3]) - 32);
    return Step::Consumed;
  }
  char prefix = 0;
  if (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?') prefix = s[i++];
  const std::size_t paramsStart = i;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == ':')) ++i;
  const std::size_t paramsEnd = i;
  bool rxvtDollar = false;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) {
    if (s[i] == '$' && prefix == 0 && i == paramsEnd && i > paramsStart) {
      rxvtDollar = true;  // rxvt: ESC [ 2 $ is Shift with Insert
      break;
    }
    ++i;
  }
  if (i - start > kMaxSequence) {
    // Noise, not a sequence: dropped up to its final byte, however it arrives.
    used = i;
    discarding_ = true;
    return Step::Consumed;
  }
  if (i >= s.size()) return Step::NeedMore;
  const char final = s[i];
  if (!rxvtDollar && (final < 0x40 || final > 0x7E)) {
    used = i;  // broken by a control byte: drop what came before it
    return Step::Consumed;
  }
  used = i + 1;

  Params params;
  if (paramsEnd > paramsStart) {
    params.emplace_back();
    int value = -1;
    for (std::size_t k = paramsStart; k <= paramsEnd; ++k) {
      const char ch = k < paramsEnd ? s[k] : ';';
      if (ch >= '0' && ch <= '9') {
        value = value < 0 ? ch - '0' : (value > 1000000 ? value : value * 10 + (ch - '0'));
      } else {
        params.back().push_back(value);
        value = -1;
        if (ch == ';' && k < paramsEnd) params.emplace_back();
      }
    }
  }
  dispatchCsi(prefix, s.substr(paramsEnd, i - paramsEnd), final, params);
  return Step::Consumed;
}

void Decoder::dispatchCsi(char prefix, std::string_view intermediates, char final, const Params& p) {
  if (prefix == '<') {
    if (final == 'M' || final == 'm') mouseSgr(p, final == 'm');
    return;
  }
  if (prefix == '?') {
    ++replies_.count;
    if (final == 'u') replies_.kittyFlags = param(p, 0, 0);
    if (final == 'c') replies_.primaryDA = true;
    if (final == 'y' && intermediates == "$" && param(p, 0, 0) == 2026) replies_.syncUpdateMode = param(p, 1, 0);
    return;
  }
  if (prefix != 0) {  // secondary and tertiary attributes and the like
    ++replies_.count;
    return;
  }
  if (!intermediates.empty() && final != '$') return;

  const int modifierValue = param(p, 1, 1);
  const int eventType = subParam(p, 1, 1, 1);
  const std::uint8_t m = modifiersOf(modifierValue);
  auto cursorKey = [&](Key k) { emitKey(keyEvent(k, m), eventType); };
  switch (final) {
    case '~':
      if (param(p, 0, 0) == 27 && p.size() >= 3) {
        // xterm's modifyOtherKeys form (also tmux's extended keys): CSI 27 ; m ; code ~
        kittyKey({{param(p, 2, 0)}, {modifierValue}});
        return;
      }
      csiTilde(param(p, 0, 0), modifierValue, eventType, false, false);
      return;
    case '$': csiTilde(param(p, 0, 0), 1, 1, true, false); return;
    case '^': csiTilde(param(p, 0, 0), 1, 1, false, true); return;
    case '@': csiTilde(param(p, 0, 0), 1, 1, true, true); return;
    case 'A': cursorKey(Key::Up); return;
    case 'B': cursorKey(Key::Down); return;
    case 'C': cursorKey(Key::Right); return;
    case 'D': cursorKey(Key::Left); return;
    case 'H': cursorKey(Key::Home); return;
    case 'F': cursorKey(Key::End); return;
    case 'P': cursorKey(Key::F1); return;
    case 'Q': cursorKey(Key::F2); return;
    case 'S': cursorKey(Key::F4); return;
    case 'R':
      // CSI 1 ; m R is a modified F3; with any other first number it is a
      // cursor position report.
      if (p.empty() || (param(p, 0, 0) == 1 && p.size() == 2)) {
        cursorKey(Key::F3);
      } else {
        ++replies_.count;
      }
      return;
    // rxvt: Shift with the cursor keys.
    case 'a':
      if (p.empty()) emitKey(keyEvent(Key::Up, mod::kShift));
      return;
    case 'b':
      if (p.empty()) emitKey(keyEvent(Key::Down, mod::kShift));
      return;
    case 'c':
      if (p.empty()) emitKey(keyEvent(Key::Right, mod::kShift));
      return;
    case 'd':
      if (p.empty()) emitKey(keyEvent(Key::Left, mod::kShift));
      return;
    case 'Z': emitKey(keyEvent(Key::Tab, static_cast<std::uint8_t>(m | mod::kShift))); return;
    case 'u': kittyKey(p); return;
    case 'I':
      if (p.empty()) emit(typed(EventType::FocusIn));
      return;
    case 'O':
      if (p.empty()) {
        altArmed_ = false;
        emit(typed(EventType::FocusOut));
      }
      return;
    case 't':
      ++replies_.count;
      if (param(p, 0, 0) == 8 && p.size() >= 3) {
        replies_.textRows = param(p, 1, -1);
        replies_.textColumns = param(p, 2, -1);
      }
      return;
    case 'n': ++replies_.count; return;
    default: return;  // unknown: dropped
  }
}

void Decoder::csiTilde(int number, int modifierValue, int eventType, bool rxvtShift, bool rxvtCtrl) {
  std::uint8_t m = modifiersOf(modifierValue);
  if (rxvtShift) m |= mod::kShift;
  if (rxvtCtrl) m |= mod::kCtrl;
  Key k = Key::None;
  switch (number) {
    case 1:
    case 7: k = Key::Home; break;
    case 2: k = Key::Insert; break;
    case 3: k = Key::Delete; break;
    case 4:
    case 8: k = Key::End; break;
    case 5: k = Key::PageUp; break;
    case 6: k = Key::PageDown; break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: k = static_cast<Key>(static_cast<int>(Key::F1) + number - 11); break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: k = static_cast<Key>(static_cast<int>(Key::F6) + number - 17); break;
    case 23: k = Key::F11; break;
    case 24: k = Key::F12; break;
    // VT220 F13 .. F20, which rxvt and the Linux console send for Shift with F3 .. F10.
    case 25:
    case 26:
      k = static_cast<Key>(static_cast<int>(Key::F3) + number - 25);
      m |= mod::kShift;
      break;
    case 28:
    case 29:
      k = static_cast<Key>(static_cast<int>(Key::F5) + number - 28);
      m |= mod::kShift;
      break;
    case 31:
    case 32:
    case 33:
    case 34:
      k = static_cast<Key>(static_cast<int>(Key::F7) + number - 31);
      m |= mod::kShift;
      break;
    case 200: pasting_ = true; return;
    default: return;  // 201 out of a paste, and unknown numbers
  }
  emitKey(keyEvent(k, m), eventType);
}

void Decoder::kittyKey(const Params& p) {
  // CSI code[:shifted[:base]] ; modifiers[:event] ; text u
  const int code = param(p, 0, 0);
  const int shifted = subParam(p, 0, 1, 0);
  const int modifierValue = param(p, 1, 1);
  const int eventType = subParam(p, 1, 1, 1);
  std::uint8_t m = modifiersOf(modifierValue);

  if (code >= kitty::kFirstModifier && code <= kitty::kLastModifier) {
    const bool alt =
        code == kitty::kLeftAlt || code == kitty::kRightAlt || code == kitty::kLeftMeta || code == kitty::kRightMeta;
    if (!alt) {
      if (eventType != 3) altArmed_ = false;
      return;
    }
    if (eventType == 1) {
      altArmed_ = (m & (mod::kShift | mod::kCtrl)) == 0;
    } else if (eventType == 3) {
      if (altArmed_) emit(typed(EventType::AltAlone));
      altArmed_ = false;
    }
    return;
  }
  if (code == kitty::kPause) {  // Ctrl with Pause is Ctrl-Break
    if (eventType != 3 && (m & mod::kCtrl)) emit(typed(EventType::Interrupt));
    if (eventType != 3) altArmed_ = false;
    return;
  }

  Event e;
  switch (code) {
    case 27: e = keyEvent(Key::Esc, m); break;
    case 13: e = keyEvent(Key::Enter, m); break;
    case 9: e = keyEvent(Key::Tab, m); break;
    case 127:
    case 8: e = keyEvent(Key::Backspace, m); break;
    default:
      if (code >= kitty::kFirstKeypad && code <= kitty::kLastKeypad) {
        static constexpr Key kKeys[] = {Key::Left,     Key::Right, Key::Up,  Key::Down,   Key::PageUp,
                                        Key::PageDown, Key::Home,  Key::End, Key::Insert, Key::Delete};
        const int k = code - kitty::kFirstKeypad;
        if (k <= 14 || k == 16 || k == 17) {
          e = charEvent(static_cast<char32_t>("0123456789./*-+?=,"[k]), m);
        } else if (k == 15) {
          e = keyEvent(Key::Enter, m);
        } else if (k >= 18 && k <= 27) {
          e = keyEvent(kKeys[k - 18], m);
        } else {
          if (eventType != 3) altArmed_ = false;
          return;  // keypad Begin
        }
      } else if (code >= 0xE000 && code <= 0xF8FF) {
        if (eventType != 3) altArmed_ = false;
        return;  // other functional keys (F13 and up, media keys, lock keys)
      } else if (code > 0 && code < 0x110000 && isPrintable(static_cast<char32_t>(code))) {
        e = charEvent(static_cast<char32_t>(code), m);
      } else {
        return;
      }
      break;
  }
  if (e.key == Key::Char) {
    // The typed text where reported; otherwise the shifted key. Shift is then
    // part of the character, as with legacy input.
    const int text = param(p, 2, 0);
    if (text >= 0x20 && isPrintable(static_cast<char32_t>(text))) {
      e.character = static_cast<char32_t>(text);
      e.modifiers &= static_cast<std::uint8_t>(~mod::kShift);
    } else if (e.modifiers & mod::kShift) {
      if (shifted > 0 && isPrintable(static_cast<char32_t>(shifted))) {
        e.character = static_cast<char32_t>(shifted);
      } else if (e.character >= 'a' && e.character <= 'z') {
        e.character -= 32;
      }
      e.modifiers &= static_cast<std::uint8_t>(~mod::kShift);
    }
  }
  emitKey(std::move(e), eventType);
}

namespace {

// Button codes of xterm's mouse reports: the low two bits name the button,
// 4, 8 and 16 are Shift, Meta and Ctrl, 32 marks motion, 64 the wheel
// (buttons 4 to 7: up, down, left, right) and 128 the extra buttons 8 to 11.
constexpr int kMotionBit = 32, kWheelBit = 64, kExtraBit = 128;

Event mouseAt(int b, int x, int y) {
  Event e;
  e.button = b & 3;
  e.column = x > 0 ? x - 1 : 0;
  e.row = y > 0 ? y - 1 : 0;
  if (b & 4) e.modifiers |= mod::kShift;
  if (b & 8) e.modifiers |= mod::kAlt;
  if (b & 16) e.modifiers |= mod::kCtrl;
  return e;
}

// A report of the wheel: a notch up or down becomes a Wheel event; the
// sideways wheel, motion and the extra buttons are nothing.
bool wheelReport(int b, int x, int y, std::optional<Event>& notch) {
  if (!(b & (kWheelBit | kExtraBit))) return false;
  if ((b & kExtraBit) || (b & kMotionBit) || (b & 3) > 1) return true;
  Event e = mouseAt(b, x, y);
  e.type = EventType::Wheel;
  e.key = (b & 3) == 0 ? Key::Up : Key::Down;
  e.button = 0;
  notch = std::move(e);
  return true;
}

}  // namespace

void Decoder::mouseSgr(const Params& p, bool release) {
  const int b = param(p, 0, 0);
  const int x = param(p, 1, 1), y = param(p, 2, 1);
  std::optional<Event> notch;
  if (wheelReport(b, x, y, notch)) {
    // A notch is reported by its press; a release some terminals add is no second notch.
    if (notch && !release) {
      altArmed_ = false;  // Alt held with the wheel is no Alt alone
      emit(std::move(*notch));
    }
    return;
  }
  Event e = mouseAt(b, x, y);
  if (b & kMotionBit) {
    if (e.button == 3) return;  // motion with no button held
    e.type = EventType::MouseMove;
  } else if (release) {
    e.type = EventType::MouseRelease;
  } else {
    if (e.button == 3) return;
    e.type = EventType::MousePress;
    altArmed_ = false;
  }
  emit(std::move(e));
}

void Decoder::mouseX10(int b, int x, int y) {
  if (b < 0) return;
  std::optional<Event> notch;
  if (wheelReport(b, x, y, notch)) {
    if (notch) {
      altArmed_ = false;
      emit(std::move(*notch));
    }
    return;
  }
  Event e = mouseAt(b, x, y);
  if (b & kMotionBit) {
    if (e.button == 3) return;
    e.type = EventType::MouseMove;
  } else if (e.button == 3) {
    // X10 releases do not say which button; the last one pressed.
    e.type = EventType::MouseRelease;
    e.button = lastX10Button_;
  } else {
    e.type = EventType::MousePress;
    lastX10Button_ = e.button;
    altArmed_ = false;
  }
  emit(std::move(e));
}

}  // namespace host::ansi
