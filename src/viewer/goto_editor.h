#pragma once
// L: go to a line (row); E: hand the file to an editor; Alt E: name the editor.
#include <optional>
#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

int goToLine(Viewer& v);
int editViewedFile(Viewer& v);
int setEditorName(Viewer& v);

// The number typed for L, read as a decimal conversion reads it: leading
// blanks and tabs, an optional sign, digits up to the first other character.
std::int64_t parseLineNumber(std::string_view text);

// The command line that edits `path`, or nullopt with `shownName` set to the
// name that was looked for. While the editor name is the built-in one,
// $VISUAL, $EDITOR (run through the shell, arguments and all) and
// sensible-editor come before "edit".
std::optional<std::string> editorCommand(const std::string& path, std::string& shownName);

}  // namespace viewer
