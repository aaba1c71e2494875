#include "host/posix/clock.h"

#include <time.h>

namespace host::posix {

std::int64_t PosixClock::nowMs() noexcept {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::tm PosixClock::localTime() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm out{};
  ::localtime_r(&now, &out);
  return out;
}

}  // namespace host::posix
