#pragma once
// The field walk and the steps both selection dialogs take alike: which
// field is browsed and which one Left and Right count from, Enter on the
// directory list, a path typed over the working path, and the run that
// turns a lack of memory into the fatal error.
#include <optional>
#include <string>
#include <string_view>

#include "files/dialog_lists.h"
#include "frame/shell_state.h"
#include "lists/list_browser.h"

namespace files {

// What a dialog does after a browse of one of its fields.
enum class Outcome { Continue, Close };

// Fields 0..last. Invariant: frame::state.dialogField is the field the
// moves count from; visited() the field being browsed. They differ after a
// key that only goes on to the next field (F10, Alt, D, R, P, A).
class FieldWalk {
 public:
  explicit FieldWalk(int lastField) : last_(lastField) {}

  int visited() const { return visit_; }
  // Makes `field` current: browsed next and counted from.
  void moveTo(int field) {
    frame::state.dialogField = field;
    visit_ = field;
  }
  void left() { moveTo((frame::state.dialogField + last_) % (last_ + 1)); }
  void right() { moveTo((frame::state.dialogField + 1) % (last_ + 1)); }
  // The keys every field answers alike: Esc closes the dialog, Left and
  // Right move to the field before or after; after any other key an option
  // letter's switch is shown on row 1 at once and the walk goes on to the
  // next field, and the dialog closes when the last field was visited.
  Outcome walk(int key);

  // Runs `body`, the browse of the visited field, which gives back the
  // field a click chose (or lists::kNoField). Gives back the key the browse
  // ended with; nullopt when a click chose a field, which is then current.
  template <typename Browse>
  std::optional<int> browse(Browse&& body) {
    const int chosen = body();
    if (chosen != lists::kNoField) {
      moveTo(chosen);
      return std::nullopt;
    }
    return frame::state.lastKey;
  }

 private:
  int last_;
  int visit_ = 0;
};

// Enter on the directory list: the working path moves to the parent or into
// the subdirectory under window 10's bar. False for an empty list.
bool enterDirectoryRecord(const DialogList& list, std::string& workingPath);

// The buttons of `dialog` greyed, `status` shown and `initial` edited on
// row 6; the typed text resolved against the working path into `resolved`.
// False when the user left the editor with Esc.
bool editTypedPath(SelectionDialog dialog, std::string_view status, std::string initial, const std::string& workingPath,
                   std::string& resolved);

// Browses the one-entry button `text` of `dialog` as window `window` at
// (row, column): 13 columns in the dialog's colours, the bar in the
// buttons'. Gives back what browseList gives.
int browseButton(SelectionDialog dialog, int window, std::string_view text, int row, int column);

// Runs a dialog: a lack of memory is the fatal "Allocation error"; the
// focused panel is current again afterwards.
void runDialog(void (*body)());

}  // namespace files
