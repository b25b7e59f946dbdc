/*
 * Works out a timer's wait: 250 ms into a second gives 751, an invalid time 1001.
 */
#include "core/clock/TickSchedule.h"

namespace pendrel {

int millisecondsToNextTick(const QTime &now) {
  const int intoSecond = now.isValid() ? now.msec() : 0;
  return 1000 - intoSecond + TickOffsetMs;
}

}  // namespace pendrel
