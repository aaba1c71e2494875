#include "lists/menu_texts.h"

#include "frame/screen.h"
#include "lists/archiver_table.h"

namespace lists {

void drawMenuDescription(const frame::Layout& layout, frame::Item item) {
  const int row = layout.keyHelpRow;
  frame::fillArea(1, row, 0, row, layout.lastColumn(), frame::role::kMenuItems);
  const std::string_view text = itemDescription(item);
  frame::putText(1, text, row, (layout.page.columns - static_cast<int>(text.size())) / 2, frame::role::kMenuItems);
}

}  // namespace lists
