#include "viewer/ansi_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/ansi/colours.h"

namespace viewer {

namespace {

constexpr std::uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13,
                       kEndOfFile = 26, kEscape = 27;
constexpr int kTabStop = 8;

// Digits and the separators ";" and ":".
bool isParameterByte(std::uint8_t c) { return c >= '0' && c <= ';'; }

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
  return sequence && rareControls * 20 <= bytes;
}

AnsiCanvas::AnsiCanvas(int width, std::int64_t maxRows, MemoryHint hint)
    : width_(width > 0 && width <= kCanvasColumns ? width : kCanvasColumns),
      maxRows_(std::max<std::int64_t>(maxRows, kAnsiScreenRows)),
      hint_(hint) {
  const int none = 0;
  rememberedChanges_.fill(graphicsChangeOf(&none, 1));
  moveToRow(0);
}

std::uint8_t AnsiCanvas::attributeOf(std::uint16_t rendition) {
  // Every rendition's attribute, looked up: the branches would be taken at random.
  static constexpr std::array<std::uint8_t, 4096> kAttributes = [] {
    std::array<std::uint8_t, 4096> table{};
    for (int r = 0; r < 4096; ++r) {
      int front = r & 15;
      int back = r >> 4 & 15;
      if ((r & 0x900) == 0x100) front |= 8;  // bold, and a colour of 30-37
      if ((r & 0x200) != 0) back |= 8;       // blink
      if ((r & 0x400) != 0) std::swap(front, back);
      table[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(back << 4 | front);
    }
    return table;
  }();
  return kAttributes[rendition & 0xFFF];
}
void AnsiCanvas::FreeChunk::operator()(CanvasCell* cells) const noexcept { std::free(cells); }

void AnsiCanvas::addChunks(std::int64_t r) {
  while (allocatedRows_ <= r) {
    const bool first = chunks_.empty();
    const std::int64_t rows = first ? kFirstChunkRows : kChunkRows;
    void* memory = first ? std::malloc(static_cast<std::size_t>(rows * kCanvasColumns) * sizeof(CanvasCell))
                         : std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (memory == nullptr) throw std::bad_alloc();
    if (!first && hint_ != nullptr) hint_(memory, kChunkBytes);
    auto* cells = static_cast<CanvasCell*>(memory);
    std::fill_n(cells, rows * kCanvasColumns, CanvasCell{});
    chunks_.emplace_back(cells);
    allocatedRows_ += rows;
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

std::size_t AnsiCanvas::graphicsAt(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  if (end - p < 18 || p[1] != '[') return 0;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  // Parameter bytes are '0'..';' (signed compares: bytes from 0x80 are negative).
  const __m128i parameterByte = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                              _mm_cmplt_epi8(v, _mm_set1_epi8(';' + 1)));
  const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(parameterByte)) & 0xFFFFu;
  const auto finals = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('m'))));
  // The first byte that is no parameter byte must be the "m".
  if (others == 0 || (others & (0u - others) & finals) == 0) return 0;
  const int length = __builtin_ctz(others);
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i bytes = _mm_and_si128(v, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(length))));
  // Most sequences fit in their first eight bytes; the comparison below checks all sixteen.
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
  const std::uint64_t hash = (low + static_cast<std::uint64_t>(length)) * 0x9E3779B97F4A7C15u;
  // Two slots for each hash: the one met last first.
  const std::size_t slot = hash >> (64 - kRememberedBits) & ~std::size_t{1};
  auto* stored = reinterpret_cast<__m128i*>(rememberedBytes_[slot].bytes);
  const bool first = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(stored), bytes)) == 0xFFFF;
  const bool second = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(stored + 1), bytes)) == 0xFFFF;
  if (first || second) {
    setRendition(rememberedChanges_[slot + (first ? 0 : 1)].applied(rendition_));
    return static_cast<std::size_t>(length) + 3;
  }
  // Parsed as any sequence is; its parameters give the change to remember.
  int values[kMaxParameters];
  const GraphicsChange change = graphicsChangeOf(values, parametersOf(p + 2, p + 2 + length, values));
  _mm_store_si128(stored + 1, _mm_load_si128(stored));
  rememberedChanges_[slot + 1] = rememberedChanges_[slot];
  _mm_store_si128(stored, bytes);
  rememberedChanges_[slot] = change;
  setRendition(change.applied(rendition_));
  return static_cast<std::size_t>(length) + 3;
#else
  (void)p;
  (void)end;
  return 0;
#endif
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
      case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        set(kForeground | kExact, static_cast<std::uint16_t>(host::ansi::biosToAnsi(p - 30)));  // its own inverse
        break;
      case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
        set(kBackground, static_cast<std::uint16_t>(host::ansi::biosToAnsi(p - 40) << 4));
        break;
      case 38: case 48: {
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
      default:
        break;
    }
  }
  return change;
}

void AnsiCanvas::dispatchCsi(std::uint8_t final, const int* values, int count) {
  // Parameter i, or `fallback` when it is missing or 0.
  auto parameter = [&](int i, int fallback) { return i < count && values[i] != 0 ? values[i] : fallback; };
  const int screenRow = static_cast<int>(row_ - top_);
  switch (final) {
    case 'm':
      selectGraphics(values, count);
      break;
    case 'H':
    case 'f':
      moveToRow(top_ + clampInt(parameter(0, 1), 1, kAnsiScreenRows) - 1);
      column_ = clampInt(parameter(1, 1), 1, width_) - 1;
      break;
    case 'A':
      moveToRow(top_ + std::max(0, screenRow - parameter(0, 1)));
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
        moveToRow(top_);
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

const std::uint8_t* AnsiCanvas::ground(const std::uint8_t* p, const std::uint8_t* const end) {
  // The cursor's row and column and the attribute live in locals here:
  // stores to cells may alias the members, which would otherwise be read
  // again after every cell. The members are brought up to date before any
  // call that reads them, and taken back after it.
  CanvasCell* cells = rowCells_;
  int column = column_;
  std::uint8_t attribute = attribute_;
  const int width = width_;
  auto toMembers = [&] { column_ = column; };
  auto fromMembers = [&] {
    cells = rowCells_;
    column = column_;
    attribute = attribute_;
  };
  // A line feed after the cursor's column went to 0.
  auto newLine = [&] {
    column_ = 0;
    lineFeed();
    fromMembers();
  };
#if defined(__SSE2__)
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
  while (p < end) {
    const std::uint8_t c = *p;
    if (c >= 0x20) {
#if defined(__SSE2__)
      // Sixteen at a time while the row has room; where a control byte is
      // among them, the characters before it.
      const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
      bool control = false;
      while (end - p >= 16 && width - column >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmplt_epi8(_mm_xor_si128(v, flip), limit))) {
          // The n characters before the control byte: all sixteen cells are
          // written, those after the n as they were.
          const int n = __builtin_ctz(static_cast<unsigned>(mask));
          const __m128i keep = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(n)));
          auto* to = reinterpret_cast<__m128i*>(cells + column);
          const __m128i lowCells = _mm_unpacklo_epi8(v, attributes), highCells = _mm_unpackhi_epi8(v, attributes);
          const __m128i lowKeep = _mm_unpacklo_epi8(keep, keep), highKeep = _mm_unpackhi_epi8(keep, keep);
          const __m128i lowOld = _mm_loadu_si128(to), highOld = _mm_loadu_si128(to + 1);
          _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(lowKeep, lowCells), _mm_andnot_si128(lowKeep, lowOld)));
          _mm_storeu_si128(to + 1, _mm_or_si128(_mm_and_si128(highKeep, highCells), _mm_andnot_si128(highKeep, highOld)));
          column += n;
          p += n;
          control = true;
          break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + column), _mm_unpacklo_epi8(v, attributes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + column + 8), _mm_unpackhi_epi8(v, attributes));
        column += 16;
        p += 16;
      }
      if (control) continue;
      if (column >= width) {
        newLine();  // the sixteen filled the row
        if (ended_) return p;
        continue;
      }
#endif
      // The row's last columns, and the last few bytes.
      while (p < end && *p >= 0x20) {
        cells[column++] = CanvasCell{*p++, attribute};
        if (column >= width) {
          newLine();
          if (ended_) return p;
          break;
        }
      }
      continue;
    }
    ++p;
    // Tested in the order of their frequency in pictures.
    if (c == kEscape) {
      // Colours are set again and again with the same few sequences.
      if (const std::size_t used = graphicsAt(p - 1, end)) {
        p += used - 1;
        attribute = attribute_;
        continue;
      }
      toMembers();
      // The common case, a whole sequence of parameters within these
      // bytes, at once; the rest byte by byte.
      const std::size_t used = end - p > 1 && *p == '[' ? wholeCsiAt(p - 1, end) : 0;
      if (used == 0) {
        state_ = State::Escape;
        return p;
      }
      p += used - 1;
      fromMembers();
    } else if (c == kReturn) {
      column = 0;
    } else if (c == kLineFeed) {
      // Files that lost their carriage returns on the way still show their lines.
      newLine();
      if (ended_) return p;
    } else if (c == kEndOfFile) {
      // TYPE stops here, before any escape sequence is looked at.
      toMembers();
      ended_ = true;
      return p - 1;
    } else if (c == kTab) {
      column = (column / kTabStop + 1) * kTabStop;
      if (column >= width) {
        newLine();
        if (ended_) return p;
      }
    } else if (c == kBackspace) {
      column = std::max(0, column - 1);
    } else if (c != kBell) {
      // A glyph below 0x20: a heart, an arrow.
      cells[column] = CanvasCell{c, attribute};
      if (++column >= width) {
        newLine();
        if (ended_) return p;
      }
    }
  }
  toMembers();
  return p;
}

bool AnsiCanvas::sequenceByte(std::uint8_t c) {
  switch (state_) {
    case State::Ground:
      break;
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
    case State::EscapeIntermediate:
      if (c < 0x20 || c > 0x2F) {
        state_ = State::Ground;
        return c >= 0x30 && c <= 0x7E;
      }
      break;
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
    case State::CsiIgnore:
      if (c < 0x20 || c > 0x3F) {
        state_ = State::Ground;
        return c >= 0x40 && c <= 0x7E;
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
