#pragma once
// A menu icon drawn from the built-in artwork the first time it is shown: a menu's icons are not
// needed before the menu first opens, and drawing them all would lengthen the clock's start.

#include <QIcon>
#include <QIconEngine>

namespace pendrel {

class ArtworkIcon : public QIconEngine {
public:
  // Menu icon `index` (see menuIcon()).
  explicit ArtworkIcon(int index) : index_(index) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine *clone() const override { return new ArtworkIcon(index_); }
  QString key() const override { return QStringLiteral("pendrel-artwork"); }

private:
  // The icon as Qt makes it from the drawn picture (its disabled and selected looks too).
  const QIcon &drawn();

  int index_;
  QIcon drawn_;
};

}  // namespace pendrel
