#include "common/StayUnminimised.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pendrel {

namespace {

class UnminimiseFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto *window = static_cast<QWidget *>(watched);
      if (window->isMinimized() && window->isVisible()) {
        // Once the window manager has finished minimising it.
        QTimer::singleShot(100, window, [w = QPointer<QWidget>(window)] {
          if (!w || !w->isMinimized())
            return;
          w->showNormal();
          w->raise();
          w->activateWindow();
        });
      }
    }
    return false;
  }
};

}  // namespace

void stayUnminimised(QWidget &window) { window.installEventFilter(new UnminimiseFilter(&window)); }

}  // namespace pendrel
