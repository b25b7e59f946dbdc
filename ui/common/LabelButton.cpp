#include "ui/common/LabelButton.h"

#include "ui/common/AccessibleInterface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace pendrel {

namespace {

class LabelButtonAccessible : public QAccessibleWidget {
public:
  explicit LabelButtonAccessible(LabelButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    const auto *button = static_cast<const LabelButton *>(widget());
    if (t == QAccessible::Name && button->accessibleName().isEmpty())
      return button->text();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString &action) override {
    if (action == pressAction())
      static_cast<LabelButton *>(widget())->press();
    else
      QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString &action) const override {
    if (action == pressAction())
      return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
};

QAccessibleInterface *labelButtonAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String(LabelButton::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType())
    return new LabelButtonAccessible(static_cast<LabelButton *>(object));
  return nullptr;
}

}  // namespace

LabelButton::LabelButton(const QString &text, QWidget *parent) : QLabel(text, parent) {
  installAccessibleFactory(labelButtonAccessible);
  // Tab only: a click leaves the focus where it was, so the mouse user sees the label unchanged.
  setFocusPolicy(Qt::TabFocus);
  setTextFormat(Qt::PlainText);
  dropEarlyAccessibleInterface(*this);
}

void LabelButton::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (!event->isAutoRepeat())
      press();
    event->accept();
    return;
  default:
    QLabel::keyPressEvent(event);
  }
}

void LabelButton::paintEvent(QPaintEvent *event) {
  QLabel::paintEvent(event);
  // The keyboard's place: a focus frame, only while the focus is here.
  if (!hasFocus())
    return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect().adjusted(1, 1, -1, -1);
  option.backgroundColor = palette().color(backgroundRole());
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void LabelButton::focusInEvent(QFocusEvent *event) {
  QLabel::focusInEvent(event);
  update();
}

void LabelButton::focusOutEvent(QFocusEvent *event) {
  QLabel::focusOutEvent(event);
  update();
}

}  // namespace pendrel
