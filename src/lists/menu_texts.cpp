#include "lists/menu_texts.h"

#include "frame/screen.h"
#include "lists/archiver_table.h"

namespace lists {

void drawMenuDescription(frame::Item item) {
  constexpr int kRow = 24;
  frame::fillArea(1, kRow, 0, kRow, 79, frame::role::kMenuItems);
  const std::string_view text = itemDescription(item);
  frame::putText(1, text, kRow, (80 - static_cast<int>(text.size())) / 2, frame::role::kMenuItems);
}

}  // namespace lists
