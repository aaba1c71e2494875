/*
 * Converts between epoch seconds and local civil fields, and unpacks DOS words by shifts alone.
 * LocalClock tries its last answer, then its map, then the C library: toLocal caches a UTC offset
 * per 900-second bucket and works out the calendar itself, while fromLocal caches the epoch of
 * each local hour.
 */
#include "host/api/date_time.h"

#include <ctime>

namespace host {

namespace {

constexpr std::int64_t kBucket = 900;

// Rounds down where plain division truncates toward zero: -1 over 900 gives -1, so times before
// 1970 land in the right bucket and day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  // Moves day 0 to 1 March of year 0, which puts the leap day at the end of a counted year.
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // `mp` counts from March, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

}  // namespace

DateTime dosDateTime(std::uint16_t date, std::uint16_t time) noexcept {
  DateTime t;
  t.year = 1980 + (date >> 9);
  t.month = (date >> 5) & 0x0F;
  t.day = date & 0x1F;
  t.hour = time >> 11;
  t.minute = (time >> 5) & 0x3F;
  t.second = (time & 0x1F) * 2;
  return t;
}

DateTime LocalClock::toLocal(std::int64_t epochSeconds) {
  // Far past any calendar a file carries (some 30 million years): the
  // default date rather than an overflow.
  constexpr std::int64_t kFarthest = 1'000'000'000'000'000;
  if (epochSeconds > kFarthest || epochSeconds < -kFarthest) return DateTime{};
  const std::int64_t bucket = floorDiv(epochSeconds, kBucket);
  if (bucket != lastBucket_) {
    auto it = offsets_.find(bucket);
    if (it == offsets_.end()) {
      // Emptied before the insertion below, so `it` stays valid.
      if (offsets_.size() >= kCacheLimit) offsets_.clear();
      const std::time_t at = static_cast<std::time_t>(bucket * kBucket);
      std::tm tm{};
      const std::int64_t offset = localtime_r(&at, &tm) != nullptr ? tm.tm_gmtoff : 0;
      it = offsets_.emplace(bucket, offset).first;
    }
    lastBucket_ = bucket;
    lastOffset_ = it->second;
  }
  const std::int64_t local = epochSeconds + lastOffset_;
  const std::int64_t days = floorDiv(local, 86400);
  // Within 0..86399 even for negative times, because `days` was rounded down.
  const std::int64_t secs = local - days * 86400;
  DateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

std::int64_t LocalClock::fromLocal(const DateTime& t) {
  // Minutes and seconds stay out of the key and are added to the cached hour start at the end.
  const std::int64_t key = ((static_cast<std::int64_t>(t.year) * 16 + t.month) * 32 + t.day) * 32 + t.hour;
  if (key != lastHour_) {
    auto it = hourStarts_.find(key);
    if (it == hourStarts_.end()) {
      if (hourStarts_.size() >= kCacheLimit) hourStarts_.clear();
      std::tm tm{};
      tm.tm_year = t.year - 1900;
      tm.tm_mon = t.month - 1;
      tm.tm_mday = t.day;
      tm.tm_hour = t.hour;
      tm.tm_isdst = -1;
      it = hourStarts_.emplace(key, static_cast<std::int64_t>(std::mktime(&tm))).first;
    }
    lastHour_ = key;
    lastHourStart_ = it->second;
  }
  return lastHourStart_ + t.minute * 60 + t.second;
}

DateTime localDateTime(std::int64_t epochSeconds) { return LocalClock().toLocal(epochSeconds); }

}  // namespace host
