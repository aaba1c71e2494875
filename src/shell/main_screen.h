#pragma once
// The main screen of page 1: menu bar, option line, the two panel boxes with
// their titles, headers, column heads and counter lines, the position
// indicator of the focused panel, the path line and the key-help line.
#include <string>
#include <string_view>

namespace shell {

// Fixed texts of the main screen (code page 437, 80 columns where they fill a row).
std::string menuBarText();
inline constexpr std::string_view kKeyHelpText =
    " QUELBY 2.9           <Alt=Menu> <V=View> <T=Tag> <U=Untag> <F9=DOS> <F10=Quit> ";

// Draws the whole main screen, frame::state.focusedPanel drawn as focused.
void drawMainScreen();
// The key-help line on row 24.
void drawKeyHelpLine();

}  // namespace shell
