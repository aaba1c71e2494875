#include "viewer/ansi_canvas.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "host/ansi/colours.h"
#include "viewer/canvas_simd.h"

namespace viewer {

using namespace canvas_simd;

namespace {

constexpr std::uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13,
                       kEndOfFile = 26, kEscape = 27;
constexpr int kTabStop = 8;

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
  // TFlags at 105: bit 0 of character and binary-text pictures asks for 16
  // backgrounds instead of blink.
  constexpr int kCharacterData = 1, kBinaryText = 5;
  sauce.iceColours = (dataType == kCharacterData || dataType == kBinaryText) && (record[105] & 1) != 0;
  sauce.dataSize = fileSize - static_cast<std::int64_t>(kSauceBytes);
  const std::size_t commentLines = record[104];
  if (commentLines > 0) {
    const std::size_t block = 5 + 64 * commentLines;
    if (tail.size() >= kSauceBytes + block && startsWith(tail.subspan(tail.size() - kSauceBytes - block), "COMNT")) {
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
  return sequence && rareControls * 20 <= bytes;
}

AnsiCanvas::AnsiCanvas(int width, std::int64_t maxRows, MemoryHint hint) : AnsiCanvas(width, maxRows, hint, false) {}

AnsiCanvas::AnsiCanvas(int width, std::int64_t maxRows, MemoryHint hint, bool piece)
    : width_(width > 0 ? std::min(width, kMaxCanvasColumns) : kCanvasColumns),
      columns_(canvasColumnsFor(width_)),
      chunkRows_(static_cast<std::int64_t>(kChunkBytes / (sizeof(CanvasCell) * static_cast<std::size_t>(columns_)))),
      maxRows_(std::max<std::int64_t>(maxRows, kAnsiScreenRows)),
      hint_(hint),
      piece_(piece) {
  // Bytes no sequence has: no parameter byte, and no zeros after a final one.
  for (RememberedGraphics& slot : remembered_) std::memset(slot.bytes, 0xFF, sizeof slot.bytes);
  // A piece draws on a whole screen of rows from the start.
  if (piece_) moveToRow(kAnsiScreenRows - 1);
  moveToRow(0);
}

AnsiCanvas AnsiCanvas::forPiece(int width, std::int64_t maxRows) { return AnsiCanvas(width, maxRows, nullptr, true); }

const std::uint8_t* AnsiCanvas::nextCut(const std::uint8_t* from, const std::uint8_t* end) {
  for (const std::uint8_t* p = from; p < end;) {
    const void* escape = std::memchr(p, kEscape, static_cast<std::size_t>(end - p));
    if (escape == nullptr) break;
    p = static_cast<const std::uint8_t*>(escape);
    if (end - p >= 3 && p[1] == '[' && p[2] == 'H') return p;
    if (end - p >= 4 && p[1] == '[' && p[2] == '2' && p[3] == 'J') return p;
    ++p;
  }
  return end;
}

bool AnsiCanvas::takePiece(const AnsiCanvas& piece) {
  if (ended_ || state_ != State::Ground || rendition_ != kDefaultRendition || rows_ < top_ + kAnsiScreenRows ||
      piece.pieceUnsure_ || piece.cut_ || piece.width_ != width_ || top_ + piece.rows_ > maxRows_)
    return false;
  const std::int64_t base = top_;
  for (std::int64_t r = 0; r < piece.rows_; ++r) {
    if (base + r >= allocatedRows_) addChunks(base + r);
    CanvasCell* to = cellsOf(base + r);
    const CanvasCell* from = piece.cellsOf(r);
    for (int c = 0; c < columns_; ++c)
      if (!(from[c] == kUndrawn)) to[c] = from[c];
  }
  rows_ = std::max(rows_, base + piece.rows_);
  top_ = base + piece.top_;
  moveToRow(base + piece.row_);
  column_ = piece.column_;
  if (piece.pieceSaved_) {
    savedRow_ = piece.savedRow_;
    savedColumn_ = piece.savedColumn_;
  }
  setRendition(piece.rendition_);
  state_ = piece.state_;
  parameterCount_ = piece.parameterCount_;
  std::copy(std::begin(piece.parameters_), std::end(piece.parameters_), std::begin(parameters_));
  ended_ = piece.ended_;
  return true;
}

std::uint8_t AnsiCanvas::attributeOf(std::uint16_t rendition) {
  return static_cast<std::uint8_t>(kAttributeWords[rendition & 0xFFF]);
}
void AnsiCanvas::FreeChunk::operator()(CanvasCell* cells) const noexcept { std::free(cells); }

void AnsiCanvas::addChunks(std::int64_t r) {
  while (allocatedRows_ <= r) {
    const bool first = chunks_.empty();
    const std::int64_t rows = first ? kFirstChunkRows : chunkRows_;
    void* memory = first ? std::malloc(static_cast<std::size_t>(rows * columns_) * sizeof(CanvasCell))
                         : std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (memory == nullptr) throw std::bad_alloc();
    if (!first && hint_ != nullptr) hint_(memory, kChunkBytes);
    auto* cells = static_cast<CanvasCell*>(memory);
    std::fill_n(cells, rows * columns_, piece_ ? kUndrawn : CanvasCell{});
    chunks_.emplace_back(cells);
    allocatedRows_ += rows;
  }
}

void AnsiCanvas::eraseCells(std::int64_t r, int from, int to) {
  CanvasCell* cell = cellsOf(r);
  for (int c = from; c <= to; ++c) cell[c] = CanvasCell{' ', attribute_};
}

void AnsiCanvas::startCsi() {
  state_ = State::Csi;
  parameterCount_ = 1;
  parameters_[0] = 0;
}

void AnsiCanvas::addDigit(std::uint8_t c) {
  if (parameterCount_ <= kMaxParameters) {
    int& v = parameters_[parameterCount_ - 1];
    v = std::min(v * 10 + (c - '0'), kMaxParameterValue);
  }
}

void AnsiCanvas::nextParameter() {
  if (parameterCount_ <= kMaxParameters) {
    ++parameterCount_;
    if (parameterCount_ <= kMaxParameters) parameters_[parameterCount_ - 1] = 0;
  }
}

void AnsiCanvas::csiWithin(const std::uint8_t* s, int count, RememberedGraphics* pair) {
  int values[kMaxParameters];
  const int n = parametersOf(s, s + count, values);
  if (s[count] != 'm') {
    dispatchCsi(s[count], values, n);
    return;
  }
  const GraphicsChange change = graphicsChangeOf(values, n);
  if (pair != nullptr) {
    pair[1] = pair[0];
    storeBytes(sequenceBytesAt(s - 1, count), pair[0].bytes);
    pair[0].keep = static_cast<std::uint16_t>(~change.mask);
    pair[0].value = change.value;
  }
  setRendition(change.applied(rendition_));
}

int AnsiCanvas::parametersOf(const std::uint8_t* from, const std::uint8_t* to, int* values) {
  int count = 0;
  int value = 0;
  for (const std::uint8_t* q = from; q < to; ++q) {
    if (*q == ';' || *q == ':') {
      if (count < kMaxParameters) values[count++] = value;
      value = 0;
    } else {
      value = std::min(value * 10 + (*q - '0'), kMaxParameterValue);
    }
  }
  if (count < kMaxParameters) values[count++] = value;
  return count;
}

std::size_t AnsiCanvas::wholeCsiAt(const std::uint8_t* p, const std::uint8_t* end) {
  const std::uint8_t* q = p + 2;
  while (q < end && isParameterByte(*q)) ++q;
  if (q == end || *q < 0x40 || *q > 0x7E) return 0;
  int values[kMaxParameters];
  dispatchCsi(*q, values, parametersOf(p + 2, q, values));
  return static_cast<std::size_t>(q + 1 - p);
}
AnsiCanvas::GraphicsChange AnsiCanvas::graphicsChangeOf(const int* values, int count) {
  constexpr std::uint16_t kForeground = 0x00F, kBackground = 0x0F0, kBold = 0x100, kBlink = 0x200, kReverse = 0x400,
                          kExact = 0x800, kAll = 0xFFF;
  GraphicsChange change;
  auto set = [&](std::uint16_t mask, std::uint16_t value) {
    change.mask = static_cast<std::uint16_t>(change.mask | mask);
    change.value = static_cast<std::uint16_t>((change.value & ~mask) | value);
  };
  for (int i = 0; i < count; ++i) {
    const int p = values[i];
    switch (p) {
      case 0: set(kAll, kDefaultRendition); break;
      case 1: set(kBold, kBold); break;
      case 5: set(kBlink, kBlink); break;
      case 7: set(kReverse, kReverse); break;
      case 30:
      case 31:
      case 32:
      case 33:
      case 34:
      case 35:
      case 36:
      case 37:
        set(kForeground | kExact, static_cast<std::uint16_t>(host::ansi::biosToAnsi(p - 30)));  // its own inverse
        break;
      case 40:
      case 41:
      case 42:
      case 43:
      case 44:
      case 45:
      case 46:
      case 47: set(kBackground, static_cast<std::uint16_t>(host::ansi::biosToAnsi(p - 40) << 4)); break;
      case 38:
      case 48: {
        // 38;5;n and 38;2;r;g;b (48 the same for the background): the nearest of the 16 colours.
        int colour = -1;
        if (i + 2 < count && values[i + 1] == 5) {
          if (values[i + 2] <= 255) colour = nearestOf256(values[i + 2]);
          i += 2;
        } else if (i + 4 < count && values[i + 1] == 2) {
          colour = nearestOfRgb(values[i + 2], values[i + 3], values[i + 4]);
          i += 4;
        } else {
          i = count;  // its arguments are missing: what follows them cannot be read
          break;
        }
        if (colour < 0) break;
        if (p == 38)
          set(kForeground | kExact, static_cast<std::uint16_t>(colour | kExact));
        else
          set(kBackground, static_cast<std::uint16_t>(colour << 4));
        break;
      }
      default: break;
    }
  }
  return change;
}

void AnsiCanvas::dispatchCsi(std::uint8_t final, const int* values, int count) {
  // Parameter i, or `fallback` when it is missing or 0.
  auto parameter = [&](int i, int fallback) { return i < count && values[i] != 0 ? values[i] : fallback; };
  const int screenRow = static_cast<int>(row_ - top_);
  switch (final) {
    case 'm': selectGraphics(values, count); break;
    case 'H':
    case 'f':
      moveToRow(top_ + clampInt(parameter(0, 1), 1, kAnsiScreenRows) - 1);
      column_ = clampInt(parameter(1, 1), 1, width_) - 1;
      break;
    case 'A': moveToRow(top_ + std::max(0, screenRow - parameter(0, 1))); break;
    case 'B': moveToRow(top_ + std::min(kAnsiScreenRows - 1, screenRow + parameter(0, 1))); break;
    case 'C': column_ = std::min(width_ - 1, column_ + parameter(0, 1)); break;
    case 'D': column_ = std::max(0, column_ - parameter(0, 1)); break;
    case 's':
      savedRow_ = screenRow;
      savedColumn_ = column_;
      pieceSaved_ = true;
      break;
    case 'u':
      if (piece_ && !pieceSaved_) pieceUnsure_ = true;
      moveToRow(top_ + savedRow_);
      column_ = std::min(savedColumn_, width_ - 1);
      break;
    case 'J':
      // ANSI.SYS knows only "erase display", which also homes the cursor.
      if (parameter(0, 0) == 2) {
        for (std::int64_t r = top_; r < std::min(rows_, top_ + kAnsiScreenRows); ++r) eraseCells(r, 0, columns_ - 1);
        moveToRow(top_);
        column_ = 0;
      }
      break;
    case 'K':
      switch (parameter(0, 0)) {
        case 0: eraseCells(row_, column_, columns_ - 1); break;
        case 1: eraseCells(row_, 0, column_); break;
        case 2: eraseCells(row_, 0, columns_ - 1); break;
        default: break;
      }
      break;
    default: break;
  }
}

bool AnsiCanvas::characters(const std::uint8_t* s, std::int64_t n, bool roomy) {
  for (;;) {
    const int drawn = static_cast<int>(std::min<std::int64_t>(n, width_ - column_));
    if (roomy) {
      drawCells(rowCells_ + column_, s, drawn, attributeBytes(attribute_));
    } else {
      for (int i = 0; i < drawn; ++i) rowCells_[column_ + i] = CanvasCell{s[i], attribute_};
    }
    column_ += drawn;
    if (column_ < width_) return true;
    if (!newLine()) return false;
    s += drawn;
    n -= drawn;
    if (n == 0) return true;
  }
}

bool AnsiCanvas::controlByte(std::uint8_t c) {
  switch (c) {
    case kReturn: column_ = 0; return true;
    case kLineFeed:
      // Files that lost their carriage returns on the way still show their lines.
      return newLine();
    case kEndOfFile:
      // TYPE stops here, before any escape sequence is looked at.
      ended_ = true;
      return false;
    case kTab: column_ = (column_ / kTabStop + 1) * kTabStop; return column_ < width_ || newLine();
    case kBackspace: column_ = std::max(0, column_ - 1); return true;
    case kBell: return true;
    default:
      // A glyph below 0x20: a heart, an arrow.
      if (c == 0 && piece_) pieceUnsure_ = true;
      rowCells_[column_] = CanvasCell{c, attribute_};
      return ++column_ < width_ || newLine();
  }
}

// The cursor's row cells and column, the wrap column and the rendition, in
// locals while windows are looked at: stores to cells may alias the
// members, which would otherwise be read again after every cell.
struct AnsiCanvas::WindowCursor {
  CanvasCell* cells;
  std::ptrdiff_t column;
  std::ptrdiff_t width;
  unsigned rendition;
  AttributeBytes attributes;
};

[[gnu::always_inline]] inline AnsiCanvas::WindowStop AnsiCanvas::lookAtWindow(const std::uint8_t* p, WindowCursor& at) {
  const WindowMasks masks = masksOf(p);
  const std::uint64_t controls = masks.controls;
  WindowStop stop;
  std::ptrdiff_t i = 0;
  for (;;) {
    const std::uint64_t ahead = controls >> i;
    if ((ahead & 1) == 0) {
      // A run of characters, up to the next control byte or the window's
      // end; one that reaches the end is left to the next window (but a
      // whole window of characters).
      std::ptrdiff_t run = kWindowBytes;
      if (ahead != 0) {
        run = __builtin_ctzll(ahead);
      } else if (i > 0) {
        break;
      }
      const std::ptrdiff_t after = at.column + run;
      if (after >= at.width) {
        stop.kind = WindowStop::Kind::Wrap;
        stop.run = run;
        break;
      }
      drawCells(at.cells + at.column, p + i, static_cast<int>(run), at.attributes);
      at.column = after;
      i += run;
      if (i == kWindowBytes) break;
    }
    const std::uint8_t c = p[i];
    if (c == kEscape) {
      // ESC [, parameters and a final byte within the window (count is
      // kWindowBytes where the window has no final byte after them).
      const std::uint64_t parameters = masks.others >> i >> 2;
      const int count = std::countr_zero(parameters);
      stop.count = count;
      if (count > kRememberedParameters) {
        if (count == kWindowBytes && i > 0) break;  // cut by the window: left to the next
        stop.kind = WindowStop::Kind::Sequence;
        break;
      }
      const SequenceBytes sequence = sequenceBytesAt(p + i + 1, count);
      RememberedGraphics* pair = &remembered_[hashOf(sequence) >> (64 - kRememberedBits) & ~std::uint64_t{1}];
      stop.pair = pair;
      // Colours are set again and again with the same few sequences.
      if (sameBytes(sequence, pair[0].bytes)) {
        at.rendition = (at.rendition & pair[0].keep) | pair[0].value;
      } else if (sameBytes(sequence, pair[1].bytes)) {
        at.rendition = (at.rendition & pair[1].keep) | pair[1].value;
      } else {
        stop.kind = WindowStop::Kind::Sequence;
        break;
      }
      at.attributes = attributeBytesOf(at.rendition);
      i += count + 3;
      if (i >= kWindowBytes) break;
    } else if (c == kReturn) {
      at.column = 0;
      if (++i == kWindowBytes) break;
    } else if (c == kLineFeed && row_ + 1 < followingRows_) {
      lineFeed();  // within the chunk: no call
      at.cells = rowCells_;
      at.column = 0;
      if (++i == kWindowBytes) break;
    } else {
      stop.kind = WindowStop::Kind::Control;
      break;
    }
  }
  stop.used = i;
  return stop;
}

const std::uint8_t* AnsiCanvas::windows(const std::uint8_t* p, const std::uint8_t* const end) {
  // Whatever needs a call (a line feed past the chunk, a wrap, a sequence
  // not met before, a rare control) ends the window; the call is made
  // between windows, on the members.
  const auto cursor = [this] {
    return WindowCursor{rowCells_, column_, width_, rendition_, attributeBytes(attribute_)};
  };
  WindowCursor at = cursor();
  while (end - p >= kWindowReach) {
    const WindowStop stop = lookAtWindow(p, at);
    p += stop.used;
    if (stop.kind == WindowStop::Kind::WindowEnd) continue;
    column_ = static_cast<int>(at.column);
    setRendition(static_cast<std::uint16_t>(at.rendition));
    bool going = true;
    if (stop.kind == WindowStop::Kind::Wrap) {
      going = characters(p, stop.run, true);
      p += stop.run;
    } else if (stop.kind == WindowStop::Kind::Control) {
      going = controlByte(*p++);
    } else if (p[1] == '[' && stop.count < kWindowBytes && p[2 + stop.count] >= 0x40 && p[2 + stop.count] <= 0x7E) {
      // Only parameters before the final byte, within the window; one
      // short enough is remembered in its pair.
      csiWithin(p + 2, stop.count, stop.count <= kRememberedParameters ? stop.pair : nullptr);
      p += stop.count + 3;
    } else {
      return p;  // for the byte-wise code
    }
    if (!going) return p;
    at = cursor();
  }
  column_ = static_cast<int>(at.column);
  setRendition(static_cast<std::uint16_t>(at.rendition));
  return p;
}

const std::uint8_t* AnsiCanvas::ground(const std::uint8_t* p, const std::uint8_t* const end) {
  for (;;) {
    p = windows(p, end);
    if (ended_ || p == end) return p;
    // The last bytes, and the escapes the windows leave, one at a time.
    const std::uint8_t c = *p++;
    if (c >= 0x20) {
      const std::uint8_t* q = p;
      while (q < end && *q >= 0x20) ++q;
      if (!characters(p - 1, q - (p - 1), false)) return q;
      p = q;
    } else if (c == kEscape) {
      // A whole sequence of parameters within these bytes at once, the rest byte by byte.
      const std::size_t used = end - p > 1 && *p == '[' ? wholeCsiAt(p - 1, end) : 0;
      if (used == 0) {
        state_ = State::Escape;
        return p;
      }
      p += used - 1;
    } else if (!controlByte(c)) {
      return p;
    }
  }
}

bool AnsiCanvas::intermediateByte(std::uint8_t c, std::uint8_t lastIntermediate, std::uint8_t firstFinal) {
  if (c >= 0x20 && c <= lastIntermediate) return true;
  state_ = State::Ground;
  return c >= firstFinal && c <= 0x7E;
}

bool AnsiCanvas::sequenceByte(std::uint8_t c) {
  switch (state_) {
    case State::Ground: break;
    case State::Escape:
      if (c == '[') {
        startCsi();
      } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        state_ = State::String;
      } else if (c >= 0x20 && c <= 0x2F) {
        state_ = State::EscapeIntermediate;
      } else {
        state_ = State::Ground;
        return c >= 0x30 && c <= 0x7E;  // else not part of a sequence: the byte acts on its own
      }
      break;
    case State::EscapeIntermediate: return intermediateByte(c, 0x2F, 0x30);
    case State::Csi:
      if (c >= '0' && c <= '9') {
        addDigit(c);
      } else if (c == ';' || c == ':') {
        nextParameter();
      } else if (c >= 0x40 && c <= 0x7E) {
        state_ = State::Ground;
        dispatchCsi(c, parameters_, std::min(parameterCount_, kMaxParameters));
      } else if (c >= 0x20 && c <= 0x3F) {
        state_ = State::CsiIgnore;  // private markers and intermediates: not ANSI.SYS's
      } else {
        state_ = State::Ground;
        return false;
      }
      break;
    case State::CsiIgnore: return intermediateByte(c, 0x3F, 0x40);
    case State::String:
      // An operating-system command or device string, up to BEL or ESC \.
      // A line break ends it too: a stray ESC ] cannot hide the picture.
      if (c == kBell) {
        state_ = State::Ground;
      } else if (c == kEscape) {
        state_ = State::StringEscape;
      } else if (c == kLineFeed || c == kReturn) {
        state_ = State::Ground;
        return false;
      }
      break;
    case State::StringEscape:
      if (c == '\\') {
        state_ = State::Ground;
      } else if (c != kEscape) {
        state_ = State::String;
        return false;
      }
      break;
  }
  return true;
}

bool AnsiCanvas::feed(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  while (p < end && !ended_) {
    if (state_ == State::Ground) {
      p = ground(p, end);
    } else if (*p == kEndOfFile) {
      ended_ = true;  // inside a sequence too
    } else if (sequenceByte(*p)) {
      ++p;
    }
  }
  return !ended_;
}

}  // namespace viewer
