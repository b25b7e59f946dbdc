/*
 * Each QIconEngine request from Qt is forwarded to one QIcon that holds the artwork at several
 * scales.
 */
#include "ui/clock/ArtworkIcon.h"

#include "ui/clock/Artwork.h"

#include <QPainter>

namespace pendrel {

const QIcon &ArtworkIcon::drawn() {
  // scalableMenuIcon() throws for an index out of range, so a wrong index shows up here, at the
  // first request, and not in the constructor.
  if (drawn_.isNull())
    drawn_ = scalableMenuIcon(index_);
  return drawn_;
}

void ArtworkIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) {
  drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap ArtworkIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
  return drawn().pixmap(size, mode, state);
}

QSize ArtworkIcon::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) {
  return drawn().actualSize(size, mode, state);
}

QList<QSize> ArtworkIcon::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return drawn().availableSizes(mode, state);
}

}  // namespace pendrel
