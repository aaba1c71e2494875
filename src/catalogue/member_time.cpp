#include "catalogue/member_time.h"

namespace catalogue {

MemberStamp stampOf(const Member& m, lists::LocalClock& clock) {
  MemberStamp s;
  if (m.unixTime) {
    s.epoch = *m.unixTime;
    s.shown = clock.toLocal(s.epoch);
  } else {
    s.shown = lists::dosDateTime(m.dosDate, m.dosTime);
    s.epoch = clock.fromLocal(s.shown);
  }
  return s;
}

}  // namespace catalogue
