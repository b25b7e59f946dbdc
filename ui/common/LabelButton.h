#pragma once
// A label that acts as a button. The mouse sees the label it is: it takes no focus from a click,
// and its owner watches the mouse on it (hover, click, drag) as on any label. The keyboard and
// screen readers see a push button: Tab reaches it, Space and Return press it, and assistive
// technology finds a button named by its text with a Press action.

#include <QLabel>

namespace pendrel {

class LabelButton : public QLabel {
  Q_OBJECT
public:
  explicit LabelButton(const QString &text, QWidget *parent = nullptr);

  // What Space, Return and a screen reader's Press action do.
  void press() { emit pressed(); }

signals:
  void pressed();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
};

}  // namespace pendrel
