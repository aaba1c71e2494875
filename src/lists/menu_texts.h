#pragma once
// Texts of the menu bar row and the description row shared by the browser
// and the menu bar.

namespace lists {

// Row 24 cleared to 3/0 with the description of `item` of `menu` centred.
void drawMenuDescription(int menu, int item);

}  // namespace lists
