#pragma once
// When the next tick of the clock is due.

#include <QDate>
#include <QTime>

namespace pendrel {

// How far after a whole second of the wall clock a tick lands: early enough that the shown
// second changes at once, late enough that a timer firing a little early never lands before it.
constexpr int TickOffsetMs = 5;

// Milliseconds from `now` to the next whole second plus TickOffsetMs (at least 1).
int millisecondsToNextTick(const QTime &now);

// The date hint is rendered again on the first tick of a new day, however late that tick is.
inline bool dateHintIsStale(const QDate &renderedFor, const QDate &today) {
  return renderedFor != today;
}

}  // namespace pendrel
