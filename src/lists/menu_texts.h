#pragma once
// Texts of the menu bar row and the description row shared by the browser
// and the menu bar.

#include "frame/menu_items.h"

namespace lists {

// Row 24 cleared to 3/0 with the description of `item` centred.
void drawMenuDescription(frame::Item item);

}  // namespace lists
