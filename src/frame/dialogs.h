#pragma once
// Boxes, message boxes and prompts; the line editor they use is in line_editor.h.
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "frame/line_editor.h"
#include "frame/rect.h"

namespace frame {

// Box styles.
constexpr int kPlainBox = 0, kOkCancelBox = 1, kTitledBox = 2;

// A box on drawPage: its frame of `style`, its inside cleared and a shadow
// under it and to its right. An OK/Cancel box reaches two rows below
// `box.bottom`, where its buttons are.
void drawBox(const Rect& box, Colours colours, int style);
// A panel's frame on page 1: the frame lines only, no shadow, the inside kept.
void drawPanelFrame(const Rect& box, Colours colours);
// Shows `text` (code page 437) in the message box and waits for a key or click.
void showMessage(std::string_view text);
// 0 when accepted, -1 when cancelled or refused; `buffer` holds the input (UTF-8).
int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked);

}  // namespace frame
