#pragma once
// Tags carried across a reload: the tagged entries of a list are remembered
// by content (name, member path, length and timestamp) and set again on the
// entries of the new list that match, in time linear in the two lists.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "lists/panel_line.h"

namespace lists {

class TagMemory {
 public:
  // Remembers every tagged entry of `list`.
  void remember(const FileList& list);
  // Tags each entry of `list` that matches a remembered one and recounts
  // the list. Returns the number of entries tagged.
  int restore(FileList& list) const;
  bool empty() const { return keys_.empty(); }

 private:
  static std::string keyOf(const PanelEntry& e);
  std::unordered_set<std::string> keys_;
};

}  // namespace lists
