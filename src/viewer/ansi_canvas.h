#pragma once
// ANSI art: bytes written for ANSI.SYS on an 80 x 25 code page 437 screen,
// interpreted into a canvas of cell rows. The canvas is the screen and what
// scrolled off its top: it grows downward as the screen scrolls. Pure code,
// no file and no terminal, so that the fuzzer and the tables reach all of it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/canvas_cell.h"

namespace viewer {

// The columns of the screen ANSI.SYS draws on; a picture whose SAUCE record
// gives a larger width has rows of that width, up to the widest page's.
constexpr int kCanvasColumns = 80;
constexpr int kMaxCanvasColumns = 1000;
constexpr int kAnsiScreenRows = 25;
// A picture of 80 columns that would grow past this many rows is cut there.
constexpr std::int64_t kMaxCanvasRows = 100000;
// The rows a picture of `columns` columns may grow to: as many cells as
// kMaxCanvasRows of 80 columns.
constexpr std::int64_t maxCanvasRowsFor(int columns) {
  return kMaxCanvasRows * kCanvasColumns / std::max(columns, kCanvasColumns);
}
// The columns of each row of a picture whose wrap column is `width` (0
// where the SAUCE record gives none): 80, or the width where it is larger,
// up to kMaxCanvasColumns.
constexpr int canvasColumnsFor(int width) { return std::clamp(width, kCanvasColumns, kMaxCanvasColumns); }

// The SAUCE record: 128 bytes at the very end of a file, "SAUCE00" first,
// optionally preceded by a comment block ("COMNT" and 64 bytes a line) and,
// by convention, a Ctrl-Z that ends the picture for programs like TYPE.
constexpr std::size_t kSauceBytes = 128;
// The most a file's end can hold of the record and its comment block.
constexpr std::size_t kSauceTailBytes = kSauceBytes + 5 + 64 * 255;

struct Sauce {
  std::string title;  // code page 437, trailing blanks and NULs removed
  int width = 0;      // characters per row of a character picture; 0 when not given
  // Bytes of the file before the record and its comment block: the picture
  // lies within them.
  std::int64_t dataSize = 0;
  // The picture's "non-blink mode" (TFlags bit 0 of character and binary
  // text): attribute bit 7 is a bright background ("iCE colours"), not blink.
  bool iceColours = false;
  friend bool operator==(const Sauce&, const Sauce&) = default;
};

// Reads the record from `tail`, the last bytes of a file of `fileSize`
// bytes (at most kSauceTailBytes; fewer when the file is shorter). Nothing
// when the file does not end in a record.
std::optional<Sauce> readSauce(std::span<const std::uint8_t> tail, std::int64_t fileSize);

// Whether a file's first block reads as ANSI art: it holds an ESC [ sequence
// of the kinds the canvas interprets, and its bytes before the first Ctrl-Z
// are text (no NUL, few other control bytes). Whether the text is code page
// 437 or UTF-8 is the caller's to tell.
bool looksLikeAnsiArt(std::span<const std::uint8_t> block);

// Interprets a picture fed in pieces of any size: SGR 0, 1 (bright
// foreground), 5 (attribute bit 7: blink, or a bright background where the
// picture's SAUCE record asks for iCE colours), 7 (reverse), 30-37,
// 40-47, 38;5;n and 48;5;n (and 38;2;r;g;b, 48;2;r;g;b) by the nearest of the
// 16 colours; H and f; A, B, C, D; s and u; J with 2; K; CR, LF, TAB and
// backspace. Every other escape sequence is skipped whole, BEL is ignored,
// and any other byte is drawn as its code page 437 character. A character in
// the last column wraps at once to the next row; a line feed on the
// screen's bottom row scrolls it, which adds a row to the canvas. Ctrl-Z ends
// the picture.
//
// Invariants: the cursor is always on a row of the canvas and within its
// columns; rowCount() is at least 1 and at most the cap; a parameter never
// moves the cursor beyond the screen of 25 rows and the wrap column, whatever
// its value.
class AnsiCanvas {
 public:
  // Told of each large block of rows before it is filled, to offer it for
  // huge pages (frame::adviseHugePages); the canvas itself stays pure.
  using MemoryHint = void (*)(const void* start, std::size_t bytes) noexcept;

  // `width`: the wrap column (a SAUCE width); 0 wraps at 80, more than
  // kMaxCanvasColumns at that. Rows have canvasColumnsFor(width) cells.
  explicit AnsiCanvas(int width = kCanvasColumns, std::int64_t maxRows = kMaxCanvasRows, MemoryHint hint = nullptr);

  // Interprets the next bytes. False once the picture has ended (Ctrl-Z, or
  // the canvas cut at its cap): later bytes are not looked at.
  bool feed(std::span<const std::uint8_t> bytes);

  // Pieces. Where a picture homes the cursor (ESC [ H, or ESC [ 2 J, which
  // erases the screen as well), what follows draws on the screen from its
  // top-left corner whatever came before, but for the colours in force, the
  // saved cursor and the cells it leaves as they were: such pieces can be
  // interpreted apart, each on a canvas of its own, and taken on in order.
  //
  // The first place at or after `from` where a piece may start; `end` when
  // there is none.
  static const std::uint8_t* nextCut(const std::uint8_t* from, const std::uint8_t* end);
  // A canvas for the bytes of a piece, fed from its cut: a screen of rows
  // whose cells are not drawn yet, in the default colours.
  static AnsiCanvas forPiece(int width, std::int64_t maxRows);
  // Takes on what the canvas of a piece drew, as though the piece's bytes
  // had been fed here. False, and nothing changed, where the piece alone
  // cannot tell: this canvas is not in the ground state with the default
  // colours, has less than a screen of rows from its top, or the piece
  // restored a cursor it had not saved, drew a NUL or reached the cap; then
  // the piece's bytes are to be fed here instead.
  bool takePiece(const AnsiCanvas& piece);

  std::int64_t rowCount() const { return rows_; }
  // The cells of each row: 80, or the picture's width where it is larger.
  int columns() const { return columns_; }
  // The rows it may grow to.
  std::int64_t maxRows() const { return maxRows_; }
  // columns() cells of row r, 0 <= r < rowCount().
  const CanvasCell* row(std::int64_t r) const { return cellsOf(r); }
  // The picture reached the cap and its rest was dropped.
  bool cut() const { return cut_; }
  // Ctrl-Z or the cut ended the picture.
  bool ended() const { return ended_; }
  int cursorRow() const { return static_cast<int>(row_ - top_); }  // on the 25-row screen
  std::int64_t cursorCanvasRow() const { return row_; }
  int cursorColumn() const { return column_; }

 private:
  enum class State : std::uint8_t { Ground, Escape, EscapeIntermediate, Csi, CsiIgnore, String, StringEscape };
  static constexpr int kMaxParameters = 32;
  static constexpr int kMaxParameterValue = 65535;

  // Rows are kept in chunks, so that growing never moves the rows drawn: a
  // first one of a few screens, then chunks of 2 MB that may each be one
  // huge page.
  static constexpr std::int64_t kFirstChunkRows = 256;
  static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
  struct FreeChunk {
    void operator()(CanvasCell* cells) const noexcept;
  };
  CanvasCell* cellsOf(std::int64_t r) const {
    if (r < kFirstChunkRows) return chunks_[0].get() + r * columns_;
    const std::int64_t later = r - kFirstChunkRows;
    return chunks_[static_cast<std::size_t>(1 + later / chunkRows_)].get() + (later % chunkRows_) * columns_;
  }
  // Ground state from p: characters and controls, and whole sequences. Returns
  // where it stopped: at `end`, past an ESC that starts a sequence cut by
  // `end` or of another kind, or at the end of the picture.
  const std::uint8_t* ground(const std::uint8_t* p, const std::uint8_t* end);
  // The ground state's fast part: the bytes from p 64 at a time while at
  // least 80 are left. Returns where it stopped: where fewer are left, at an
  // ESC it leaves to the byte-wise code, or at the end of the picture.
  const std::uint8_t* windows(const std::uint8_t* p, const std::uint8_t* end);
  // The n >= 1 characters at s from the cursor on, wrapping at the row's end;
  // `roomy`: 16 bytes are readable from each of them. False once the picture
  // ended.
  bool characters(const std::uint8_t* s, std::int64_t n, bool roomy);
  // A control byte other than ESC at the cursor. False once the picture ended.
  bool controlByte(std::uint8_t c);
  // The cursor to the start of the next row. False once the picture ended.
  bool newLine() {
    column_ = 0;
    lineFeed();
    return !ended_;
  }
  // One byte inside a sequence. False when the byte is not part of it and
  // acts on its own in the ground state.
  bool sequenceByte(std::uint8_t c);
  // A byte after the intermediate bytes [0x20, lastIntermediate] of a
  // sequence: another of them, or its end, where a byte from `firstFinal`
  // to 0x7E is its final byte (true) and any other acts on its own (false).
  bool intermediateByte(std::uint8_t c, std::uint8_t lastIntermediate, std::uint8_t firstFinal);
  // The cursor to the row below; on the screen's bottom row the screen
  // scrolls, which adds a row to the canvas. At the cap the picture is cut.
  void lineFeed() {
    if (row_ + 1 >= maxRows_) {
      cut_ = ended_ = true;
      return;
    }
    if (row_ - top_ == kAnsiScreenRows - 1) ++top_;
    if (row_ + 1 < followingRows_) {
      // The next row follows in the chunk: its cells lie a row on.
      if (++row_ == rows_) ++rows_;
      rowCells_ += columns_;
    } else {
      moveToRow(row_ + 1);
    }
  }
  // The screen lies within the cap (lineFeed never scrolls past it), so r does too.
  void moveToRow(std::int64_t r) {
    row_ = r;
    if (r >= allocatedRows_) addChunks(r);
    if (r >= rows_) rows_ = r + 1;
    rowCells_ = cellsOf(r);
    const std::int64_t chunkEnd =
        r < kFirstChunkRows ? kFirstChunkRows : r - (r - kFirstChunkRows) % chunkRows_ + chunkRows_;
    followingRows_ = std::min(chunkEnd, maxRows_);
  }
  void addChunks(std::int64_t r);
  // `values`: the first min(count, kMaxParameters) parameters, 0 where empty.
  void dispatchCsi(std::uint8_t final, const int* values, int count);
  void selectGraphics(const int* values, int count) {
    setRendition(graphicsChangeOf(values, count).applied(rendition_));
  }
  void eraseCells(std::int64_t r, int from, int to);
  void startCsi();
  // The parameters of the bytes [from, to), digits and separators only,
  // into `values` (at most kMaxParameters; empty ones 0). Returns their count.
  static int parametersOf(const std::uint8_t* from, const std::uint8_t* to, int* values);
  void addDigit(std::uint8_t c);
  void nextParameter();
  // ESC [ at p: interprets the sequence when it ends before `end` with only
  // parameters before its final byte, and returns its length; else 0.
  std::size_t wholeCsiAt(const std::uint8_t* p, const std::uint8_t* end);

  // A cell that a piece's canvas has not drawn: a NUL could only be drawn
  // this way by the byte 0, which makes the piece unsure.
  static constexpr CanvasCell kUndrawn{0, 0xFF};
  AnsiCanvas(int width, std::int64_t maxRows, MemoryHint hint, bool piece);

  int width_;
  int columns_;             // the cells of a row
  std::int64_t chunkRows_;  // the rows of a chunk after the first
  std::int64_t maxRows_;
  MemoryHint hint_;
  std::vector<std::unique_ptr<CanvasCell[], FreeChunk>> chunks_;
  std::int64_t allocatedRows_ = 0;  // the rows of chunks_, at least rows_
  std::int64_t rows_ = 1;
  std::int64_t top_ = 0;            // canvas row of the screen's top row
  std::int64_t row_ = 0;            // set only by moveToRow
  CanvasCell* rowCells_ = nullptr;  // the cells of row_
  // The rows before this one follow row_ in its chunk, under the cap: a
  // line feed to them moves the cells by a row.
  std::int64_t followingRows_ = 0;
  int column_ = 0;
  int savedRow_ = 0, savedColumn_ = 0;  // on the screen
  bool cut_ = false, ended_ = false;
  // A piece's canvas: whether it saved the cursor, and whether it did what
  // only the state before its cut can tell (see takePiece).
  bool piece_ = false, pieceSaved_ = false, pieceUnsure_ = false;

  // Graphic rendition in 12 bits: the foreground (0..15, BIOS order) in
  // bits 0-3, the background in 4-7, bold 8, blink 9, reverse 10, and 11
  // when the foreground came from a palette index or an RGB value (bold
  // does not brighten it). Bold and blink brighten the colours of 30-37 and
  // 40-47.
  static constexpr std::uint16_t kDefaultRendition = 0x007;
  // What an SGR sequence does: it sets the bits of `mask` to `value` and
  // keeps the others, whatever the rendition before it.
  struct GraphicsChange {
    std::uint16_t mask = 0, value = 0;
    std::uint16_t applied(unsigned rendition) const { return static_cast<std::uint16_t>((rendition & ~mask) | value); }
  };
  static GraphicsChange graphicsChangeOf(const int* values, int count);
  static std::uint8_t attributeOf(std::uint16_t rendition);
  void setRendition(std::uint16_t rendition) {
    rendition_ = rendition;
    attribute_ = attributeOf(rendition);
  }
  std::uint16_t rendition_ = kDefaultRendition;
  std::uint8_t attribute_ = 0x07;  // attributeOf(rendition_): the cells written now
  // SGR sequences met, by their bytes after the ESC up to and with the
  // final "m" (at most 16, zeros after them), and the change they make. A
  // slot not used yet holds bytes no sequence has.
  struct alignas(32) RememberedGraphics {
    alignas(16) std::uint8_t bytes[16]{};
    // The change: the bits of the rendition kept, and those then set.
    std::uint32_t keep = 0, value = 0;
  };
  static constexpr int kRememberedBits = 9;
  static constexpr int kRemembered = 1 << kRememberedBits;
  std::array<RememberedGraphics, kRemembered> remembered_{};
  // A sequence ending inside the bytes, with 16 bytes readable from s - 1:
  // its `count` parameter bytes at s, its final byte after them. An SGR
  // sequence is remembered in `pair`, its two slots, first, unless that is
  // null (it is too long to be).
  void csiWithin(const std::uint8_t* s, int count, RememberedGraphics* pair);

  // windows() looks at one window of the picture at a time with the cursor
  // in locals, up to the end of the window or to what needs a call.
  struct WindowCursor;
  struct WindowStop {
    enum class Kind : std::uint8_t { WindowEnd, Wrap, Control, Sequence } kind = Kind::WindowEnd;
    std::ptrdiff_t used = 0;             // the window's bytes taken
    std::ptrdiff_t run = 0;              // Wrap: the characters from there that reach the wrap column
    int count = 0;                       // Sequence: the parameter bytes of the ESC [ there
    RememberedGraphics* pair = nullptr;  // Sequence: the slots it is remembered in
  };
  WindowStop lookAtWindow(const std::uint8_t* p, WindowCursor& at);

  State state_ = State::Ground;
  // The sequence being read byte by byte.
  int parameterCount_ = 0;  // parameters seen, including those past kMaxParameters
  int parameters_[kMaxParameters]{};
};

}  // namespace viewer
