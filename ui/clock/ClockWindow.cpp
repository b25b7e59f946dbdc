#include "ui/clock/ClockWindow.h"

#include "core/clock/DialGeometry.h"
#include "core/clock/ScreenPlace.h"
#include "core/clock/TickSchedule.h"
#include "core/format/DateTimeFormat.h"
#include "core/platform/SystemClock.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsFileFormat.h"
#include "core/text/DigitChange.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/ClockMenu.h"
#include "ui/clock/ColorValue.h"
#include "ui/clock/DialHands.h"
#include "ui/clock/FacePicture.h"
#include "ui/clock/TimeFont.h"
#include "ui/common/AccessibleInterface.h"
#include "ui/common/ErrorReport.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/WindowShape.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace pendrel {

namespace {

QRegion regionFromSpans(const std::vector<MaskSpan> &spans) {
  QRegion region;
  for (const MaskSpan &span : spans)
    region += QRect(span.x, span.y, span.width, 1);
  return region;
}

}  // namespace

namespace {

// The time as text; a class of its own, so that a screen reader's view of it is the one below
// rather than a plain label's.
class TimeLabel : public QLabel {
  Q_OBJECT
public:
  TimeLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    dropEarlyAccessibleInterface(*this);
  }
};

// The time label and the dial read the shown time when a screen reader asks for their name. Set
// as their name at every tick, the time would be announced every second.
class ShownTimeAccessible : public QAccessibleWidget {
public:
  ShownTimeAccessible(QWidget *part, const ClockWindow *clock)
      : QAccessibleWidget(part, QAccessible::StaticText), clock_(clock) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      return clock_->shownTime();
    return QAccessibleWidget::text(t);
  }

private:
  const ClockWindow *clock_;
};

QAccessibleInterface *shownTimeAccessible(const QString &, QObject *object) {
  if (object == nullptr || !object->isWidgetType())
    return nullptr;
  const auto *clock = qobject_cast<const ClockWindow *>(object->parent());
  if (clock == nullptr ||
      (qobject_cast<TimeLabel *>(object) == nullptr && object->objectName() != QLatin1String("dial")))
    return nullptr;
  return new ShownTimeAccessible(static_cast<QWidget *>(object), clock);
}

}  // namespace

ClockWindow::ClockWindow(ClockSettings &settings, const LocaleFormat &locale)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), locale_(locale),
      settings_(settings) {
  setObjectName(QStringLiteral("clockWindow"));
  setWindowTitle(QStringLiteral("frmPendrel"));
  // What the window is, for a screen reader, whatever its caption.
  setAccessibleName(QStringLiteral("Pendrel clock"));
  installAccessibleFactory(shownTimeAccessible);
  setAutoFillBackground(true);
  // The date is shown as the tooltip; a desktop clock is almost never the active window.
  setAttribute(Qt::WA_AlwaysShowToolTips);

  timeLabel_ = new TimeLabel(QStringLiteral("00:00:00"), this);
  timeLabel_->setObjectName(QStringLiteral("timeLabel"));
  // A label without a name of its own tells a screen reader of every new text, every second;
  // its name is read from shownTime() instead (ShownTimeAccessible).
  timeLabel_->setAccessibleName(QStringLiteral("Time"));
  timeLabel_->move(0, 0);
  timeLabel_->setAutoFillBackground(false);  // the window's back colour shows behind the text
  timeLabel_->adjustSize();
  timeLabel_->installEventFilter(this);

  dial_ = new FacePicture(this);
  dial_->setObjectName(QStringLiteral("dial"));
  dropEarlyAccessibleInterface(*dial_);  // its name is the shown time, once it is called "dial"
  dial_->setGeometry(0, 0, ClockSizeSmall, ClockSizeSmall);
  dial_->hide();
  dial_->installEventFilter(this);
  dial_->setOverlay([this](QPainter &painter, const QRect &area) { paintHands(painter, area); });

  menu_ = new ClockMenu(settings_, *this);
  applyPalette();
  resize(timeLabel_->size());
  setWindowOpacity(alpha_ / 255.0);
  // The window as designed shows the code defaults; from here on it follows the settings.
  // A screen that goes away (a monitor unplugged, a lower resolution) or comes back.
  for (QScreen *screen : QGuiApplication::screens())
    watchScreen(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
    watchScreen(screen);
    QTimer::singleShot(0, this, [this] { showAtStoredPlace(); });
  });
  connect(qApp, &QGuiApplication::screenRemoved, this,
          [this] { QTimer::singleShot(0, this, [this] { showAtStoredPlace(); }); });
  connect(&settings_, &ClockSettings::changed, this,
          [this](const SettingValues &before) { applySettings(&before); });
  connect(&settings_, &ClockSettings::reloaded, this, [this] { applySettings(nullptr); });
}

ClockWindow::~ClockWindow() = default;

// ---- Showing, the time ----

void ClockWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  applyDeviceShape();
  deviceShapePending_ = true;  // and again at the first paint, see paintEvent
}

void ClockWindow::resetDial() {
  dial_->setGeometry(0, 0, ClockSizeSmall, ClockSizeSmall);
  dial_->hide();
}

void ClockWindow::startShowingTime(const QDateTime &moment) {
  showingTime_ = true;
  showTime(moment);
  // The size and shape for the loaded mode, so that a window not yet shown is mapped with them
  // (in analog mode the first pass gives the dial's size, the second its shape).
  layOut();
  layOut();
  // With its size known: wholly on today's screens.
  showAtStoredPlace();
}

void ClockWindow::showAtStoredPlace() {
  if (dragActive_)
    return;
  const QRect stored(shownPosition(settings_->left), shownPosition(settings_->top), width(), height());
  std::vector<QRect> screens;
  for (const QScreen *screen : QGuiApplication::screens())
    screens.push_back(screen->availableGeometry());
  const QPoint at = placeOnScreens(stored, screens);
  if (pos() != at)
    move(at);
}

void ClockWindow::watchScreen(QScreen *screen) {
  // Once Qt has taken in the change everywhere (a screen that goes takes its windows along).
  const auto again = [this] { QTimer::singleShot(0, this, [this] { showAtStoredPlace(); }); };
  // A new size changes the available area too: one signal covers both.
  connect(screen, &QScreen::availableGeometryChanged, this, again);
}

void ClockWindow::updateDateHint(QDate today) {
  if (dateHintIsStale(hintDate_, today))
    setDateHint();
}

void ClockWindow::showTime(const QDateTime &moment) {
  const QString time = QString::fromStdString(renderDateTime(settings_->timeFormat, toDays(moment), locale_));
  shownTime_ = time;
  if (settings_->analogOn) {
    analogTick(moment.time());
  } else {
    const QString previous = timeLabel_->text();
    timeLabel_->setText(time);
    // Measured and resized only when the width can have changed: a new second changes digits
    // alone, which in most fonts are all of one width.
    if (previous != time && !(digitsOfOneWidth_ && differsInDigitsOnly(previous, time)))
      timeLabel_->adjustSize();
  }
}

void ClockWindow::measureDigits() {
  // Every digit as wide as the others, alone and beside the characters of the time formats
  // (a font that kerns "1:" tighter than "0:" fails this and is measured every second).
  const QFontMetrics metrics(timeLabel_->font());
  const auto advance = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
  digitsOfOneWidth_ = true;
  for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1))
    for (const QString &around : {QStringLiteral("0"), QStringLiteral(":"), QStringLiteral(" ")})
      digitsOfOneWidth_ = digitsOfOneWidth_ && advance(QString(d)) == advance(QStringLiteral("0")) &&
                          advance(d + around) == advance(QStringLiteral("0") + around) &&
                          advance(around + d) == advance(around + QStringLiteral("0"));
}

void ClockWindow::analogTick(QTime now) {
  const QTime previous = handsTime_;
  handsTime_ = now;
  // After a change of mode or size the layout still moves (size first, then shape): then the
  // whole window is painted again.
  if (layOut() || !previous.isValid()) {
    repaint();
    return;
  }
  // Otherwise only where a hand was or now is: the rest of the dial is already on the screen.
  const QRegion changed = movedHandsRegion(settings_->clockSize, previous, handsTime_);
  if (!changed.isEmpty())
    dial_->repaintArea(changed);
}

void ClockWindow::setDateHint() {
  const QDateTime moment = nowLocal();
  // Remember the day first: a format that cannot be rendered must not be retried every second.
  hintDate_ = moment.date();
  const QString date = QString::fromStdString(renderDateTime(settings_->dateFormat, toDays(moment), locale_));
  setToolTip(date);
  setAccessibleDescription(date);
}

// ---- Showing the settings ----

void ClockWindow::applySettings(const SettingValues *before) {
  const SettingValues &v = settings_.values();
  const auto differs = [before, &v](auto member) { return !before || before->*member != v.*member; };

  if (differs(&SettingValues::onTop))
    applyStayOnTop(v.onTop);
  // The stored place is shown at the nearest place the window system can reach, wholly on the
  // screens; a drag stores the place the window was dragged to.
  // (A drag has put the window at the place it stores already, also partly off the screen.)
  if ((differs(&SettingValues::left) || differs(&SettingValues::top)) &&
      pos() != QPoint(shownPosition(v.left), shownPosition(v.top)))
    showAtStoredPlace();
  if (differs(&SettingValues::analogOn)) {
    handsTime_ = QTime();
    // The other display shows the time at once, not only from the next tick.
    if (showingTime_)
      showTime(nowLocal());
    fullRepaint();
  }
  if (differs(&SettingValues::fontName) || differs(&SettingValues::fontSize) ||
      differs(&SettingValues::bold) || differs(&SettingValues::italic) ||
      differs(&SettingValues::strikeOut) || differs(&SettingValues::underline)) {
    timeLabel_->setFont(timeFont(v, font()));
    timeLabel_->adjustSize();
    measureDigits();
  }
  if (differs(&SettingValues::foreColor) || differs(&SettingValues::backColor)) {
    applyPalette();
    update();
  }
  if (differs(&SettingValues::percentage)) {
    alpha_ = opacityAlpha(v.percentage);
    setWindowOpacity(alpha_ / 255.0);
  }
  if (before && differs(&SettingValues::clockSize))
    fullRepaint();
  if (differs(&SettingValues::colorHour) || differs(&SettingValues::colorMinute) ||
      differs(&SettingValues::colorSecond))
    dial_->update();
  // An error of the face or the date hint is reported and the rest is still shown.
  if (differs(&SettingValues::clockFace) || differs(&SettingValues::faceFile))
    guarded([this] { showFace(); });
  if (differs(&SettingValues::dateFormat))
    guarded([this] { setDateHint(); });
  // A new time format shows from the next tick.
  if (!before)
    update();
}

// ---- Painting and layout ----

void ClockWindow::fullRepaint() {
  layOut();
  repaint();  // paints the dial picture too, before returning
}

QRegion ClockWindow::expectedMask() const {
  if (settings_->analogOn) {
    // The dial's shape depends on its size and the screen's scale only: build it once for each.
    const int size = settings_->clockSize;
    const qreal ratio = devicePixelRatioF();
    if (dialMaskSize_ != size || dialMaskRatio_ != ratio) {
      if (ratio != 1 && devicePixelShapeSupported()) {
        const auto device = dialDeviceMaskSpans(size, ratio);
        dialDeviceShape_ = regionFromSpans(device);
        dialMask_ = regionFromSpans(logicalCover(device, ratio));
      } else {
        dialDeviceShape_ = QRegion();
        dialMask_ = regionFromSpans(dialMaskSpans(size));
      }
      dialMaskSize_ = size;
      dialMaskRatio_ = ratio;
    }
    return dialMask_;
  }
  const MaskRect r = digitalMaskRect(timeLabel_->width(), timeLabel_->height());
  return QRegion(r.x, r.y, r.width, r.height);
}

QRegion ClockWindow::deviceShape() const {
  return settings_->analogOn && mask() == expectedMask() ? dialDeviceShape_ : QRegion();
}

bool ClockWindow::applyMask(const QRegion &mask) {
  if (mask == this->mask())
    return false;
  setMask(mask);
  applyDeviceShape();
  return true;
}

void ClockWindow::applyDeviceShape() {
  // Qt gives the native window the logical mask, scaled (when the mask is set and when the window
  // is made); the finer shape replaces it.
  const QRegion shape = deviceShape();
  if (!shape.isEmpty())
    setDevicePixelShape(this, shape);
}

bool ClockWindow::layOut() {
  bool changed = false;
  if (!settings_->analogOn) {
    dial_->hide();
    if (size() != timeLabel_->size()) {
      resize(timeLabel_->size());
      changed = true;
    }
    changed |= applyMask(expectedMask());
    timeLabel_->show();
    return changed;
  }
  const int s = settings_->clockSize;
  // A shape only fits a window of its own size; after a change of mode or size it takes effect
  // at the first paint at which the window has the dial's size.
  if (size() == QSize(s, s))
    changed |= applyMask(expectedMask());
  timeLabel_->hide();
  if (dial_->geometry() != QRect(0, 0, s, s) || dial_->isHidden()) {
    dial_->setGeometry(0, 0, s, s);
    dial_->show();
    changed = true;
  }
  if (size() != QSize(s, s)) {
    resize(s, s);
    changed = true;
  }
  return changed;
}

void ClockWindow::paintEvent(QPaintEvent *) {
  guarded([this] {
    layOut();
    // Qt's xcb layer may make the X window anew when it shows it (after a change of
    // stay-on-top) and give it the logical mask: the first paint after a showing comes later.
    if (deviceShapePending_) {
      deviceShapePending_ = false;
      applyDeviceShape();
    }
  });
}

void ClockWindow::paintHands(QPainter &painter, const QRect &area) const {
  if (!settings_->analogOn || !handsTime_.isValid())
    return;
  const QColor text = palette().color(QPalette::WindowText);
  const HandColors colors = {colorFromValue(settings_->colorHour, text),
                             colorFromValue(settings_->colorMinute, text),
                             colorFromValue(settings_->colorSecond, text)};
  pendrel::paintHands(painter, area, settings_->clockSize, handsTime_, colors);
}

void ClockWindow::showFace() {
  if (!settings_->faceFile.empty()) {
    dial_->setPicture(loadFacePictureFile(settings_->faceFile));
    return;
  }
  const int face = settings_->clockFace;
  dial_->setPicture(faceImage(face), [face](QSize pixels) { return faceImageForPixels(face, pixels); });
}

// ---- The label and the mouse ----

void ClockWindow::followLabel() {
  // The window follows the label; its top-left corner stays where it is.
  if (!settings_->analogOn)
    resize(timeLabel_->size());
}

void ClockWindow::startDrag(Qt::MouseButton button, int x, int y) {
  dragActive_ = button == Qt::LeftButton;
  dragMoved_ = false;
  dragStart_ = QPoint(x, y);
}

void ClockWindow::drag(int x, int y) {
  if (!dragActive_)
    return;
  const QPoint step(x - dragStart_.x(), y - dragStart_.y());
  if (step.isNull())
    return;
  dragMoved_ = true;
  move(pos() + step);
}

void ClockWindow::endDrag() {
  dragActive_ = false;
  // Only the user's move changes the stored place: where the window manager put or held the
  // clock (a place off every screen, a monitor that is not there today) is never stored.
  if (dragMoved_) {
    dragMoved_ = false;
    const QPoint place = pos();
    settings_.change([place](SettingValues &v) {
      v.left = place.x();
      v.top = place.y();
    });
  }
}

bool ClockWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == timeLabel_ || watched == dial_) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      // A double-click on the time text closes the clock; on the dial it does nothing.
      if (watched == timeLabel_ && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        guarded([this] { close(); });
        return true;
      }
      break;
    case QEvent::Resize:
      if (watched == timeLabel_)
        guarded([this] { followLabel(); });
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The label and the dial do not take mouse presses, so they reach the window with the pointer in
// window coordinates, which are the pressed part's coordinates too (both sit at the top-left).
void ClockWindow::mousePressEvent(QMouseEvent *event) {
  // Where the window system places windows itself (Wayland), only it can move the clock.
  if (event->button() == Qt::LeftButton && windowSystemPlacesWindows() && windowHandle()) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  const QPoint p = event->position().toPoint();
  guarded([&] { startDrag(event->button(), p.x(), p.y()); });
  event->accept();
}

void ClockWindow::mouseMoveEvent(QMouseEvent *event) {
  // The pointer in the pressed part's coordinates, taken from the screen position and the place
  // this window has now. The event's own window position can be stale: when a move is still on
  // its way to the window system, it counts the previous step twice and the window runs ahead.
  const QPoint p = event->globalPosition().toPoint() - pos();
  guarded([&] { drag(p.x(), p.y()); });
  event->accept();
}

void ClockWindow::mouseReleaseEvent(QMouseEvent *event) {
  guarded([this] { endDrag(); });
  event->accept();
}

void ClockWindow::contextMenuEvent(QContextMenuEvent *event) {
  if (event->reason() == QContextMenuEvent::Mouse)
    menu_->popup(event->globalPos());
  else
    openMenuAtClock();
  event->accept();
}

void ClockWindow::keyPressEvent(QKeyEvent *event) {
  // The keyboard's way into the program: the Menu key and Shift+F10 open the menu.
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (event->key() == Qt::Key_Menu || shiftF10) {
    guarded([this] { openMenuAtClock(); });
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ClockWindow::openMenuAtClock() {
  menu_->popup(mapToGlobal(rect().center()));
  // Its first item chosen, as a menu opened by key is: Down and Up, Return and Escape work at once.
  if (!menu_->actions().isEmpty())
    menu_->setActiveAction(menu_->actions().constFirst());
}

// ---- Window state ----

bool ClockWindow::stayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void ClockWindow::applyStayOnTop(bool on) {
  if (stayOnTop() == on)
    return;
  // Changing the flag re-creates the native window: keep its place, shape and opacity.
  const QPoint position = pos();
  const bool visible = isVisible();
  const QRegion shape = mask();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  move(position);
  if (!shape.isEmpty())
    setMask(shape);
  setWindowOpacity(alpha_ / 255.0);
  if (visible)
    show();
}

void ClockWindow::applyPalette() {
  QPalette window = palette();
  window.setColor(QPalette::Window,
                  colorFromValue(settings_->backColor, QApplication::palette().color(QPalette::Window)));
  setPalette(window);
  QPalette text = timeLabel_->palette();
  text.setColor(QPalette::WindowText,
                colorFromValue(settings_->foreColor, QApplication::palette().color(QPalette::WindowText)));
  timeLabel_->setPalette(text);
}

}  // namespace pendrel

#include "ClockWindow.moc"
