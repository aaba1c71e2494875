#pragma once
// The Archive panel's C: a small list of the code pages, each beside the
// highlighted member's name as that page reads it; the page chosen is the
// selected archive's from then on, remembered for it (by path and size)
// in the settings file, and its names are read again in it.

#include <string>

namespace catalogue {

// Opens the list over the main screen; returns when a page is chosen (the
// panel then shows the archive in it) or the list is left with Esc. Does
// nothing while no archive is selected.
void chooseArchiveCodePage();

// The mark the Archive panel's header shows after the archive's path for
// a page other than code page 437 ("[CP866]"); empty for code page 437.
std::string archivePageMark();

}  // namespace catalogue
