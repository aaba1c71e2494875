#pragma once
// A member's modification time as the panels show and compare it.
#include <cstdint>

#include "catalogue/member.h"
#include "lists/date_time.h"

namespace catalogue {

struct MemberStamp {
  std::int64_t epoch = 0;  // seconds since the epoch
  lists::DateTime shown;   // the local date and time a panel line shows
};

// A Unix time is shown in local time; DOS date and time words are shown as
// they stand and read as local time for the epoch.
MemberStamp stampOf(const Member& m, lists::LocalClock& clock);

}  // namespace catalogue
