#pragma once
// Marking a block of lines (rows) and printing it.
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

int markBlockTop(Viewer& v);
int markBlockBottom(Viewer& v);
int unmarkBlock(Viewer& v);
int printBlock(Viewer& v);

// The bytes Alt P sends: text mode the file's own bytes of the marked lines,
// hex mode each marked row text followed by LF CR, ANSI mode the characters
// of the marked rows followed by CR LF. Loads blocks on the way;
// empty when no top mark is set. 0 or -1 (a read error, reported).
int collectMarkedBytes(Viewer& v, std::string& out);

}  // namespace viewer
