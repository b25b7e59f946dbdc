/*
 * Builds the shared look from copies: the application's font and each widget's own palette are
 * copied, changed in one respect and handed back, so other settings stay as they were.
 */
#include "ui/info/InfoLook.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace pendrel {

QFont infoFont() {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
                    QStringLiteral("Arial Narrow"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("DejaVu Sans")});
  return font;
}

void fillInfoBackground(QWidget &window) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, InfoWindowColor);
  window.setPalette(palette);
  // A child widget paints no background from its palette unless this is set.
  window.setAutoFillBackground(true);
}

void setTextColor(QWidget *label, const QColor &color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace pendrel
