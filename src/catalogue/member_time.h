#pragma once
// A member's modification time as the panels show and compare it: a Unix
// time is shown in local time; DOS date and time words are shown as they
// stand and read as local time for the timestamp.
#include <cstdint>

#include "catalogue/member.h"
#include "lists/date_time.h"

namespace catalogue {

// Seconds since the epoch.
std::int64_t epochOf(const Member& m, lists::LocalClock& clock);
// The local date and time a panel line shows.
lists::DateTime shownTimeOf(const Member& m);

}  // namespace catalogue
