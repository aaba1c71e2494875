#pragma once
// Conversions between Unix times and local civil times for whole catalogues:
// the C library is asked once per quarter hour seen (time zone rules change
// offsets only at such boundaries), the rest is arithmetic. Thousands of
// members then cost thousands of additions, not thousands of time zone
// look-ups.
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "catalogue/member.h"

namespace catalogue {

class LocalClock {
 public:
  MemberTime toLocal(std::int64_t epochSeconds);
  // Seconds since the epoch of a local civil time (as mktime with DST unknown).
  std::int64_t fromLocal(const MemberTime& t);
  // The member's local time: its Unix time, else its DOS words as they stand.
  MemberTime timeOf(const Member& m);
  // The member's Unix time: its own, else its DOS words read as local time.
  std::int64_t epochOf(const Member& m);

  struct Stamp {
    std::int64_t epoch = 0;
    MemberTime local;
  };
  // Both of the above at once.
  Stamp stampOf(const Member& m);

 private:
  // Members of one archive mostly share their hour: the last answer of each
  // map is kept in front of it.
  std::unordered_map<std::int64_t, std::int64_t> offsets_;     // quarter hour -> UTC offset
  std::unordered_map<std::int64_t, std::int64_t> hourStarts_;  // local hour -> its epoch
  std::int64_t lastBucket_ = INT64_MIN, lastOffset_ = 0;
  std::int64_t lastHour_ = INT64_MIN, lastHourStart_ = 0;
};

}  // namespace catalogue
