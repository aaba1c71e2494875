#pragma once
// Work shared out among threads, for the passes over long lists.
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace lists {

// Runs work(i) for every i of [0, count), each once, on up to `threads`
// threads, the calling one among them (alone where no thread can start).
// The i are handed out in increasing order as threads come free.
template <typename Work>
void runParallel(std::size_t count, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads && t < count; ++t) {
    try {
      pool.emplace_back(take);
    } catch (const std::system_error&) {
      break;
    }
  }
  take();
  for (std::thread& t : pool) t.join();
}

}  // namespace lists
