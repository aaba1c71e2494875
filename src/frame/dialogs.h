#pragma once
// Boxes, message boxes and prompts; the line editor they use is in line_editor.h.
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "frame/line_editor.h"
#include "frame/rect.h"
#include "host/api/name_cells.h"

namespace frame {

// Box styles.
constexpr int kPlainBox = 0, kOkCancelBox = 1, kTitledBox = 2;

// A box on drawPage: its frame of `style`, its inside cleared and a shadow
// under it and to its right. An OK/Cancel box reaches two rows below
// `box.bottom`, where its buttons are.
void drawBox(const Rect& box, Colours colours, int style);
// A panel's frame on page 1: the frame lines only, no shadow, the inside kept.
void drawPanelFrame(const Rect& box, Colours colours);
// Shows `text` (UTF-8: the names in it show with their own characters) in
// the message box and waits for a key or click.
void showMessage(std::string_view text);
// `title` (UTF-8) over the line editor in a box with OK and Cancel, its
// top on row `top` of the dialogs' frame. 0 when accepted, -1 when
// cancelled or refused; `buffer` holds the input (UTF-8).
int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked);
// The same with the title's cells.
int prompt(host::CellText title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked);

}  // namespace frame
