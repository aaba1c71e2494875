#pragma once
// The bytes of the names a list holds, kept in a few large blocks instead
// of one allocation per name. What it keeps never moves: views into it stay
// valid until the store is cleared or destroyed (moving the store keeps them).
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace lists {

class TextStore {
 public:
  // Copies `first` and, right after it, `second`; returns where the copy of
  // `first` starts (null when both are empty). A refused allocation is the
  // fatal "Allocation error".
  const char* keep(std::string_view first, std::string_view second = {});
  // The texts to come take about `bytes` in all: the next block is made that
  // large, so that a catalogue whose size is known fills one block. A hint;
  // a block's pages cost memory only once they are written.
  void expect(std::size_t bytes);
  // Forgets every text; views into the store are invalid afterwards.
  void clear();
  // Takes the texts of `other` (made apart, on another thread), which is
  // left empty; views into them stay valid.
  void take(TextStore&& other);
  // Takes `block`, texts made elsewhere (a directory's names as they were
  // read); views into it stay valid. Nothing more is written into it.
  void adopt(std::unique_ptr<char[]> block);

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  char* room(std::size_t n);
  std::vector<Block> blocks_;
  std::size_t nextSize_ = 0;  // size of the next block; 0 for the first size
};

}  // namespace lists
