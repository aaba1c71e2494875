/*
 * Reads the system's clocks on each call and keeps no state.
 */
#include "host/posix/clock.h"

#include <time.h>

namespace host::posix {

std::int64_t PosixClock::nowMs() noexcept {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // 2 s and 345678901 ns give 2345.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t PosixClock::epochSeconds() noexcept { return static_cast<std::int64_t>(::time(nullptr)); }

}  // namespace host::posix
