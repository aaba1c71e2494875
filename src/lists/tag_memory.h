#pragma once
// Tags carried across a reload: the tagged entries of a list are remembered
// by content (stored name, length and timestamp) and set again on the
// entries of the new list that match, in time linear in the two lists. Each
// remembered entry tags one entry, the first that matches: an archive may
// hold the same member twice, and one tag must not become two.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lists/panel_line.h"

namespace lists {

class TagMemory {
 public:
  // Remembers every tagged entry of `list`.
  void remember(const FileList& list);
  // Tags the entries of `list` that match remembered ones, in list order,
  // each remembered entry used once, and recounts the list. Returns the
  // number of entries tagged. The memory is used up.
  int restore(FileList& list);
  bool empty() const { return keys_.empty(); }

 private:
  struct Key {
    std::string name;  // the stored name
    std::uint64_t length;
    std::int64_t mtime;
  };
  struct View {
    std::string_view name;
    std::uint64_t length;
    std::int64_t mtime;
  };
  static View viewOf(const Key& k) { return {k.name, k.length, k.mtime}; }
  static View viewOf(const View& v) { return v; }
  struct Hash {
    using is_transparent = void;
    template <typename K>
    std::size_t operator()(const K& k) const {
      const View v = viewOf(k);
      std::size_t h = std::hash<std::string_view>{}(v.name);
      h = h * 31 + std::hash<std::uint64_t>{}(v.length);
      return h * 31 + std::hash<std::int64_t>{}(v.mtime);
    }
  };
  struct Equal {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const View x = viewOf(a), y = viewOf(b);
      return x.length == y.length && x.mtime == y.mtime && x.name == y.name;
    }
  };
  std::unordered_map<Key, int, Hash, Equal> keys_;  // entry -> times remembered
};

}  // namespace lists
