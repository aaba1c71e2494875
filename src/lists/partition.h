#pragma once
// A long list put into buckets in place, by swaps (the pass of an American
// flag sort), on several threads: for the sort's first radix pass and for
// moving the entries into their blocks of destinations.
#include <cstddef>
#include <vector>

#include "lists/parallel_work.h"

namespace lists {

namespace partition_detail {

// Rounds of shares before one thread puts the rest in place; they mostly
// leave few elements after the first.
constexpr int kRounds = 4;
// Below this many elements left for each thread, one thread goes on.
constexpr std::size_t kLeastShare = std::size_t{1} << 13;

}  // namespace partition_detail

// Moves the elements so that those of bucket b take the places [from[b],
// to[b]), the buckets' places one after another (a bucket's count of
// elements each). bucketAt(i) is the bucket of the element now at place i,
// swap(i, j) exchanges the elements at i and j, fetch(i) says that the
// element at i is to be swapped soon. On up to `threads` threads: each
// takes its share of every bucket's places and puts there what it can of
// the elements in its shares, as one thread would put them all; then each
// bucket gathers the elements that are its own at the front of its places;
// the places left go round again, until few are, which one thread takes.
template <typename BucketAt, typename Swap, typename Fetch>
void partitionInPlace(std::vector<std::size_t> from, const std::vector<std::size_t>& to, unsigned threads,
                      const BucketAt& bucketAt, const Swap& swap, const Fetch& fetch) {
  const std::size_t buckets = from.size();
  for (int round = 0; round < partition_detail::kRounds && threads > 1; ++round) {
    std::size_t left = 0;
    for (std::size_t b = 0; b < buckets; ++b) left += to[b] - from[b];
    if (left < partition_detail::kLeastShare * threads) break;
    runParallel(threads, threads, [&](std::size_t share) {
      std::vector<std::size_t> next(buckets), end(buckets);
      for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t places = to[b] - from[b];
        next[b] = from[b] + places * share / threads;
        end[b] = from[b] + places * (share + 1) / threads;
      }
      for (std::size_t b = 0; b < buckets; ++b) {
        while (next[b] < end[b]) {
          const std::size_t home = bucketAt(next[b]);
          if (home == b) {
            ++next[b];
          } else if (next[home] < end[home]) {
            swap(next[b], next[home]++);
            fetch(next[home] + 2);
          } else {
            ++next[b];  // this share of its bucket is full: it waits for the next round
          }
        }
      }
    });
    runParallel(buckets, threads, [&](std::size_t b) {
      std::size_t front = from[b], back = to[b];
      while (front < back) {
        if (bucketAt(front) == b) {
          ++front;
          continue;
        }
        do --back;
        while (back > front && bucketAt(back) != b);
        if (back > front) swap(front++, back);
      }
      from[b] = front;
    });
  }
  for (std::size_t b = 0; b < buckets; ++b) {
    while (from[b] < to[b]) {
      const std::size_t home = bucketAt(from[b]);
      if (home == b) {
        ++from[b];
      } else {
        swap(from[b], from[home]++);
        fetch(from[home] + 2);
      }
    }
  }
}

}  // namespace lists
