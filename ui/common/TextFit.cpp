#include "ui/common/TextFit.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>

namespace pendrel {

namespace {

constexpr int SmallestPixelSize = 6;

bool fits(const QLabel &label, const QFont &font) {
  // A pixel free at each side: a glyph's ink (or an underline) may reach past its advance.
  const QRectF room = QRectF(label.contentsRect()).adjusted(1, 0, -1, 0);
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRectF needed = QFontMetricsF(font).boundingRect(room, flags, label.text());
  return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace

void fitLabelText(QLabel &label, const QFont &font) {
  if (fits(label, font)) {
    label.setFont(font);
    return;
  }
  // Smaller in steps of a pixel, whichever way the font was given.
  QFont shown = font;
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  do
    shown.setPixelSize(--pixels);
  while (!fits(label, shown) && pixels > SmallestPixelSize);
  label.setFont(shown);
}

QString textInLines(const QString &text, const QFont &font, int width, int lines) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList shown;
  bool cut = false;
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid())
      break;
    line.setLineWidth(width);
    if (i < lines - 1) {
      shown << text.mid(line.textStart(), line.textLength()).trimmed();
      continue;
    }
    cut = line.textStart() + line.textLength() < text.size();
    shown << (cut ? QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width)
                  : text.mid(line.textStart()));
  }
  layout.endLayout();
  return cut ? shown.join(QLatin1Char('\n')) : text;
}

}  // namespace pendrel
