#include "ui/info/SplashWindow.h"

#include "ui/clock/Artwork.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/TextFit.h"
#include "ui/info/InfoLook.h"
#include "ui/platform/ScreenCentre.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace pendrel {

namespace {

// `text` as one unbreakable word that looks the same: the line breaker would otherwise break
// after a comma or at the space, which are switch characters here.
QString unbroken(const QString &text) {
  constexpr QChar WordJoiner(0x2060);
  QString joined;
  for (QChar c : text) {
    if (!joined.isEmpty())
      joined += WordJoiner;
    joined += c == QLatin1Char(' ') ? QChar(QChar::Nbsp) : c;
  }
  return joined;
}

}  // namespace

SplashWindow::SplashWindow(bool shownAtStart, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("splashWindow"));
  setWindowTitle(QStringLiteral("Splash"));
  setFixedSize(195, 184);
  fillInfoBackground(*this);
  // In the narrow face each text takes at most two lines of its label.
  const QFont font = infoFont();
  setFont(font);

  auto label = [this, font](const char *name, int top, const QString &text) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(16, top, 168, 32);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    setTextColor(l, InfoTextColor);
    fitLabelText(*l, font);
    return l;
  };
  greetingLabel_ =
      label("greetingLabel", 16, QStringLiteral("Pendrel is a desktop clock offered to you by Corvamet."));
  menuHintLabel_ = label("menuHintLabel", 56,
                         QStringLiteral("Right-click on the clock for options and to close the clock."));
  resetHintLabel_ = label(
      "resetHintLabel", 96,
      QStringLiteral("To reset the clock use the switch ") + unbroken(QStringLiteral("[-,\\,/, ]reset.")));

  pictureLabel_ = new QLabel(this);
  pictureLabel_->setObjectName(QStringLiteral("pictureLabel"));
  const QPixmap picture = QPixmap::fromImage(splashPicture());
  pictureLabel_->setPixmap(picture);
  pictureLabel_->setGeometry(QRect(QPoint(16, 136), picture.size()));

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setGeometry(48, 152, 136, 10);
  bar_->setRange(0, BarFull);
  bar_->setValue(BarFull);
  bar_->setTextVisible(false);

  // The count starts now: the program creates this window at start, and the splash closes about
  // ten seconds after that, however long the clock took to appear. A splash that will not be shown
  // does not count: it would only wake the program ten times for nothing.
  countdownTimer_ = new QTimer(this);
  countdownTimer_->setObjectName(QStringLiteral("countdownTimer"));
  countdownTimer_->setInterval(StepInterval);
  connect(countdownTimer_, &QTimer::timeout, this, [this] { guarded([this] { countDown(); }); });
  if (shownAtStart)
    countdownTimer_->start();
}

void SplashWindow::countDown() {
  const int position = bar_->value() - BarStep;
  bar_->setValue(std::max(position, bar_->minimum()));
  if (position <= 0) {
    countdownTimer_->stop();
    accept();
  }
}

void SplashWindow::showEvent(QShowEvent *event) {
  if (!event->spontaneous())
    guarded([this] {
      centreOnScreen(*this);
      // On when shown; a count that is already running goes on from where it is.
      if (!countdownTimer_->isActive())
        countdownTimer_->start();
    });
  QDialog::showEvent(event);
}

void SplashWindow::keyPressEvent(QKeyEvent *event) { event->ignore(); }

}  // namespace pendrel
