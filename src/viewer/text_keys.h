#pragma once
// The movement keys of text mode, and U.
#include <optional>

#include "viewer/line_rules.h"
#include "viewer/movement.h"

namespace viewer {

extern const MovementKeys kTextMovement;

// U in text mode: the list of decodings; the file is read in the one
// chosen, the line that was on top (and the cursor's) staying in view. 0 or -1.
int switchDecoding(Viewer& v);
// The decoding chosen from U's list (`current` under the bar), or nullopt.
std::optional<Decoding> chooseDecoding(Decoding current);

}  // namespace viewer
