#include "ui/clock/DialHands.h"

#include "core/clock/DialGeometry.h"

#include <QPainter>
#include <QPen>

namespace pendrel {

namespace {

constexpr std::array<HandSpec, 3> Hands = {HourHand, MinuteHand, SecondHand};

}  // namespace

// The box of each hand's line from the centre, widened by half its pen and two pixels (the round
// ends, and the pixels an aliased wide line reaches beside its ideal edge).
std::array<QRect, 3> handAreas(int size, QTime time) {
  const int r = dialRadius(size);
  const auto ends = handEndPoints(size, time.hour(), time.minute(), time.second());
  std::array<QRect, 3> areas;
  for (size_t i = 0; i < areas.size(); ++i) {
    const int margin = Hands[i].width / 2 + 2;
    areas[i] = QRect(QPoint(r, r), QPoint(ends[i].x, ends[i].y))
                   .normalized()
                   .adjusted(-margin, -margin, margin, margin);
  }
  return areas;
}

QRegion movedHandsRegion(int size, QTime before, QTime after) {
  const auto was = handAreas(size, before);
  const auto now = handAreas(size, after);
  QRegion changed;
  for (size_t i = 0; i < now.size(); ++i)
    if (was[i] != now[i])
      changed += was[i].united(now[i]);
  return changed;
}

void paintHands(QPainter &painter, const QRect &area, int size, QTime time, const HandColors &colors) {
  const int r = dialRadius(size);
  const auto ends = handEndPoints(size, time.hour(), time.minute(), time.second());
  const auto areas = handAreas(size, time);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (size_t i = 0; i < Hands.size(); ++i) {
    if (!areas[i].intersects(area))
      continue;  // nothing of this hand in the area being painted
    QPen pen(colors[i]);
    pen.setWidth(Hands[i].width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPoint(r, r), QPoint(ends[i].x, ends[i].y));
  }
  painter.setPen(QPen(Qt::black, 1));
}

}  // namespace pendrel
