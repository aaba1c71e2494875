#pragma once
// The archive selection dialog, opened by Enter on the Archive panel: the
// directory list, the list of the archives in the working path and the
// Input button for a new archive or a self-extracting file.
#include "files/dialog_archive_state.h"

namespace files {

// Runs the dialog until it closes. A chosen or typed name that passes
// checkArchiveName is loaded into the Archive panel; when the panel loader
// refuses it, the archive that was current is loaded again. Esc in any
// field leaves everything as it was.
void archiveDialog();

}  // namespace files
