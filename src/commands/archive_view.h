#pragma once
// Looking at archives through the viewer: the List menu's listings, and V
// on an archived file.

#include "frame/menu_items.h"

namespace commands {

// The List menu's item `item` for the selected archive: its tool lists it
// into the work file, shown in the viewer as "Contents of NAME" (the editor
// refused), then the work file is deleted.
void listArchive(frame::Item item);

// V on the Archive panel: the highlighted member extracted alone, with its
// path, into a fresh "$e" folder inside the private folder; viewed as
// "PATH from ARCHIVE"; put back under its stored path when the editor
// changed it (for types no tool can write, the viewer refuses the editor);
// the copy and the folder removed. Returns the result of viewFile, or 0.
// Pre-condition: page 0 may be drawn on; the caller shows page 1 again.
int viewArchivedFile();

}  // namespace commands
