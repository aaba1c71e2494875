#pragma once
// The working copy of one browse, shared by the browser and its click
// translation.
#include "lists/list_browser.h"

namespace lists {

struct BrowseState {
  int window = 0;
  int count = 0;  // N
  int top = 0;
  int bar = 1;    // 1-based row of the bar
  int height = 1; // H
  int firstRow = 0, lastRow = 0, column = 0, width = 0;
  frame::Colours normal, barColours;
  int thumbRow = -1;  // row of the thumb; -1 while none is drawn
  const RecordSource* records = nullptr;
  FileList* panel = nullptr;  // the panel's list, null for menus and dialogs

  bool isPanel() const { return window == 16 || window == 17; }
  bool isMenu() const { return window >= 0 && window <= 8; }
  bool hasScrollBar() const { return window == 9 || window == 10 || isPanel(); }
  // The wheel moves the menus and the lists; the dialogs' buttons ignore it.
  bool takesWheel() const { return isMenu() || hasScrollBar(); }

  void drawRecord(int index, int row, bool highlighted) const;
  void drawBarEntry(bool highlighted) const;
  void drawList() const;
  void drawTrack() const;
  void drawThumb();
  void eraseThumb();
  // Puts the bar on list row `row` (1-based), as a click selects it.
  void selectRow(int row);
};

// Translates the left click at frame::state.mouseRow/mouseColumn: sets
// lastKey to a scan code (0 for nothing), or host::kAltEvent with
// currentWindow set to the menu to open, or moves the bar.
void translateClick(BrowseState& s);

}  // namespace lists
