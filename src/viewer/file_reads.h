#pragma once
// Reading the viewed file: what row 23 shows while a block is read, and the
// report of a read that failed.
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// "Reading" on row 23 while a block loads: blinking for End, and not at all
// where the command keeps its own text on the row (search, go to line, print).
void showReading(LoadReason reason);
// Reports a read or seek error of the viewed file. Returns -1.
int reportRead(int errorNumber);
// Reads exactly `want` bytes at `offset`; a shorter answer means the file
// shrank under the view and is reported like a read error. 0 or -1.
int readExactly(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t want);

}  // namespace viewer
