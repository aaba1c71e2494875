#pragma once
// The working copy of one browse, shared by the browser and its click
// translation.
#include "frame/shell_state.h"
#include "lists/list_browser.h"

namespace lists {

struct BrowseState {
  int window = 0;
  BrowseMode mode = BrowseMode::Browse;
  SelectionDialog dialog = SelectionDialog::None;
  int count = 0;  // N
  int top = 0;
  int bar = 1;     // 1-based row of the bar
  int height = 1;  // H
  // The records' rows and columns as the browse was given them, counted
  // from `origin`; the scroll bar is the column after them.
  frame::Rect place;
  frame::Origin origin = frame::Origin::Page;
  frame::Rect area;  // `place` where the page shows it now
  frame::Colours normal, barColours;
  int thumbRow = -1;  // row of the thumb; -1 while none is drawn
  const RecordSource* records = nullptr;
  FileList* panel = nullptr;      // the panel's list, null for menus and dialogs
  int requestedField = kNoField;  // the dialog field a click chose

  bool isPanel() const { return window == frame::window::kDirectoryPanel || window == frame::window::kArchivePanel; }
  bool isMenu() const { return frame::window::isMenu(window); }
  bool isDialogList() const { return window == frame::window::kArchiveList || window == frame::window::kDirectoryList; }
  // The directory dialog's four buttons, which Up and Down leave.
  bool isDirectoryButton() const {
    return window >= frame::window::kChangeButton && window <= frame::window::kRmdirButton;
  }
  bool hasScrollBar() const { return isDialogList() || isPanel(); }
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
// currentWindow set to the menu to open, or moves the bar, or sets
// requestedField (lastKey 0) when it chose another field of a dialog.
void translateClick(const frame::Layout& layout, BrowseState& s);

}  // namespace lists
