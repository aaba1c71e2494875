// The in-place partition into buckets on several threads: every element
// ends in its bucket's places, each once, however the buckets are spread
// and sized, on any number of threads.
#include "lists/partition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace lists {
namespace {

struct Spread {
  const char* what;
  std::size_t count, buckets;
  std::function<std::size_t(std::mt19937&, std::size_t)> bucket;  // of the element at a place
};

TEST(Partition, PutsEveryElementIntoItsBucketOnAnyNumberOfThreads) {
  const Spread spreads[] = {
      {"even", 200000, 245, [](std::mt19937& rng, std::size_t) { return std::size_t{rng() % 245}; }},
      {"one large bucket", 150000, 16,
       [](std::mt19937& rng, std::size_t) { return rng() % 10 < 8 ? std::size_t{3} : std::size_t{rng() % 16}; }},
      {"in reverse", 120000, 64, [](std::mt19937&, std::size_t i) { return 63 - i * 64 / 120000; }},
      {"in place already", 100000, 10, [](std::mt19937&, std::size_t i) { return i * 10 / 100000; }},
      {"empty buckets between", 90000, 256, [](std::mt19937& rng, std::size_t) { return std::size_t{rng() % 8 * 32}; }},
      {"short", 500, 7, [](std::mt19937& rng, std::size_t) { return std::size_t{rng() % 7}; }},
  };
  std::mt19937 rng(27);
  for (const Spread& s : spreads) {
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
      // Each element is its first place; its bucket is kept beside it.
      std::vector<std::size_t> element(s.count), bucket(s.count);
      std::iota(element.begin(), element.end(), std::size_t{0});
      for (std::size_t i = 0; i < s.count; ++i) bucket[i] = s.bucket(rng, i);
      const std::vector<std::size_t> bucketOf = bucket;  // by element
      std::vector<std::size_t> count(s.buckets, 0), from(s.buckets), to(s.buckets);
      for (const std::size_t b : bucketOf) ++count[b];
      std::size_t at = 0;
      for (std::size_t b = 0; b < s.buckets; ++b) {
        from[b] = at;
        at += count[b];
        to[b] = at;
      }
      partitionInPlace(
          from, to, threads, [&](std::size_t i) { return bucket[i]; },
          [&](std::size_t i, std::size_t j) {
            std::swap(element[i], element[j]);
            std::swap(bucket[i], bucket[j]);
          },
          [](std::size_t) {});
      for (std::size_t b = 0; b < s.buckets; ++b)
        for (std::size_t i = from[b]; i < to[b]; ++i)
          ASSERT_EQ(bucketOf[element[i]], b) << s.what << ", " << threads << " threads, place " << i;
      std::vector<std::size_t> sorted = element;
      std::sort(sorted.begin(), sorted.end());
      for (std::size_t i = 0; i < s.count; ++i) ASSERT_EQ(sorted[i], i) << s.what << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace lists
