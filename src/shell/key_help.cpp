#include "shell/key_help.h"

#include <array>
#include <string_view>

#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"

namespace shell {

namespace {

constexpr int kPage = 1;
// The box in the dialogs' frame, and its lines.
constexpr frame::Rect kBox{1, 22, 2, 76};
constexpr int kTextColumn = 4;

// clang-format off
constexpr std::array<std::string_view, 20> kLines = {
    "Panels",
    "  Up Down PgUp PgDn Home End   move the bar       T U    tag, untag",
    "  Left Right Tab               the other panel    V      view the file",
    "  Enter   the panel's dialog: directories, archives, new archives",
    "  D R P A   the Directory, Recursion, Password and Authenticity switches",
    "  C   the code page of the archive's names (Archive panel)",
    "  F9   a shell          F10   quit          Esc, Alt   the menu bar",
    "  Ctrl PgDn, Ctrl PgUp   into the archive highlighted in an archive, out",
    "Menus",
    "  Alt and a title's letter opens its menu: E Extract, A Add, M Move,",
    "  D Delete, R Remark, L List (Test last), S SFX, O Sort, F File",
    "  Up Down   an item    Left Right   the next menu    Enter   run it",
    "Viewer",
    "  Up Down PgUp PgDn Home End   move      H T A   hex, text, ANSI art",
    "  S   search    N P   next, previous    L   go to line    E   edit",
    "  Alt T, Alt B   mark a block's top and bottom    Alt P   print it",
    "  F1   the viewer's keys and colours        X, Esc   back",
    "Mouse",
    "  Click a menu title, an entry, the scroll bar or a key of the bottom",
    "  line; the wheel moves the lists, the menus and the viewer.",
};
// clang-format on
constexpr std::string_view kTitle = " QUELBY 2.9 Keys ";
constexpr std::string_view kClose = " Esc or F1 closes this screen ";

void drawKeyHelp(const frame::Layout& layout) {
  const frame::Rect box = layout.inDialog(kBox);
  frame::drawBox(box, frame::role::kDialog, frame::kPlainBox);
  frame::putText(kPage, kTitle, box.top, box.left + (box.width - static_cast<int>(kTitle.size())) / 2,
                 frame::role::kPromptTitle);
  for (std::size_t i = 0; i < kLines.size(); ++i)
    frame::putText(kPage, kLines[i], box.top + 1 + static_cast<int>(i), layout.dialogColumn(kTextColumn),
                   frame::role::kDialog);
  frame::putText(kPage, kClose, box.bottom, box.left + (box.width - static_cast<int>(kClose.size())) / 2,
                 frame::role::kDialog);
}

}  // namespace

void showKeyHelp() {
  frame::state.drawPage = kPage;
  const frame::Layer help(kPage, drawKeyHelp);
  help.paint();
  for (;;) {
    frame::getEvent({.place = frame::Place::Dialog});
    if (frame::state.mouseButtons == 1) return;
    const int scan = host::scanOf(static_cast<std::uint16_t>(frame::state.lastKey));
    if (frame::state.lastKey != host::kResizeEvent && (scan == host::scan::kEsc || scan == host::scan::kF1)) return;
  }
}

}  // namespace shell
