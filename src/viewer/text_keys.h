#pragma once
// The movement keys of text mode, and U.
#include "viewer/movement.h"

namespace viewer {

extern const MovementKeys kTextMovement;

// U in text mode: reads the file in the other decoding, the line that was
// on top (and the cursor's) staying in view. 0 or -1.
int switchDecoding(Viewer& v);

}  // namespace viewer
