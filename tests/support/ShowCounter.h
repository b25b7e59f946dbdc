#pragma once
// Counts the showings of a widget (its Show events) while it lives.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace pendrel::test {

class ShowCounter : public QObject {
public:
  explicit ShowCounter(QWidget *watched) { watched->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Show)
      ++count;
    return false;
  }
};

}  // namespace pendrel::test
