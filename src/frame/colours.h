#pragma once
// The sixteen text colours, the attribute byte made of two of them, and the
// colour roles the shell's screens share.
#include <cstdint>

namespace frame {

// The text colours in BIOS order: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
namespace colour {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kLightGrey = 7;
constexpr int kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13,
              kYellow = 14, kWhite = 15;
// Slot 2 as the shell's palette loads it: dark grey, the scroll bars'
// background. The viewer makes it green while it runs.
constexpr int kScrollGrey = kGreen;
// Foregrounds take all sixteen colours, backgrounds the first eight.
constexpr int kForegrounds = 16;
constexpr int kBackgrounds = 8;
// Added to a background: the attribute's bit 7, blinking text.
constexpr int kBlink = 8;
}  // namespace colour

// A (background, foreground) pair.
struct Colours {
  int background = colour::kBlack;
  int foreground = colour::kLightGrey;
  friend constexpr bool operator==(const Colours&, const Colours&) = default;
};

// Attribute byte of a (background, foreground) pair: background * 16 + foreground.
constexpr std::uint8_t attr(int background, int foreground) {
  return static_cast<std::uint8_t>((background * 16 + foreground) & 0xFF);
}
constexpr std::uint8_t attr(Colours c) { return attr(c.background, c.foreground); }

// What each part of the shell is drawn in.
namespace role {
// Row 0 and the key-help line on row 24; the open menu's title.
constexpr Colours kMenuBar{colour::kCyan, colour::kBlack};
constexpr Colours kOpenMenuTitle{colour::kBlack, colour::kCyan};
// Pull-down boxes and items, the descriptions on row 24; the highlighted item.
constexpr Colours kMenuItems{colour::kCyan, colour::kBlack};
constexpr Colours kMenuHighlight{colour::kBlack, colour::kLightGrey};
// The option line (row 1): a switch off, a switch ON.
constexpr Colours kOptionOff{colour::kBlue, colour::kLightGrey};
constexpr Colours kOptionOn{colour::kBlue, colour::kWhite};
// Frame, header rows and counter line of the focused panel and of the other one.
constexpr Colours kPanelFrame{colour::kLightGrey, colour::kBlack};
constexpr Colours kOtherPanelFrame{colour::kLightGrey, colour::kDarkGrey};
// " Directory " / " Archive " on the frame.
constexpr Colours kPanelTitle{colour::kBlack, colour::kLightGrey};
constexpr Colours kOtherPanelTitle{colour::kLightGrey, colour::kDarkGrey};
// The panels' list lines and their highlight bar.
constexpr Colours kPanelLines{colour::kBlue, colour::kWhite};
constexpr Colours kOtherPanelLines{colour::kBlue, colour::kLightGrey};
constexpr Colours kPanelBar{colour::kRed, colour::kWhite};
// Arrows, track and thumb of a scroll bar.
constexpr Colours kScrollBar{colour::kScrollGrey, colour::kWhite};
// Row 23.
constexpr Colours kPathLine{colour::kBlue, colour::kLightGrey};
// Dialog boxes and their texts; "   OK   ", " Cancel " and a browsed dialog button.
constexpr Colours kDialog{colour::kCyan, colour::kBlack};
constexpr Colours kButton{colour::kBlack, colour::kCyan};
// A prompt's title inside its box.
constexpr Colours kPromptTitle{colour::kBlack, colour::kCyan};
// The selection dialogs' lists and working path, and their bar.
constexpr Colours kDialogList{colour::kBlack, colour::kLightGrey};
constexpr Colours kDialogListBar{colour::kLightGrey, colour::kBlack};
// A line being edited in a box.
constexpr Colours kInputField{colour::kBlack, colour::kWhite};
constexpr Colours kMessageBox{colour::kLightGrey, colour::kBlack};
// A box's shadow: attribute only, the characters kept.
constexpr Colours kShadow{colour::kBlack, colour::kDarkGrey};
// The terminal's own colours: the output page around a child program.
constexpr Colours kPlain{colour::kBlack, colour::kLightGrey};
}  // namespace role

}  // namespace frame
