#pragma once
// A member's modification time as a timestamp: DOS date and time words are
// read as local time.
#include <cstdint>

#include "catalogue/member.h"
#include "host/api/date_time.h"

namespace catalogue {

// Seconds since the epoch.
std::int64_t epochOf(const Member& m, host::LocalClock& clock);

}  // namespace catalogue
