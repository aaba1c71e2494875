// libFuzzer entry point for the ANSI interpreter: the input is a picture,
// drawn whole, in pieces whose sizes the input's first byte chooses, and in
// pieces cut where it homes the cursor, each interpreted apart and taken on.
// The canvases must agree cell for cell, and the cursor and the row count must
// stay within the screen and the cap. The SAUCE reader and the detection
// run on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "viewer/ansi_canvas.h"

namespace {

// A small cap, so that the cut is reached often.
constexpr std::int64_t kCap = 200;

void checkBounds(const viewer::AnsiCanvas& c) {
  if (c.rowCount() < 1 || c.rowCount() > kCap) std::abort();
  if (c.cursorCanvasRow() < 0 || c.cursorCanvasRow() >= c.rowCount()) std::abort();
  if (c.cursorRow() < 0 || c.cursorRow() >= viewer::kAnsiScreenRows) std::abort();
  if (c.cursorColumn() < 0 || c.cursorColumn() >= c.columns()) std::abort();
}

// Aborts unless the two canvases hold the same picture, cursor and end.
void expectSame(const viewer::AnsiCanvas& a, const viewer::AnsiCanvas& b) {
  if (a.rowCount() != b.rowCount() || a.cut() != b.cut() || a.ended() != b.ended() ||
      a.cursorCanvasRow() != b.cursorCanvasRow() || a.cursorColumn() != b.cursorColumn())
    std::abort();
  for (std::int64_t r = 0; r < b.rowCount(); ++r)
    for (int c = 0; c < b.columns(); ++c)
      if (!(a.row(r)[c] == b.row(r)[c])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const int width = size > 0 ? data[0] % 100 + (data[0] >= 200 ? 100 : 0) : 80;
  viewer::AnsiCanvas whole(width, kCap);
  whole.feed(input);
  checkBounds(whole);

  const std::size_t piece = size > 1 ? data[1] % 16 + 1 : 1;
  viewer::AnsiCanvas pieces(width, kCap);
  for (std::size_t i = 0; i < size; i += piece) {
    pieces.feed(input.subspan(i, std::min(piece, size - i)));
    checkBounds(pieces);
  }
  expectSame(pieces, whole);

  // Cut where it homes the cursor, each piece interpreted apart and taken on
  // (or fed, where its start depends on what came before).
  viewer::AnsiCanvas taken(width, kCap);
  const std::uint8_t* end = data + size;
  for (const std::uint8_t* at = data; at < end && !taken.ended();) {
    const std::uint8_t* next = viewer::AnsiCanvas::nextCut(at + 1, end);
    const std::span<const std::uint8_t> cut(at, static_cast<std::size_t>(next - at));
    viewer::AnsiCanvas apart = viewer::AnsiCanvas::forPiece(width, kCap);
    apart.feed(cut);
    if (at == data || !taken.takePiece(apart)) taken.feed(cut);
    checkBounds(taken);
    at = next;
  }
  expectSame(taken, whole);

  const auto tail = input.last(std::min(size, viewer::kSauceTailBytes));
  if (const auto sauce = viewer::readSauce(tail, static_cast<std::int64_t>(size))) {
    if (sauce->dataSize < 0 || sauce->dataSize > static_cast<std::int64_t>(size)) std::abort();
    if (sauce->title.size() > 35) std::abort();
  }
  viewer::looksLikeAnsiArt(input);
  return 0;
}
