#include "ui/common/StayUnminimised.h"

#include "ui/platform/DialogButtons.h"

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
    // Sent before the window is mapped: the window manager reads the window's kind then.
    if (event->type() == QEvent::Show)
      offerCloseButtonOnly(*static_cast<QWidget *>(watched));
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
