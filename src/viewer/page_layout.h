#pragma once
// The view laid out on the page: at the start of a view, and again whenever
// the terminal changes its size, keeping every mode's place in the file.
#include "viewer/viewer_state.h"

namespace viewer {

// Takes the page of the layout as it is now (frame::layout().viewer) for a
// view whose file is not open yet.
void takePage(Viewer& v);

// What laying the view out again came to.
enum class Relaid {
  Done,
  // The terminal changed its size again while the lines of the whole file
  // were counted for this one: the count was given up, and the next layout
  // goes on from the same place.
  Overtaken,
  Failed,  // a read error, reported
};

// Lays the open view out on the page as it is now and draws it whole.
// Text mode keeps the line that holds the top line's first byte at the top,
// the cursor on the line of its line's first byte, the marks on the lines of
// their first (top mark) and last (bottom mark) bytes and the last find; its
// display lines are made again where the width changed, through the line
// index of the whole file where the way to a place is long. Hex mode keeps
// its top row and cursor row, ANSI mode its top row; each mode shows the
// last page of the file where fewer rows follow. Every mode's place is kept,
// whichever is shown.
Relaid layOutView(Viewer& v);

}  // namespace viewer
