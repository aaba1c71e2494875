#pragma once
// Search in both modes: the quick check on raw bytes, the full check on the
// line as shown, and the walk from block to block.
#include <cstdint>

#include "viewer/byte_scan.h"
#include "viewer/search_match.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr int kSearchMax = 27;

int askSearch(Viewer& v);
int searchNext(Viewer& v);
int searchPrevious(Viewer& v);
// Text mode over lines [from, to] of the loaded block, direction +1 or -1.
int searchLines(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle);
// Hex mode over row texts [from, to] of the built block.
int findInRows(Viewer& v, std::int64_t from, std::int64_t to, int direction, const Needle& needle);

}  // namespace viewer
