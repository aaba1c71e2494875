#include "lists/tag_memory.h"

namespace lists {

std::string TagMemory::keyOf(const PanelEntry& e) {
  // Length-prefixed fields, so that no two different entries share a key
  // whatever bytes their names hold.
  std::string key;
  key.reserve(e.name.size() + e.memberPath.size() + 40);
  key += std::to_string(e.name.size());
  key += ':';
  key += e.name;
  key += std::to_string(e.memberPath.size());
  key += ':';
  key += e.memberPath;
  key += std::to_string(e.length);
  key += ':';
  key += std::to_string(e.mtime);
  return key;
}

void TagMemory::remember(const FileList& list) {
  keys_.clear();
  for (const PanelEntry& e : list.entries) {
    if (e.tagged()) keys_.insert(keyOf(e));
  }
}

int TagMemory::restore(FileList& list) const {
  int tagged = 0;
  if (!keys_.empty()) {
    for (PanelEntry& e : list.entries) {
      if (keys_.count(keyOf(e)) != 0) {
        e.line.setTagged(true);
        ++tagged;
      }
    }
  }
  list.recount();
  return tagged;
}

}  // namespace lists
