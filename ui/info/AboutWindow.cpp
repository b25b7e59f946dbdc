#include "ui/info/AboutWindow.h"

#include "ui/common/ErrorReport.h"
#include "ui/common/LabelButton.h"
#include "ui/common/StayUnminimised.h"
#include "ui/common/TextFit.h"
#include "ui/platform/ScreenCentre.h"
#include "ui/platform/UrlOpener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace pendrel {

namespace {

const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);

// Narrow faces first: the texts are 21 pixels high on labels 128 pixels wide. DejaVu Sans, which
// the package depends on, is wider: the texts then shrink to fit (showTexts).
const QStringList FontFamilies = {QStringLiteral("Liberation Sans Narrow"),
                                  QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Arial Narrow"),
                                  QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};

QFont labelFont(int pixelHeight, bool bold, bool underline = false) {
  QFont font = QApplication::font();
  font.setFamilies(FontFamilies);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

void setTextColor(QLabel *label, const QColor &color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

bool isLeftClick(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::MouseButtonRelease)
    return false;
  const auto *mouse = static_cast<QMouseEvent *>(event);
  const auto *widget = static_cast<QWidget *>(watched);
  return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

}  // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("aboutWindow"));
  stayUnminimised(*this);
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(159, 213);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Yellow);
  setPalette(palette);
  setAutoFillBackground(true);

  // The address and Close are buttons for the keyboard and screen readers (Tab, Space, Return);
  // the mouse clicks them as the labels they look like (eventFilter).
  auto label = [this](const char *name, QRect place, const QFont &font, const QColor &color,
                      bool button = false) {
    QLabel *l = button ? new LabelButton(QString(), this) : new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    setTextColor(l, color);
    return l;
  };
  titleLabel_ = label("titleLabel", QRect(16, 16, 128, 30), labelFont(21, true), Blue);
  makerLabel_ = label("makerLabel", QRect(16, 56, 128, 30), labelFont(21, true), Blue);
  copyrightLabel_ = label("copyrightLabel", QRect(16, 96, 128, 30), labelFont(21, true), Blue);
  websiteLabel_ = static_cast<LabelButton *>(
      label("websiteLabel", QRect(16, 136, 128, 30), labelFont(21, true, true), Blue, true));
  websiteLabel_->setCursor(Qt::PointingHandCursor);
  const QColor closeColor = QApplication::palette().color(QPalette::Highlight);
  closeLabel_ = static_cast<LabelButton *>(
      label("closeLabel", QRect(16, 184, 128, 24), labelFont(16, false), closeColor, true));
  closeLabel_->setText(QStringLiteral("Close"));
  websiteLabel_->installEventFilter(this);
  closeLabel_->installEventFilter(this);
  connect(websiteLabel_, &LabelButton::pressed, this, [this] { guarded([this] { openWebsite(); }); });
  connect(closeLabel_, &LabelButton::pressed, this, [this] { guarded([this] { close(); }); });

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
  if (watched == websiteLabel_ && isLeftClick(watched, event)) {
    guarded([this] { openWebsite(); });
    return true;
  }
  if (watched == closeLabel_) {
    if (isLeftClick(watched, event)) {
      guarded([this] { close(); });
      return true;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      const bool entered = event->type() == QEvent::Enter;
      guarded([&] {
        QFont font = closeLabel_->font();
        font.setBold(entered);
        closeLabel_->setFont(font);
      });
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pendrel
