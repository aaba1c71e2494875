#pragma once
// The movement keys, as each mode provides them, and the steps of the
// cursor within a page that the modes share.
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// A mode's movement keys; each returns 0, -1 or kHandOver. Down and Up are
// told whether Right (Left) handed its work over to them: the cursor then
// goes to the first (last) column of the line scrolled in. The key loop
// runs none of them while Alt is pending.
struct MovementKeys {
  int (*right)(Viewer&);
  int (*left)(Viewer&);
  int (*down)(Viewer&, bool handedOver);
  int (*up)(Viewer&, bool handedOver);
  int (*pageDown)(Viewer&);
  int (*pageUp)(Viewer&);
  int (*home)(Viewer&);
  int (*end)(Viewer&);
};

// The cursor on a page of `shownRows` rows (1-based), whose places on a row
// run from `firstColumn` to the row's last place `step` columns apart.
struct PageCursor {
  int& row;
  int& column;
  int shownRows;
  int firstColumn;
  int step = 1;
};

// Right: the next place on the row, else the first of the next row; on the
// page's last place the work goes to Down (kHandOver). `lastColumnOf(row)`
// is the row's last place.
template <typename LastColumnOf>
int cursorRight(PageCursor c, LastColumnOf lastColumnOf) {
  if (c.column + c.step <= lastColumnOf(c.row)) {
    c.column += c.step;
  } else if (c.row < c.shownRows) {
    ++c.row;
    c.column = c.firstColumn;
  } else {
    return kHandOver;
  }
  return 0;
}

// Left: the place before on the row, else the last of the row above; on the
// page's first place the work goes to Up (kHandOver).
template <typename LastColumnOf>
int cursorLeft(PageCursor c, LastColumnOf lastColumnOf) {
  if (c.column > c.firstColumn) {
    c.column -= c.step;
  } else if (c.row > 1) {
    --c.row;
    c.column = lastColumnOf(c.row);
  } else {
    return kHandOver;
  }
  return 0;
}

// Where a mode stands in its blocks of rows: block `block` is shown from
// its row `top`; `rows` are the rows of the block read (read again after a
// block changed); `lastBlock` is -1 while the last block is unknown; a page
// has `pageLines` rows, which a block shares with the next.
struct BlockPlace {
  const std::int64_t& block;
  std::int64_t& top;
  const std::int64_t& rows;
  std::int64_t lastBlock;
  int pageLines;
  std::int64_t lastPage() const { return rows > pageLines ? rows - pageLines : 0; }
  int shown() const { return static_cast<int>(rows < pageLines ? rows : pageLines); }
};

// A mode whose rows come in blocks that share a page with their neighbours
// (text and hex mode), as Down, Up, PgDn and PgUp move through it.
struct BlockRows {
  BlockPlace (*place)(Viewer&);
  PageCursor (*cursor)(Viewer&);
  // The last place of the cursor on screen row `row`.
  int (*lastColumnOf)(const Viewer&, int row);
  // Makes the block after (before) current and reads it: 0 or -1.
  int (*readNext)(Viewer&);
  int (*readPrevious)(Viewer&);
  // Scrolls the page by one row, up (the top moved on) or down, and draws
  // the row that comes in.
  void (*scroll)(Viewer&, bool up);
  void (*drawPage)(Viewer&);
};

// Down: the cursor a row down, else the page a row on, from the block after
// on the block's last page; the cursor goes to the row's first place when
// Right handed over, else stays within the row.
int blockDown(Viewer& v, const BlockRows& mode, bool handedOver);
// Up: the cursor a row up, else the page a row back, from the block before
// on the block's first page; the cursor goes to the row's last place when
// Left handed over.
int blockUp(Viewer& v, const BlockRows& mode, bool handedOver);
// PgDn: one page on, into the block after where this one ends; on the last
// page but one the work goes to End (kHandOver).
int blockPageDown(Viewer& v, const BlockRows& mode);
// PgUp: one page back, into the block before where this one starts; on the
// first page the work goes to Home (kHandOver).
int blockPageUp(Viewer& v, const BlockRows& mode);

// The movement keys of a mode of blocks of rows: Down, Up, PgDn and PgUp
// move through `rows`, the other keys are the mode's own.
template <const BlockRows& rows>
MovementKeys blockMovement(int (*right)(Viewer&), int (*left)(Viewer&), int (*home)(Viewer&), int (*end)(Viewer&)) {
  return {right,
          left,
          [](Viewer& v, bool handedOver) { return blockDown(v, rows, handedOver); },
          [](Viewer& v, bool handedOver) { return blockUp(v, rows, handedOver); },
          [](Viewer& v) { return blockPageDown(v, rows); },
          [](Viewer& v) { return blockPageUp(v, rows); },
          home,
          end};
}

}  // namespace viewer
