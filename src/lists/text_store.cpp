#include "lists/text_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "frame/errors.h"

namespace lists {

namespace {

constexpr std::size_t kFirstBlock = 16u << 10;
constexpr std::size_t kLargestStep = 16u << 20;   // growth doubles up to this
constexpr std::size_t kLargestHint = 256u << 20;  // a hint from a file is capped

}  // namespace

char* TextStore::room(std::size_t n) {
  if (!blocks_.empty()) {
    Block& b = blocks_.back();
    if (b.size - b.used >= n) {
      char* at = b.bytes.get() + b.used;
      b.used += n;
      return at;
    }
  }
  const std::size_t size = std::max(n, nextSize_ == 0 ? kFirstBlock : nextSize_);
  Block b;
  try {
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<std::size_t>(8, blocks_.size() * 2));
    // Left unwritten: the pages are only taken as texts fill them.
    b.bytes.reset(new char[size]);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  b.size = size;
  b.used = n;
  nextSize_ = std::min(size * 2, std::max(size, kLargestStep));
  blocks_.push_back(std::move(b));
  return blocks_.back().bytes.get();
}

const char* TextStore::keep(std::string_view first, std::string_view second) {
  const std::size_t n = first.size() + second.size();
  if (n == 0) return nullptr;
  char* at = room(n);
  if (!first.empty()) std::memcpy(at, first.data(), first.size());
  if (!second.empty()) std::memcpy(at + first.size(), second.data(), second.size());
  return at;
}

void TextStore::expect(std::size_t bytes) {
  bytes = std::min(bytes, kLargestHint);
  if (!blocks_.empty() && blocks_.back().size - blocks_.back().used >= bytes) return;
  nextSize_ = std::max(nextSize_, bytes);
}

void TextStore::take(TextStore&& other) {
  if (&other == this) return;
  // This store's last block stays last, to be filled on.
  try {
    blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  other.clear();
}

void TextStore::adopt(std::unique_ptr<char[]> block) {
  Block b;
  b.bytes = std::move(block);  // size 0: no room in it
  try {
    blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(b));
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
}

void TextStore::clear() {
  blocks_.clear();
  nextSize_ = 0;
}

}  // namespace lists
