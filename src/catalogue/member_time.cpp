#include "catalogue/member_time.h"

namespace catalogue {

std::int64_t epochOf(const Member& m, lists::LocalClock& clock) {
  return m.unixTime ? *m.unixTime : clock.fromLocal(lists::dosDateTime(m.dosDate, m.dosTime));
}

lists::DateTime shownTimeOf(const Member& m) {
  return m.unixTime ? lists::localDateTime(*m.unixTime) : lists::dosDateTime(m.dosDate, m.dosTime);
}

}  // namespace catalogue
