#pragma once
// When the next tick of the clock is due.

#include <QDate>
#include <QTime>

namespace pendrel {

// How far after a whole second of the wall clock a tick is armed for. A precise timer never fires
// before its time, and `now` counts whole milliseconds (the moment itself can be up to one later),
// so one millisecond keeps every tick after the second it shows; the wall clock drifting against
// the timer's clock (at most half a millisecond a second while it is adjusted) fits in it too.
constexpr int TickOffsetMs = 1;

// Milliseconds from `now` to the next whole second plus TickOffsetMs.
int millisecondsToNextTick(const QTime &now);

// The date hint is rendered again on the first tick of a new day, however late that tick is.
inline bool dateHintIsStale(const QDate &renderedFor, const QDate &today) { return renderedFor != today; }

}  // namespace pendrel
