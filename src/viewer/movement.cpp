#include "viewer/movement.h"

namespace viewer {

namespace {

void keepWithinRow(Viewer& v, const BlockRows& mode) {
  const PageCursor c = mode.cursor(v);
  c.column = std::min(c.column, mode.lastColumnOf(v, c.row));
}

}  // namespace

int blockDown(Viewer& v, const BlockRows& mode, bool handedOver) {
  const PageCursor c = mode.cursor(v);
  const BlockPlace place = mode.place(v);
  if (c.row < place.shown()) {
    ++c.row;
  } else {
    if (place.top >= place.lastPage()) {
      if (place.block == place.lastBlock) return 0;
      if (mode.readNext(v) != 0) return -1;
      place.top = 0;
    }
    ++place.top;
    mode.scroll(v, true);
  }
  if (handedOver)
    c.column = c.firstColumn;
  else
    keepWithinRow(v, mode);
  return 0;
}

int blockUp(Viewer& v, const BlockRows& mode, bool handedOver) {
  const PageCursor c = mode.cursor(v);
  const BlockPlace place = mode.place(v);
  if (c.row > 1) {
    --c.row;
    keepWithinRow(v, mode);
    return 0;
  }
  if (place.top == 0) {
    if (place.block == 0) return 0;
    if (mode.readPrevious(v) != 0) return -1;
    place.top = place.lastPage();
  }
  --place.top;
  mode.scroll(v, false);
  const int last = mode.lastColumnOf(v, 1);
  if (handedOver || c.column > last) c.column = last;
  return 0;
}

int blockPageDown(Viewer& v, const BlockRows& mode) {
  const BlockPlace place = mode.place(v);
  const int page = place.pageLines;
  if (place.block == place.lastBlock && place.top >= std::max<std::int64_t>(place.rows - 2 * page, 0)) return kHandOver;
  if (place.top >= place.rows - 2 * page) {
    place.top = place.top + page - place.rows;
    if (mode.readNext(v) != 0) return -1;
  }
  place.top = std::max<std::int64_t>(std::min(place.top + page, place.rows - page), 0);
  mode.drawPage(v);
  const PageCursor c = mode.cursor(v);
  c.row = std::min(c.row, std::max(place.shown(), 1));
  keepWithinRow(v, mode);
  return 0;
}

int blockPageUp(Viewer& v, const BlockRows& mode) {
  const BlockPlace place = mode.place(v);
  const int page = place.pageLines;
  if (place.block == 0 && place.top < page) return kHandOver;
  if (place.top < page) {
    if (mode.readPrevious(v) != 0) return -1;
    place.top += place.rows - page;
  }
  place.top -= page;
  mode.drawPage(v);
  keepWithinRow(v, mode);
  return 0;
}

}  // namespace viewer
