#pragma once
// Local civil dates and times: the one record the panels and the clock show,
// the one conversion from seconds since the epoch to it and the one back.
// The C library is asked for
// the UTC offset once per quarter hour seen (time zone rules change offsets
// only at such boundaries); the rest is arithmetic, so a catalogue of a
// million members costs additions, not a million time zone look-ups.
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace host {

// A date and time as the panels and the clock show it, in local time.
struct DateTime {
  int year = 1980;  // full year
  int month = 1;    // 1..12 (a DOS date word may hold 0..15)
  int day = 1;      // 1..31 (0..31 in a DOS date word)
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A DOS date and time word pair as it stands (no time zone, no check):
// year - 1980 << 9 | month << 5 | day, and hour << 11 | minute << 5 | second / 2.
DateTime dosDateTime(std::uint16_t date, std::uint16_t time) noexcept;

// The conversions with a cache of the answers the C library gave. One clock
// serves one load or one drawing: the cache holds the time zone rules of
// the moment it was filled.
class LocalClock {
 public:
  DateTime toLocal(std::int64_t epochSeconds);
  // Seconds since the epoch of a local civil time (as mktime with DST
  // unknown; fields out of range carry over as mktime's do).
  std::int64_t fromLocal(const DateTime& t);

 private:
  // The caches are cleared when they grow this large: a catalogue whose
  // times spread over decades must not keep one entry per quarter hour.
  static constexpr std::size_t kCacheLimit = 1u << 14;
  // Members of one archive mostly share their hour: the last answer of each
  // map is kept in front of it.
  std::unordered_map<std::int64_t, std::int64_t> offsets_;     // quarter hour -> UTC offset
  std::unordered_map<std::int64_t, std::int64_t> hourStarts_;  // local hour -> its epoch
  std::int64_t lastBucket_ = INT64_MIN, lastOffset_ = 0;
  std::int64_t lastHour_ = INT64_MIN, lastHourStart_ = 0;
};

// The local date and time of one timestamp.
DateTime localDateTime(std::int64_t epochSeconds);

}  // namespace host
