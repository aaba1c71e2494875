#pragma once
// Texts of the menu bar row and the description row shared by the browser
// and the menu bar.

#include "frame/layout.h"
#include "frame/menu_items.h"

namespace lists {

// The last row cleared to 3/0 with the description of `item` centred.
void drawMenuDescription(const frame::Layout& layout, frame::Item item);

}  // namespace lists
