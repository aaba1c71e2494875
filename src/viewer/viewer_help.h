#pragma once
// The colour keys, Alt C and the help screen.
#include "viewer/viewer_state.h"

namespace viewer {

// F2..F7 (`key` is the scan code) and Alt C.
int cycleColour(Viewer& v, int key);
int saveColours(Viewer& v);
// F1.
int showHelp(Viewer& v);

}  // namespace viewer
