#pragma once
// The display lines of a whole file, counted by several threads. A line
// feed always ends a display line, so the file is cut after line feeds into
// pieces whose lines do not depend on what comes before them; the pieces
// are counted in parallel and their counts joined in order. What the block
// tables need of the lines then costs one piece's index at a time.
#include <cstdint>
#include <functional>
#include <vector>

#include "viewer/byte_scan.h"
#include "viewer/line_rules.h"

namespace viewer {

class LineIndex {
 public:
  // Pieces of at least `pieceBytes` (the tests take small ones).
  explicit LineIndex(std::int64_t pieceBytes = kPieceBytes) : leastPieceBytes_(pieceBytes) {}

  // What the same pass over the file may look for besides the lines: the
  // first place from `from` on whose bytes may hold a find of a search
  // (mayHoldFind of `text` and `word`, a unit of the pass at a time with the
  // bytes before it that an occurrence across units needs). `found` is the
  // start of the first such unit's bytes, or -1: no line that ends before
  // it holds a find.
  struct Scan {
    std::int64_t from = 0;
    const Literal* text = nullptr;
    const Literal* word = nullptr;
    std::int64_t found = -1;
  };

  // Runs on the calling thread as the threads of a pass start and then
  // about every 100 ms while they work; false ends the pass, which then
  // fails with errno ECANCELED.
  using Wait = std::function<bool()>;

  // Counts the display lines, `width` columns wide, of the file `fd` of
  // `size` bytes read in `decoding`, as a last block would (the file's end
  // closes its last line), and looks for `scan` when given. False on a read
  // error or when `wait` ended the pass, with errno set.
  bool build(int fd, std::int64_t size, Decoding decoding, int width, const Wait& wait = {}, Scan* scan = nullptr);
  // Looks for `scan` alone, as build does, without counting lines: the
  // units are taken in order, and none after the first that may hold a
  // find. False on a read error or when `wait` ended the pass, with errno set.
  static bool scanAlone(int fd, std::int64_t size, Scan& scan, const Wait& wait = {});
  bool built() const { return !pieceStart_.empty(); }
  // The width of the lines counted.
  int width() const { return width_; }
  void clear();

  // The display lines of the whole file: the line starts run from 0 to
  // lineCount(), whose start is one past the file's end.
  std::int64_t lineCount() const { return total_; }
  // How many line starts lie before `offset` (0 <= offset <= size + 1).
  // False on a read error.
  bool rank(std::int64_t offset, std::int64_t& count);
  // Where line n starts (0 <= n <= lineCount()). False on a read error.
  bool startOf(std::int64_t n, std::int64_t& offset);

  // Pieces are this long, or longer in files of more than 2^20 such pieces.
  static constexpr std::int64_t kPieceBytes = 16 << 10;

 private:
  // Reads and indexes piece j into `starts_` (offsets in the file).
  bool indexPiece(std::size_t j);

  std::int64_t leastPieceBytes_;
  std::int64_t pieceBytes_ = 0;
  int fd_ = -1;
  std::int64_t size_ = 0;
  Decoding decoding_ = Decoding::Cp437;
  int width_ = kLineColumns;
  std::vector<std::int64_t> pieceStart_;  // A_j: after a line feed (A_0 = 0), ascending
  std::vector<std::int64_t> firstLine_;   // C_j: the number of the line that starts at A_j
  std::int64_t total_ = 0;
  std::size_t indexed_ = SIZE_MAX;  // the piece whose starts are in starts_
  std::vector<std::int64_t> starts_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace viewer
