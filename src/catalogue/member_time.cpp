#include "catalogue/member_time.h"

namespace catalogue {

std::int64_t epochOf(const Member& m, lists::LocalClock& clock) {
  return m.unixTime ? *m.unixTime : clock.fromLocal(lists::dosDateTime(m.dosDate, m.dosTime));
}

}  // namespace catalogue
