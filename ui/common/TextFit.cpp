#include "ui/common/TextFit.h"

#include "ui/common/LabelButton.h"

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

// Whether `text` fits `room` in `font`, laid out with `flags` (alignment, wrapping).
bool fits(const QRect &contents, int flags, const QString &text, const QFont &font) {
  // A pixel free at each side: a glyph's ink (or an underline) may reach past its advance.
  const QRectF room = QRectF(contents).adjusted(1, 0, -1, 0);
  const QRectF needed = QFontMetricsF(font).boundingRect(room, flags, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

// `font`, or the largest smaller pixel size at which `text` fits, down to SmallestPixelSize.
QFont fittingFont(const QRect &contents, int flags, const QString &text, const QFont &font) {
  if (fits(contents, flags, text, font))
    return font;
  // Smaller in steps of a pixel, whichever way the font was given.
  QFont shown = font;
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  do
    shown.setPixelSize(--pixels);
  while (!fits(contents, flags, text, shown) && pixels > SmallestPixelSize);
  return shown;
}

}  // namespace

void fitLabelText(QLabel &label, const QFont &font) {
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  label.setFont(fittingFont(label.contentsRect(), flags, label.text(), font));
}

void fitLabelText(LabelButton &button, const QFont &font) {
  button.setFont(fittingFont(button.contentsRect(), int(button.alignment()), button.text(), font));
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
