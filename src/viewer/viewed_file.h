#pragma once
// The viewed file and the view's working memory: opened and allocated when a
// view starts, and again after the editor had the file.
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

// Resets the place of every mode, opens the file and chooses its
// decoding from its first block. 0 or -1 (reported).
int openViewedFile(Viewer& v, const std::string& path);
// Closes the viewed file; a failure is reported. 0 or -1.
int closeViewedFile(Viewer& v);
// The working memory of the modes, taken at the start of a view and given
// back while the editor runs.
void allocateWorkingMemory(Viewer& v);
void releaseWorkingMemory(Viewer& v);
// Sizes the blocks' buffers and the rows' widths for the view's page (taller
// pages need longer blocks).
void fitWorkingMemory(Viewer& v);

}  // namespace viewer
