#include "ui/info/AboutWindow.h"

#include "ui/common/ErrorReport.h"
#include "ui/common/LabelButton.h"
#include "ui/common/StayUnminimised.h"
#include "ui/common/TextFit.h"
#include "ui/info/InfoLook.h"
#include "ui/platform/ScreenCentre.h"
#include "ui/platform/UrlOpener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

namespace pendrel {

namespace {

// The texts are 21 pixels high on labels 128 pixels wide; in a wider face they shrink to fit
// (showTexts).
QFont labelFont(int pixelHeight, bool bold, bool underline = false) {
  QFont font = infoFont();
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

}  // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("aboutWindow"));
  stayUnminimised(*this);
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(159, 213);
  fillInfoBackground(*this);

  // The address and Close are buttons that look like the labels above them.
  auto place = [this](auto *l, const char *name, QRect where, const QFont &font, const QColor &color) {
    l->setObjectName(QLatin1String(name));
    l->setGeometry(where);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    setTextColor(l, color);
    return l;
  };
  auto label = [this, place](const char *name, QRect where, const QFont &font, const QColor &color) {
    return place(new QLabel(this), name, where, font, color);
  };
  auto button = [this, place](const char *name, QRect where, const QFont &font, const QColor &color) {
    return place(new LabelButton(QString(), this), name, where, font, color);
  };
  titleLabel_ = label("titleLabel", QRect(16, 16, 128, 30), labelFont(21, true), InfoTextColor);
  makerLabel_ = label("makerLabel", QRect(16, 56, 128, 30), labelFont(21, true), InfoTextColor);
  copyrightLabel_ = label("copyrightLabel", QRect(16, 96, 128, 30), labelFont(21, true), InfoTextColor);
  websiteLabel_ = button("websiteLabel", QRect(16, 136, 128, 30), labelFont(21, true, true), InfoTextColor);
  websiteLabel_->setCursor(Qt::PointingHandCursor);
  const QColor closeColor = QApplication::palette().color(QPalette::Highlight);
  closeLabel_ = button("closeLabel", QRect(16, 184, 128, 24), labelFont(16, false), closeColor);
  closeLabel_->setText(QStringLiteral("Close"));
  // Close turns bold under the mouse (eventFilter).
  closeLabel_->installEventFilter(this);
  connect(websiteLabel_, &LabelButton::clicked, this, [this] { guarded([this] { openWebsite(); }); });
  connect(closeLabel_, &LabelButton::clicked, this, [this] { guarded([this] { close(); }); });

  languageTimer_ = new QTimer(this);
  languageTimer_->setObjectName(QStringLiteral("languageTimer"));
  languageTimer_->setInterval(LanguageInterval);
  connect(languageTimer_, &QTimer::timeout, this, [this] { guarded([this] { switchLanguage(); }); });

  // Coming back to this window from another of the program's windows starts it in Dutch again;
  // coming back from another program does not.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
    if (isVisible() && focus != nullptr && focus != windowHandle())
      leftForOwnWindow_ = true;
  });
}

QUrl AboutWindow::websiteUrl() const {
  return QUrl(language_ == Language::Dutch ? QStringLiteral("https://www.corvamet.nl/")
                                           : QStringLiteral("https://www.corvamet.com/"));
}

void AboutWindow::showTexts() {
  const bool dutch = language_ == Language::Dutch;
  titleLabel_->setText(dutch ? QStringLiteral("Pendrel door") : QStringLiteral("Pendrel by"));
  websiteLabel_->setText(dutch ? QStringLiteral("corvamet.nl") : QStringLiteral("corvamet.com"));
  makerLabel_->setText(QStringLiteral("Corvamet"));
  copyrightLabel_->setText(QStringLiteral("\u00a9 2026"));
  for (QLabel *label : {titleLabel_, makerLabel_, copyrightLabel_})
    fitLabelText(*label, labelFont(21, true));
  fitLabelText(*websiteLabel_, labelFont(21, true, true));
}

void AboutWindow::switchLanguage() {
  language_ = language_ == Language::Dutch ? Language::English : Language::Dutch;
  showTexts();
}

void AboutWindow::openWebsite() {
  // Whether a browser started or not, the window stays as it is.
  openUrl(websiteUrl());
}

void AboutWindow::activate() {
  language_ = Language::Dutch;
  showTexts();
  // Switching a running timer on again does not restart its count.
  if (!languageTimer_->isActive())
    languageTimer_->start();
}

void AboutWindow::showEvent(QShowEvent *event) {
  if (!event->spontaneous())
    guarded([this] {
      leftForOwnWindow_ = false;
      centreOnScreen(*this);
      // The window itself has the keys until Tab moves to the address or Close: a stray Space
      // opens no browser.
      setFocus(Qt::OtherFocusReason);
      activate();
    });
  QDialog::showEvent(event);
}

void AboutWindow::hideEvent(QHideEvent *event) {
  // However the window closed: Close, the close box or Escape. "Close" is bold only while the
  // pointer is over it; a window closed under the pointer gets no Leave to say so.
  if (!event->spontaneous()) {
    languageTimer_->stop();
    QFont font = closeLabel_->font();
    font.setBold(false);
    closeLabel_->setFont(font);
  }
  QDialog::hideEvent(event);
}

void AboutWindow::changeEvent(QEvent *event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && leftForOwnWindow_)
    guarded([this] {
      leftForOwnWindow_ = false;
      activate();
    });
  QDialog::changeEvent(event);
}

void AboutWindow::keyPressEvent(QKeyEvent *event) {
  // Close is the window's default: Return closes it when no button has the focus, as Escape does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == closeLabel_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    const bool entered = event->type() == QEvent::Enter;
    guarded([&] {
      QFont font = closeLabel_->font();
      font.setBold(entered);
      closeLabel_->setFont(font);
    });
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pendrel
