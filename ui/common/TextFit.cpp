#include "common/TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace pendrel {

namespace {

constexpr qreal SmallestPixelSize = 6;

bool fits(const QLabel &label, const QFont &font) {
  // A pixel free at each side: a glyph's ink (or an underline) may reach past its advance.
  const QRectF room = QRectF(label.contentsRect()).adjusted(1, 0, -1, 0);
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRectF needed = QFontMetricsF(font).boundingRect(room, flags, label.text());
  return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace

void fitLabelText(QLabel &label, const QFont &font) {
  QFont shown = font;
  // Sizes in pixels whichever way the font was given, so a step is the same on every screen.
  qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  shown.setPixelSize(int(std::lround(pixels)));
  if (font.pixelSize() <= 0 && fits(label, font)) {
    label.setFont(font);
    return;
  }
  while (!fits(label, shown) && pixels > SmallestPixelSize) {
    pixels -= 1;
    shown.setPixelSize(int(pixels));
  }
  label.setFont(shown);
}

}  // namespace pendrel
