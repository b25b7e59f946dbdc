#include "ui/common/StockDialog.h"

#include "ui/common/StayUnminimised.h"
#include "ui/platform/ScreenCentre.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace pendrel {

namespace {

// Centres the dialog at its first showing, once Qt has given it its size (a font dialog sizes
// itself only then).
class CentreAtShow : public QObject {
public:
  CentreAtShow(QDialog &dialog, const QWidget *clock) : QObject(&dialog), clock_(clock) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show) {
      auto *dialog = static_cast<QDialog *>(watched);
      centreOnScreen(*dialog, clock_ ? clock_->screen() : nullptr);
    }
    return false;
  }

private:
  QPointer<const QWidget> clock_;
};

}  // namespace

void likeOwnDialog(QDialog &dialog, const QWidget *clock, DialogPlace place) {
  stayUnminimised(dialog);
  if (place == DialogPlace::CentredOnClockScreen) {
    // Sized as Qt would size it at the showing, and centred before it is mapped.
    dialog.adjustSize();
    centreOnScreen(dialog, clock ? clock->screen() : nullptr);
    dialog.installEventFilter(new CentreAtShow(dialog, clock));
  }
}

}  // namespace pendrel
