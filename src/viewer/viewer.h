#pragma once
// The file viewer: the entry points the rest of the program calls.
#include <string>
#include <string_view>

namespace viewer {

// What E does in a view: hands the file to the editor, or refuses with
// "Can't edit archive listings" (a listing in the work file) or with
// "Option unavailable" (an archived copy that no tool could put back).
enum class EditorHandOff { Allowed, Listing, NoWayBack };

// Shows the file at `path` full-screen on page 0 until X or Esc. `title`
// (UTF-8) is shown on row 0; `editor` says what E does. Pre-condition: the
// caller has set drawPage to 0 and shows page 0; it shows page 1 again
// afterwards. Returns 1 when the file was handed to the editor during the
// view (the caller reloads what may have changed), otherwise 0.
int viewFile(std::string_view title, const std::string& path, EditorHandOff editor = EditorHandOff::Allowed);

// V on the Directory panel: `path` is the highlighted file's full path
// (empty when the panel is empty: "No directory file highlighted" is shown).
// Clears page 0, views the file with its path as title, and leaves page 1
// shown and drawn on again. Returns the result of viewFile, or 0.
int viewDirectoryFile(const std::string& path);

// Start-up: takes the viewer's built-in colours and editor name, then those
// of the settings file ($XDG_CONFIG_HOME/quelby/settings, else
// ~/.config/quelby/settings) when one exists; one that is there but cannot
// be read (a FIFO, a directory) or is damaged is reported in the message
// box and ignored. Call once before the first view.
void loadSavedSettings();

}  // namespace viewer
