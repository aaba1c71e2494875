#pragma once
// The main screen of page 1: menu bar, option line, the two panel boxes with
// their titles, headers, column heads and counter lines, the position
// indicator of the focused panel, the path line and the key-help line.
#include <string>
#include <string_view>

#include "frame/layout.h"

namespace shell {

// Fixed texts of the main screen (code page 437), each as wide as the page
// where it fills a row: the key-help text is padded with blanks.
std::string menuBarText(const frame::Layout& layout);
inline constexpr std::string_view kKeyHelpText =
    " QUELBY 2.9           <Alt=Menu> <V=View> <T=Tag> <U=Untag> <F9=DOS> <F10=Quit> ";

// Draws the whole main screen, frame::state.focusedPanel drawn as focused.
void drawMainScreen(const frame::Layout& layout);
// The key-help line on the last row.
void drawKeyHelpLine(const frame::Layout& layout);

}  // namespace shell
