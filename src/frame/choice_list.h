#pragma once
// A small list to choose one line from, in a box centred with the dialogs:
// the bar on the current line, Up, Down, Home, End, PgUp and PgDn move it,
// Enter or a click on a line chooses, Esc or a click outside leaves. The
// Archive panel's code pages (C) and the viewer's decodings (U) use it.
#include <optional>
#include <string_view>
#include <vector>

#include "host/api/name_cells.h"

namespace frame {

struct ChoiceList {
  int page = 1;                       // the page it is drawn on
  int top = 6;                        // its box's first row in the dialogs' frame
  int width = 64;                     // its box's columns, frame lines included
  std::string_view title;             // on the top frame line
  std::string_view help;              // on the bottom frame line
  std::vector<host::CellText> lines;  // each fitted to width - 2 columns
  std::size_t current = 0;            // the line the bar starts on
};

// The line chosen, or nullopt when the list was left.
std::optional<std::size_t> chooseFromList(const ChoiceList& list);

}  // namespace frame
