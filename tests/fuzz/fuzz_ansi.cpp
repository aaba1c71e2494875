// libFuzzer entry point for the ANSI interpreter: the input is a picture,
// drawn whole and in pieces whose sizes the input's first byte chooses. Both
// canvases must agree cell for cell, and the cursor and the row count must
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
  if (c.cursorColumn() < 0 || c.cursorColumn() >= viewer::kCanvasColumns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const int width = size > 0 ? data[0] % 100 : 80;
  viewer::AnsiCanvas whole(width, kCap);
  whole.feed(input);
  checkBounds(whole);

  const std::size_t piece = size > 1 ? data[1] % 16 + 1 : 1;
  viewer::AnsiCanvas pieces(width, kCap);
  for (std::size_t i = 0; i < size; i += piece) {
    pieces.feed(input.subspan(i, std::min(piece, size - i)));
    checkBounds(pieces);
  }
  if (pieces.rowCount() != whole.rowCount() || pieces.cut() != whole.cut() || pieces.ended() != whole.ended() ||
      pieces.cursorCanvasRow() != whole.cursorCanvasRow() || pieces.cursorColumn() != whole.cursorColumn())
    std::abort();
  for (std::int64_t r = 0; r < whole.rowCount(); ++r)
    for (int c = 0; c < viewer::kCanvasColumns; ++c)
      if (!(pieces.row(r)[c] == whole.row(r)[c])) std::abort();

  const auto tail = input.last(std::min(size, viewer::kSauceTailBytes));
  if (const auto sauce = viewer::readSauce(tail, static_cast<std::int64_t>(size))) {
    if (sauce->dataSize < 0 || sauce->dataSize > static_cast<std::int64_t>(size)) std::abort();
    if (sauce->title.size() > 35) std::abort();
  }
  viewer::looksLikeAnsiArt(input);
  return 0;
}
