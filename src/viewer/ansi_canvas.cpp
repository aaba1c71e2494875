#include "viewer/ansi_canvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "host/ansi/colours.h"
#include "viewer/utf8_text.h"

namespace viewer {

namespace {

constexpr std::uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13,
                       kEndOfFile = 26, kEscape = 27;
constexpr int kTabStop = 8;

// Bytes that are not drawn as characters.
constexpr std::array<bool, 256> kControl = [] {
  std::array<bool, 256> t{};
  for (std::uint8_t c : {kBell, kBackspace, kTab, kLineFeed, kReturn, kEndOfFile, kEscape}) t[c] = true;
  return t;
}();

constexpr std::string_view kInterpretedFinals = "mHfABCDsuJK";

int clampInt(std::int64_t v, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(v, low, high)); }

// The BIOS colour nearest to xterm colour `index`.
int nearestOf256(int index) { return host::ansi::nearestStandardColour(host::ansi::xterm256Colour(index)); }

int nearestOfRgb(int red, int green, int blue) {
  auto level = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return host::ansi::nearestStandardColour(host::ansi::Rgb8{level(red), level(green), level(blue)});
}

bool startsWith(std::span<const std::uint8_t> s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// ESC [ at p: a sequence of digits and separators ending in one of the
// interpreted finals.
bool interpretedSequenceAt(const std::uint8_t* p, const std::uint8_t* end) {
  if (end - p < 3 || p[0] != kEscape || p[1] != '[') return false;
  for (const std::uint8_t* q = p + 2; q < end && q - p < 64; ++q) {
    if ((*q >= '0' && *q <= '9') || *q == ';') continue;
    return kInterpretedFinals.find(static_cast<char>(*q)) != std::string_view::npos;
  }
  return false;
}


}  // namespace

std::optional<Sauce> readSauce(std::span<const std::uint8_t> tail, std::int64_t fileSize) {
  if (tail.size() < kSauceBytes || fileSize < static_cast<std::int64_t>(tail.size())) return std::nullopt;
  const std::span<const std::uint8_t> record = tail.last(kSauceBytes);
  if (!startsWith(record, "SAUCE00")) return std::nullopt;
  Sauce sauce;
  // Title: 35 bytes from offset 7, padded with blanks (or NULs by some editors).
  const auto* title = reinterpret_cast<const char*>(record.data() + 7);
  std::size_t length = 0;
  while (length < 35 && title[length] != '\0') ++length;
  while (length > 0 && title[length - 1] == ' ') --length;
  sauce.title.assign(title, length);
  // Data type 1 (character) with file type 0, 1 or 2 (ASCII, ANSI,
  // ANSI animation): TInfo1, little-endian at 96, is the width in characters.
  const int dataType = record[94], fileType = record[95];
  if (dataType == 1 && fileType <= 2) sauce.width = record[96] | record[97] << 8;
  sauce.dataSize = fileSize - static_cast<std::int64_t>(kSauceBytes);
  const std::size_t commentLines = record[104];
  if (commentLines > 0) {
    const std::size_t block = 5 + 64 * commentLines;
    if (tail.size() >= kSauceBytes + block &&
        startsWith(tail.subspan(tail.size() - kSauceBytes - block), "COMNT")) {
      sauce.dataSize -= static_cast<std::int64_t>(block);
    }
  }
  return sauce;
}

bool looksLikeAnsiArt(std::span<const std::uint8_t> block) {
  const std::uint8_t* p = block.data();
  const std::uint8_t* end = p + block.size();
  if (const void* eof = std::memchr(p, kEndOfFile, block.size())) end = static_cast<const std::uint8_t*>(eof);
  std::size_t rareControls = 0;
  bool sequence = false;
  for (const std::uint8_t* q = p; q < end; ++q) {
    const std::uint8_t c = *q;
    if (c >= 0x20) continue;
    if (c == 0) return false;
    if (c == kEscape) {
      sequence = sequence || interpretedSequenceAt(q, end);
    } else if (c != kBell && c != kBackspace && c != kTab && c != kLineFeed && c != kFormFeed && c != kReturn) {
      ++rareControls;  // drawn as glyphs (hearts, arrows); common only in binary files
    }
  }
  const auto bytes = static_cast<std::size_t>(end - p);
  return sequence && rareControls * 20 <= bytes && !looksLikeUtf8Text({p, static_cast<std::size_t>(end - p)});
}

AnsiCanvas::AnsiCanvas(int width, std::int64_t maxRows)
    : width_(width > 0 && width <= kCanvasColumns ? width : kCanvasColumns),
      maxRows_(std::max<std::int64_t>(maxRows, kAnsiScreenRows)),
      cells_(kCanvasColumns) {}

std::uint8_t AnsiCanvas::attribute() const {
  int foreground = foreground_ | (bold_ && !foregroundExact_ ? 8 : 0);
  int background = background_ | (blink_ ? 8 : 0);
  if (reverse_) std::swap(foreground, background);
  return static_cast<std::uint8_t>(background << 4 | foreground);
}

void AnsiCanvas::moveToRow(std::int64_t r) {
  // The screen lies within the cap (lineFeed never scrolls past it), so r does too.
  row_ = r;
  if (r >= rows_) {
    rows_ = r + 1;
    cells_.resize(static_cast<std::size_t>(rows_) * kCanvasColumns);
  }
}

void AnsiCanvas::lineFeed() {
  if (row_ + 1 >= maxRows_) {
    cut_ = ended_ = true;
    return;
  }
  if (row_ - top_ == kAnsiScreenRows - 1) ++top_;
  moveToRow(row_ + 1);
}

void AnsiCanvas::printRun(const std::uint8_t* p, std::size_t n) {
  while (n > 0 && !ended_) {
    const std::size_t k = std::min(n, static_cast<std::size_t>(width_ - column_));
    host::Cell* cell = cells_.data() + static_cast<std::size_t>(row_) * kCanvasColumns + column_;
    for (std::size_t i = 0; i < k; ++i) cell[i] = host::Cell{p[i], attribute_};
    p += k;
    n -= k;
    column_ += static_cast<int>(k);
    if (column_ >= width_) {
      column_ = 0;
      lineFeed();
    }
  }
}

void AnsiCanvas::eraseCells(std::int64_t r, int from, int to) {
  host::Cell* cell = cells_.data() + static_cast<std::size_t>(r) * kCanvasColumns;
  for (int c = from; c <= to; ++c) cell[c] = host::Cell{' ', attribute_};
}

int AnsiCanvas::parameter(int i, int fallback) const {
  if (i >= std::min(parameterCount_, kMaxParameters) || parameters_[i] == 0) return fallback;
  return parameters_[i];
}

void AnsiCanvas::startCsi() {
  state_ = State::Csi;
  parameterCount_ = 1;
  parameters_[0] = 0;
}

void AnsiCanvas::selectGraphics() {
  const int count = std::min(parameterCount_, kMaxParameters);
  for (int i = 0; i < count; ++i) {
    const int p = parameters_[i];
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = foregroundExact_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p >= 30 && p <= 37) {
      foreground_ = host::ansi::biosToAnsi(p - 30);  // the mapping is its own inverse
      foregroundExact_ = false;
    } else if (p >= 40 && p <= 47) {
      background_ = host::ansi::biosToAnsi(p - 40);
    } else if (p == 38 || p == 48) {
      // 38;5;n and 38;2;r;g;b (48 the same for the background): the nearest of the 16 colours.
      int colour = -1;
      if (i + 2 < count && parameters_[i + 1] == 5) {
        if (parameters_[i + 2] <= 255) colour = nearestOf256(parameters_[i + 2]);
        i += 2;
      } else if (i + 4 < count && parameters_[i + 1] == 2) {
        colour = nearestOfRgb(parameters_[i + 2], parameters_[i + 3], parameters_[i + 4]);
        i += 4;
      } else {
        break;  // its arguments are missing: what follows them cannot be read
      }
      if (colour < 0) continue;
      if (p == 38) {
        foreground_ = colour;
        foregroundExact_ = true;
      } else {
        background_ = colour;
      }
    }
  }
  attribute_ = attribute();
}

void AnsiCanvas::dispatchCsi(std::uint8_t final) {
  const int screenRow = static_cast<int>(row_ - top_);
  switch (final) {
    case 'm':
      selectGraphics();
      break;
    case 'H':
    case 'f':
      moveToRow(top_ + clampInt(parameter(0, 1), 1, kAnsiScreenRows) - 1);
      column_ = clampInt(parameter(1, 1), 1, width_) - 1;
      break;
    case 'A':
      row_ = top_ + std::max(0, screenRow - parameter(0, 1));
      break;
    case 'B':
      moveToRow(top_ + std::min(kAnsiScreenRows - 1, screenRow + parameter(0, 1)));
      break;
    case 'C':
      column_ = std::min(width_ - 1, column_ + parameter(0, 1));
      break;
    case 'D':
      column_ = std::max(0, column_ - parameter(0, 1));
      break;
    case 's':
      savedRow_ = screenRow;
      savedColumn_ = column_;
      break;
    case 'u':
      moveToRow(top_ + savedRow_);
      column_ = std::min(savedColumn_, width_ - 1);
      break;
    case 'J':
      // ANSI.SYS knows only "erase display", which also homes the cursor.
      if (parameter(0, 0) == 2) {
        for (std::int64_t r = top_; r < std::min(rows_, top_ + kAnsiScreenRows); ++r) eraseCells(r, 0, kCanvasColumns - 1);
        row_ = top_;
        column_ = 0;
      }
      break;
    case 'K':
      switch (parameter(0, 0)) {
        case 0: eraseCells(row_, column_, kCanvasColumns - 1); break;
        case 1: eraseCells(row_, 0, column_); break;
        case 2: eraseCells(row_, 0, kCanvasColumns - 1); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

bool AnsiCanvas::feed(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  while (p < end && !ended_) {
    const std::uint8_t c = *p;
    if (c == kEndOfFile) {
      // TYPE stops here, before any escape sequence is looked at.
      ended_ = true;
      break;
    }
    switch (state_) {
      case State::Ground: {
        const std::uint8_t* q = p;
        while (q < end && !kControl[*q]) ++q;
        if (q > p) {
          printRun(p, static_cast<std::size_t>(q - p));
          p = q;
          continue;
        }
        switch (c) {
          case kBackspace:
            column_ = std::max(0, column_ - 1);
            break;
          case kTab:
            column_ = (column_ / kTabStop + 1) * kTabStop;
            if (column_ >= width_) {
              column_ = 0;
              lineFeed();
            }
            break;
          case kLineFeed:
            // Files that lost their carriage returns on the way still show their lines.
            column_ = 0;
            lineFeed();
            break;
          case kReturn:
            column_ = 0;
            break;
          case kEscape:
            state_ = State::Escape;
            break;
          default:
            break;  // BEL
        }
        ++p;
        continue;
      }
      case State::Escape:
        if (c == '[') {
          startCsi();
        } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
          state_ = State::String;
        } else if (c >= 0x20 && c <= 0x2F) {
          state_ = State::EscapeIntermediate;
        } else if (c >= 0x30 && c <= 0x7E) {
          state_ = State::Ground;
        } else {
          state_ = State::Ground;
          continue;  // not part of a sequence: the byte acts on its own
        }
        break;
      case State::EscapeIntermediate:
        if (c >= 0x30 && c <= 0x7E) {
          state_ = State::Ground;
        } else if (c < 0x20 || c > 0x2F) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::Csi:
        if (c >= '0' && c <= '9') {
          if (parameterCount_ <= kMaxParameters) {
            int& v = parameters_[parameterCount_ - 1];
            v = std::min(v * 10 + (c - '0'), kMaxParameterValue);
          }
        } else if (c == ';' || c == ':') {
          if (parameterCount_ <= kMaxParameters) {
            ++parameterCount_;
            if (parameterCount_ <= kMaxParameters) parameters_[parameterCount_ - 1] = 0;
          }
        } else if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Ground;
          dispatchCsi(c);
        } else if (c >= 0x20 && c <= 0x3F) {
          state_ = State::CsiIgnore;  // private markers and intermediates: not ANSI.SYS's
        } else {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::CsiIgnore:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Ground;
        } else if (c < 0x20 || c > 0x3F) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::String:
        // An operating-system command or device string, up to BEL or ESC \.
        // A line break ends it too: a stray ESC ] cannot hide the picture.
        if (c == kBell) {
          state_ = State::Ground;
        } else if (c == kEscape) {
          state_ = State::StringEscape;
        } else if (c == kLineFeed || c == kReturn) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::StringEscape:
        if (c == '\\') {
          state_ = State::Ground;
        } else if (c != kEscape) {
          state_ = State::String;
          continue;
        }
        break;
    }
    ++p;
  }
  return !ended_;
}

}  // namespace viewer
