/*
 * Counts tagged entries by content, then spends those counts on the matching entries of another
 * list.
 */
#include "lists/tag_memory.h"

namespace lists {

void TagMemory::remember(const FileList& list) {
  keys_.clear();
  for (const PanelEntry& e : list.entries) {
    if (e.tagged()) ++keys_[Key{std::string(e.storedName()), e.length, e.mtime}];
  }
}

int TagMemory::restore(FileList& list) {
  int tagged = 0;
  if (!keys_.empty()) {
    for (PanelEntry& e : list.entries) {
      const auto it = keys_.find(View{e.storedName(), e.length, e.mtime});
      if (it == keys_.end() || it->second == 0) continue;
      // A spent key stays in the map at 0, so a further duplicate is left untagged.
      --it->second;
      e.setTagged(true);
      ++tagged;
    }
  }
  list.recount();
  return tagged;
}

}  // namespace lists
