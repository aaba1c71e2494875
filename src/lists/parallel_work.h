#pragma once
// Work shared out among threads, for the passes over long lists.
#include <algorithm>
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

// Of up to `most` threads, those worth starting for `count` units of work
// when each should have at least `leastEach` (a thread costs some tens of
// microseconds to start and join): at least 1.
inline unsigned threadsFor(std::size_t count, std::size_t leastEach, unsigned most) {
  const std::size_t worth = count / std::max<std::size_t>(leastEach, 1);
  return static_cast<unsigned>(std::clamp<std::size_t>(worth, 1, std::max(most, 1U)));
}

// The least number of indices worth a thread of its own to copy.
inline constexpr std::size_t kLeastToCopy = std::size_t{1} << 18;

// Runs work(i, t) for each i of [0, n), cut into `threads` slices of
// consecutive i, slice t on a thread of its own.
template <typename Work>
void forSlices(std::size_t n, unsigned threads, const Work& work) {
  const std::size_t slice = (n + threads - 1) / threads;
  runParallel(threads, threads, [&](std::size_t t) {
    const std::size_t end = std::min(n, (t + 1) * slice);
    for (std::size_t i = t * slice; i < end; ++i) work(i, t);
  });
}

}  // namespace lists
