/*
 * Consults the clock only when the member holds no Unix time.
 */
#include "catalogue/member_time.h"

namespace catalogue {

std::int64_t epochOf(const Member& m, host::LocalClock& clock) {
  return m.unixTime ? *m.unixTime : clock.fromLocal(host::dosDateTime(m.dosDate, m.dosTime));
}

}  // namespace catalogue
