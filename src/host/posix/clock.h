#pragma once
// The host's clock: a monotonic millisecond count and the wall-clock time.
#include "host/api/host.h"

namespace host::posix {

class PosixClock final : public Clock {
 public:
  std::int64_t nowMs() noexcept override;
  std::int64_t epochSeconds() noexcept override;
};

}  // namespace host::posix
