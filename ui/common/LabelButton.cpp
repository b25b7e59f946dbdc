#include "ui/common/LabelButton.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextDocument>
#include <QTextFrame>

namespace pendrel {

LabelButton::LabelButton(const QString &text, QWidget *parent) : QAbstractButton(parent) {
  setText(text);
  // Tab only: a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  // Drawn in the label's colour, not a button's.
  setForegroundRole(QPalette::WindowText);
}

void LabelButton::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

QSize LabelButton::sizeHint() const {
  // As QLabel measures plain text: centring left out, as it would only add rounding.
  const int flags = int(alignment_ & ~(Qt::AlignVCenter | Qt::AlignHCenter));
  const QRect text = fontMetrics().boundingRect(0, 0, 2000, 2000, flags, this->text());
  const QMargins margins = contentsMargins();
  return (text.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
      .expandedTo(minimumSize());
}

void LabelButton::paintEvent(QPaintEvent *) {
  // The text laid out as a focusable QLabel lays out plain text (in a text document), so that the
  // button shows the very pixels of the label it replaces.
  QPainter painter(this);
  QTextDocument document;
  document.setUndoRedoEnabled(false);
  document.setDefaultFont(font());
  document.setPlainText(text());
  QTextOption layout = document.defaultTextOption();
  layout.setAlignment(alignment_);
  layout.setWrapMode(QTextOption::ManualWrap);
  document.setDefaultTextOption(layout);
  QTextFrameFormat frame = document.rootFrame()->frameFormat();
  frame.setMargin(0);
  document.rootFrame()->setFrameFormat(frame);
  const QRect contents = contentsRect();
  document.setTextWidth(contents.width());
  // The document lays out across; the vertical place is worked out here, as a label does.
  const qreal height = document.documentLayout()->documentSize().height();
  qreal top = 0;
  if (alignment_ & Qt::AlignVCenter)
    top = qMax((contents.height() - height) / 2, qreal(0));
  else if (alignment_ & Qt::AlignBottom)
    top = qMax(contents.height() - height, qreal(0));
  const QRectF place =
      QRectF(contents.x(), contents.y() + top, contents.width(), contents.height()).toAlignedRect();
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette = palette();
  if (isEnabled())
    context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
  painter.save();
  painter.translate(place.topLeft());
  painter.setClipRect(place.translated(-place.x(), -place.y()));
  document.documentLayout()->draw(&painter, context);
  painter.restore();
  // The keyboard's place: a focus frame, only while the focus is here.
  if (!hasFocus())
    return;
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect().adjusted(1, 1, -1, -1);
  option.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void LabelButton::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (!event->isAutoRepeat())
      click();
    event->accept();
    return;
  case Qt::Key_Space:
  case Qt::Key_Escape:
    // Space presses it as it presses any button (down, then clicked when let go).
    QAbstractButton::keyPressEvent(event);
    return;
  default:
    // The arrows and the rest go to the window, as from a label: QAbstractButton would move the
    // focus with the arrows.
    event->ignore();
  }
}

}  // namespace pendrel
