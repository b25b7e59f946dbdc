#pragma once
// The analog clock's three hands: where each one can touch the dial at a time of day, what must
// be repainted when they move, and their drawing.

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QTime>

#include <array>

class QPainter;

namespace pendrel {

// Hour, minute and second hand, in that order.
using HandColors = std::array<QColor, 3>;

// The pixels each hand can touch at `time` on a dial of `size`.
std::array<QRect, 3> handAreas(int size, QTime time);

// Where the dial must be painted again when its hands go from `before` to `after`: the old and
// the new place of each hand that moved.
QRegion movedHandsRegion(int size, QTime before, QTime after);

// Draws the hands for `time` on a dial of `size`, those that reach into `area` only.
void paintHands(QPainter &painter, const QRect &area, int size, QTime time, const HandColors &colors);

}  // namespace pendrel
