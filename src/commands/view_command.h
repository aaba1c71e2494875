#pragma once
// V on a panel: the highlighted entry in the viewer.

namespace commands {

// The highlighted file of the focused panel in the viewer; when the editor
// ran meanwhile, both panels are reloaded. Page 1 is shown and drawn on
// afterwards, with the focused panel current.
void viewHighlighted();

}  // namespace commands
