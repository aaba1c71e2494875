#pragma once
// Boxes, message boxes, prompts and the single-line editor.
#include <string>

namespace frame {

// Box styles.
constexpr int kPlainBox = 0, kOkCancelBox = 1, kTitledBox = 2;

void drawBox(int top, int bottom, int left, int width, int background, int foreground, int style);
// Shows `text` (code page 437) in the message box and waits for a key or click.
void showMessage(std::string_view text);
// 0 when accepted, -1 when cancelled or refused; `buffer` holds the input (UTF-8).
int prompt(std::string_view title, std::string& buffer, int maxLength, int top, bool acceptEmpty, bool masked);
// Edits `buffer` (UTF-8) in place until Enter or Esc; lastKey tells which.
// maxLength counts characters; a negative value means no limit.
void editLine(std::string& buffer, int row, int column, int maxLength, int background, int foreground, bool masked);

}  // namespace frame
