// The cached local-time conversions agree with the C library's, across
// daylight-saving changes.
#include "host/api/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Walks two spans of two years in five time zones and compares LocalClock with localtime_r in one
// direction and mktime in the other. TZ belongs to the whole process, so it is put back at the
// end.
TEST(LocalClock, AgreesWithTheCLibrary) {
  const char* old = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the pointer getenv gave; later old is only
  // tested for null.
  const std::string saved = old != nullptr ? old : "";
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"}) {
    setenv("TZ", zone, 1);
    tzset();
    // A new clock for each zone, made after tzset, so nothing cached for the last zone is carried
    // over.
    host::LocalClock clock;
    // Every 7 minutes and 13 seconds through 1999-2001 and around 2026.
    for (std::int64_t base : {std::int64_t{915148800}, std::int64_t{1774000000}}) {
      for (std::int64_t t = base; t < base + 2 * 365 * 86400; t += 433 * 17) {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        ASSERT_NE(localtime_r(&tt, &tm), nullptr);
        const host::DateTime m = clock.toLocal(t);
        ASSERT_EQ(m.year, tm.tm_year + 1900) << zone << " " << t;
        ASSERT_EQ(m.month, tm.tm_mon + 1) << zone << " " << t;
        ASSERT_EQ(m.day, tm.tm_mday) << zone << " " << t;
        ASSERT_EQ(m.hour, tm.tm_hour) << zone << " " << t;
        ASSERT_EQ(m.minute, tm.tm_min) << zone << " " << t;
        ASSERT_EQ(m.second, tm.tm_sec) << zone << " " << t;
        std::tm back = tm;
        // With -1 mktime itself decides whether daylight saving applies, so in an hour that occurs
        // twice fromLocal must choose as mktime does.
        back.tm_isdst = -1;
        ASSERT_EQ(clock.fromLocal(m), static_cast<std::int64_t>(std::mktime(&back))) << zone << " " << t;
      }
    }
  }
  if (old != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
