#pragma once
// Boxes, message boxes and prompts; the line editor they use is in line_editor.h.
#include <string>
#include <string_view>

#include "frame/colours.h"
#include "frame/line_editor.h"

namespace frame {

// Box styles.
constexpr int kPlainBox = 0, kOkCancelBox = 1, kTitledBox = 2;

void drawBox(int top, int bottom, int left, int width, Colours colours, int style);
// Shows `text` (code page 437) in the message box and waits for a key or click.
void showMessage(std::string_view text);
// 0 when accepted, -1 when cancelled or refused; `buffer` holds the input (UTF-8).
int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked);

}  // namespace frame
