#include "clock/Unit1.h"

#include "app/ClockSettings.h"
#include "app/CommandLine.h"
#include "app/ErrorReport.h"
#include "app/IniFile.h"
#include "clock/Artwork.h"
#include "clock/ColorValue.h"
#include "clock/DialGeometry.h"
#include "clock/FacePicture.h"
#include "clock/TickSchedule.h"
#include "format/DateTimeFormat.h"
#include "platform/ConfigFolders.h"
#include "platform/LocaleData.h"
#include "platform/SystemClock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <array>
#include <stdexcept>

namespace pendrel {

TfrmPendrel *frmPendrel = nullptr;

namespace {

// Drag state: one drag at a time for the whole program.
bool DragActive = false;
int DragStartX = 0;
int DragStartY = 0;

// The custom colours the colour dialog offers (0x00BBGGRR, as the settings keep colours).
constexpr std::array<uint32_t, 20> PresetCustomColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

QRegion RegionFromSpans(const std::vector<MaskSpan> &spans) {
  QRegion region;
  for (const MaskSpan &span : spans)
    region += QRect(span.x, span.y, span.width, 1);
  return region;
}

QPixmap Swatch(const QColor &color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return pixmap;
}

}  // namespace

TfrmPendrel::TfrmPendrel()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  frmPendrel = this;
  setObjectName(QStringLiteral("frmPendrel"));
  setWindowTitle(QStringLiteral("frmPendrel"));
  setAutoFillBackground(true);

  lblTijd = new QLabel(QStringLiteral("00:00:00"), this);
  lblTijd->setObjectName(QStringLiteral("lblTijd"));
  lblTijd->move(0, 0);
  lblTijd->setAutoFillBackground(false);  // the window's back colour shows behind the text
  lblTijd->adjustSize();
  lblTijd->installEventFilter(this);

  imgFace = new FacePicture(this);
  imgFace->setObjectName(QStringLiteral("imgFace"));
  imgFace->setGeometry(0, 0, ClockSizeSmall, ClockSizeSmall);
  imgFace->hide();
  imgFace->installEventFilter(this);
  imgFace->setOverlay([this](QPainter &painter) { PaintHands(painter); });

  tmrTijd = new QTimer(this);
  tmrTijd->setObjectName(QStringLiteral("tmrTijd"));
  tmrTijd->setSingleShot(true);
  tmrTijd->setTimerType(Qt::PreciseTimer);
  connect(tmrTijd, &QTimer::timeout, this, [this] { tmrTijdTimer(); });

  for (int i = 0; i < static_cast<int>(PresetCustomColors.size()) &&
                  i < QColorDialog::customCount();
       ++i)
    QColorDialog::setCustomColor(
        i, ColorFromValue(static_cast<int32_t>(PresetCustomColors[static_cast<size_t>(i)]),
                          Qt::black));

  CreateMenu();
  ApplyPalette();
  resize(lblTijd->size());
  setWindowOpacity(alpha_ / 255.0);

  Guarded([this] { FormCreate(); });
}

TfrmPendrel::~TfrmPendrel() {
  if (frmPendrel == this)
    frmPendrel = nullptr;
}

void TfrmPendrel::CreateMenu() {
  popMenu = new QMenu(this);
  popMenu->setObjectName(QStringLiteral("popMenu"));

  auto item = [](QMenu *menu, const char *name, const QString &caption, int icon = -1) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (icon >= 0)
      action->setIcon(QIcon(MenuIcon(icon)));
    return action;
  };
  auto submenu = [](QMenu *menu, const char *name, const QString &caption, int icon = -1) {
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    sub->menuAction()->setObjectName(QLatin1String(name));
    if (icon >= 0)
      sub->setIcon(QIcon(MenuIcon(icon)));
    return sub;
  };
  auto checkable = [](QAction *action, bool checked) {
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };

  popOnTop = checkable(item(popMenu, "popOnTop", QStringLiteral("OnTop")), true);
  popAnalog = submenu(popMenu, "popAnalog", QStringLiteral("Analog"), 4);
  popAnalogOn = checkable(item(popAnalog, "popAnalogOn", QStringLiteral("On")), false);
  popAnalogSize = submenu(popAnalog, "popAnalogSize", QStringLiteral("Size"));
  popAnalogSizeSmall =
      checkable(item(popAnalogSize, "popAnalogSizeSmall", QStringLiteral("Small")), true);
  popAnalogSizeMedium =
      checkable(item(popAnalogSize, "popAnalogSizeMedium", QStringLiteral("Medium")), false);
  popAnalogSizeBig =
      checkable(item(popAnalogSize, "popAnalogSizeBig", QStringLiteral("Big")), false);
  popAnalogColors = submenu(popAnalog, "popAnalogColors", QStringLiteral("Colors"));
  popAnalogColorsHour = item(popAnalogColors, "popAnalogColorsHour", QStringLiteral("Hour"));
  popAnalogColorsMinute =
      item(popAnalogColors, "popAnalogColorsMinute", QStringLiteral("Minute"));
  popAnalogColorsSecond =
      item(popAnalogColors, "popAnalogColorsSecond", QStringLiteral("Second"));
  popAnalogClockface = item(popAnalog, "popAnalogClockface", QStringLiteral("Clockface"));
  popOpacity = submenu(popMenu, "popOpacity", QStringLiteral("Opacity"), 3);
  popOpacity100 = checkable(item(popOpacity, "popOpacity100", QStringLiteral("100%")), false);
  popOpacity75 = checkable(item(popOpacity, "popOpacity75", QStringLiteral("75%")), true);
  popOpacity50 = checkable(item(popOpacity, "popOpacity50", QStringLiteral("50%")), false);
  popOpacity25 = checkable(item(popOpacity, "popOpacity25", QStringLiteral("25%")), false);
  popFont = submenu(popMenu, "popFont", QStringLiteral("Font"), 1);
  popFontFont = item(popFont, "popFontFont", QStringLiteral("Font"), 1);
  popFontBackColor = item(popFont, "popFontBackColor", QStringLiteral("BackColor"), 2);
  popFontForeColor = item(popFont, "popFontForeColor", QStringLiteral("ForeColor"), 2);
  popAlarmSettings = item(popMenu, "popAlarmSettings", QStringLiteral("Open alarm settings"), 5);
  popFormat = item(popMenu, "popFormat", QStringLiteral("Format Date/Time"), 9);
  popMenu->addSeparator()->setObjectName(QStringLiteral("popSep1"));
  popAbout = item(popMenu, "popAbout", QStringLiteral("About"), 6);
  popMenu->addSeparator()->setObjectName(QStringLiteral("popSep2"));
  popSluit = item(popMenu, "popSluit", QStringLiteral("Close"), 0);

  // The face chooser, the alarm settings, the format editor and the About window are separate
  // windows; until they exist their commands stay greyed out rather than doing nothing.
  for (QAction *pending : {popAnalogClockface, popAlarmSettings, popFormat, popAbout})
    pending->setEnabled(false);

  auto on = [this](QAction *action, auto handler) {
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(popOnTop, &TfrmPendrel::popOnTopClick);
  on(popAnalogOn, &TfrmPendrel::popAnalogOnClick);
  for (QAction *size : {popAnalogSizeSmall, popAnalogSizeMedium, popAnalogSizeBig})
    connect(size, &QAction::triggered, this,
            [this, size] { Guarded([&] { popAnalogSizeClick(size); }); });
  for (QAction *hand : {popAnalogColorsHour, popAnalogColorsMinute, popAnalogColorsSecond})
    connect(hand, &QAction::triggered, this,
            [this, hand] { Guarded([&] { popAnalogColorsClick(hand); }); });
  on(popOpacity100, &TfrmPendrel::popOpacity100Click);
  on(popOpacity75, &TfrmPendrel::popOpacity75Click);
  on(popOpacity50, &TfrmPendrel::popOpacity50Click);
  on(popOpacity25, &TfrmPendrel::popOpacity25Click);
  on(popFontFont, &TfrmPendrel::popFontFontClick);
  on(popFontBackColor, &TfrmPendrel::popFontBackColorClick);
  on(popFontForeColor, &TfrmPendrel::popFontForeColorClick);
  on(popSluit, &TfrmPendrel::popSluitClick);
}

// ---- Creation, start-up, closing ----

void TfrmPendrel::FormCreate() {
  ClockSettings.GlobalConfig = true;
  if (HasSwitch("local"))
    ClockSettings.GlobalConfig = false;
  if (HasSwitch("reset")) {
    const std::string directory = ConfigDirectory(ClockSettings.GlobalConfig);
    try {
      ResetConfigFile(directory, Now());
    } catch (...) {
      // The reset failed: say why and go on to a normal start.
      ReportException(std::current_exception());
      return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pendrel"),
                    QStringLiteral("Pendrel reset. Start program without switches."),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ResetMessage"));
    box.exec();
    resetDone_ = true;
  }
}

void TfrmPendrel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The first showing activates the clock; the start-up runs from the event loop, after the
  // window is on the screen.
  if (!activated_)
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { FormActivate(); }); },
                              Qt::QueuedConnection);
}

void TfrmPendrel::changeEvent(QEvent *event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_)
    Guarded([this] { FormActivate(); });
  else if (event->type() == QEvent::LocaleChange)
    Guarded([] { LoadSystemLocaleFormat(); });
  QWidget::changeEvent(event);
}

void TfrmPendrel::FormActivate() {
  if (activated_)
    return;
  activated_ = true;

  // 1. The splash window is shown here (unless "nosplash") once the program has one.

  // 2. Code defaults.
  ClockSettings.SetCodeDefaults();
  imgFace->setGeometry(0, 0, ClockSizeSmall, ClockSizeSmall);
  imgFace->hide();

  // 3. The date hint. An error here is reported and the start-up goes on, so the tick still starts.
  Guarded([this] { SetDateHint(); });

  // 4. The configuration file.
  LoadSettings();

  // 5. The tick.
  tickEnabled_ = true;
  ArmTick();
}

void TfrmPendrel::closeEvent(QCloseEvent *event) {
  bool saved = true;
  // Before the settings are loaded the window holds defaults: closing then must not store them.
  if (settingsLoaded_)
    Guarded([&] { saved = SaveSettings(); });
  if (!saved) {
    // The settings could not be written: the clock stays open, nothing is lost.
    event->ignore();
    return;
  }
  tmrTijd->stop();
  tickEnabled_ = false;
  event->accept();
}

void TfrmPendrel::popSluitClick() { close(); }

void TfrmPendrel::lblTijdDblClick() { close(); }

// ---- The tick ----

void TfrmPendrel::ArmTick() {
  if (tickEnabled_)
    tmrTijd->start(MillisecondsToNextTick(NowLocal().time()));
}

void TfrmPendrel::tmrTijdTimer() {
  // Arm the next tick before doing this one's work: a window opened from here runs a nested
  // event loop, and the clock must keep ticking inside it.
  ArmTick();
  Guarded([this] {
    // 1. The time display.
    if (ClockSettings.AnalogOn) {
      AnalogTick();
    } else {
      lblTijd->setText(QString::fromStdString(RenderDateTime(ClockSettings.TimeFormat, Now())));
      lblTijd->adjustSize();
    }
    // 2. The alarm check comes here once the program has an alarm.
    // 3. The date hint, on the first tick of a new day.
    if (DateHintIsStale(hintDate_, NowLocal().date()))
      SetDateHint();
  });
}

void TfrmPendrel::AnalogTick() {
  handsTime_ = NowLocal().time();
  FullRepaint();
}

void TfrmPendrel::SetDateHint() {
  const QDateTime now = NowLocal();
  // Remember the day first: a format that cannot be rendered must not be retried every second.
  hintDate_ = now.date();
  setToolTip(QString::fromStdString(RenderDateTime(ClockSettings.DateFormat, ToTDateTime(now))));
}

// ---- Painting and layout ----

void TfrmPendrel::FullRepaint() {
  FormPaint();
  repaint();  // paints the dial picture too, before returning
}

QRegion TfrmPendrel::expectedMask() const {
  if (ClockSettings.AnalogOn) {
    // The dial's shape depends on its size only: build it once per size.
    if (dialMaskSize_ != ClockSettings.ClockSize) {
      dialMask_ = RegionFromSpans(DialMaskSpans(ClockSettings.ClockSize));
      dialMaskSize_ = ClockSettings.ClockSize;
    }
    return dialMask_;
  }
  const MaskRect r = DigitalMaskRect(lblTijd->width(), lblTijd->height());
  return QRegion(r.x, r.y, r.width, r.height);
}

void TfrmPendrel::ApplyMask(const QRegion &mask) {
  if (mask != this->mask())
    setMask(mask);
}

void TfrmPendrel::FormPaint() {
  if (!ClockSettings.AnalogOn) {
    imgFace->hide();
    if (size() != lblTijd->size())
      resize(lblTijd->size());
    ApplyMask(expectedMask());
    lblTijd->show();
    return;
  }
  const int s = ClockSettings.ClockSize;
  // A shape only fits a window of its own size; after a change of mode or size it takes effect
  // at the first paint at which the window has the dial's size.
  if (size() == QSize(s, s))
    ApplyMask(expectedMask());
  lblTijd->hide();
  imgFace->setGeometry(0, 0, s, s);
  imgFace->show();
  if (size() != QSize(s, s))
    resize(s, s);
}

void TfrmPendrel::paintEvent(QPaintEvent *) {
  Guarded([this] { FormPaint(); });
}

void TfrmPendrel::PaintHands(QPainter &painter) const {
  if (!ClockSettings.AnalogOn || !handsTime_.isValid())
    return;
  const int size = ClockSettings.ClockSize;
  const int r = DialRadius(size);
  const auto ends = HandEndPoints(size, handsTime_.hour(), handsTime_.minute(), handsTime_.second());
  const std::array<std::pair<HandSpec, int32_t>, 3> hands = {
      std::pair{HourHand, ClockSettings.ColorHour}, std::pair{MinuteHand, ClockSettings.ColorMinute},
      std::pair{SecondHand, ClockSettings.ColorSecond}};
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (size_t i = 0; i < hands.size(); ++i) {
    QPen pen(ColorFromValue(hands[i].second, palette().color(QPalette::WindowText)));
    pen.setWidth(hands[i].first.width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPoint(r, r), QPoint(ends[i].x, ends[i].y));
  }
  painter.setPen(QPen(Qt::black, 1));
}

void TfrmPendrel::ShowFace() {
  if (!ClockSettings.FaceFile.empty()) {
    imgFace->setPicture(LoadFacePictureFile(ClockSettings.FaceFile));
    return;
  }
  imgFace->setPicture(FaceImage(ClockSettings.ClockFace));
}

// ---- The label and the mouse ----

void TfrmPendrel::lblTijdResize() {
  // The window follows the label; its top-left corner stays where it is.
  if (!ClockSettings.AnalogOn)
    resize(lblTijd->size());
}

void TfrmPendrel::lblTijdMouseDown(Qt::MouseButton button, int x, int y) {
  DragActive = button == Qt::LeftButton;
  DragStartX = x;
  DragStartY = y;
}

void TfrmPendrel::lblTijdMouseMove(int x, int y) {
  if (!DragActive)
    return;
  move(this->x() + (x - DragStartX), this->y() + (y - DragStartY));
}

void TfrmPendrel::lblTijdMouseUp() { DragActive = false; }

bool TfrmPendrel::eventFilter(QObject *watched, QEvent *event) {
  if (watched == lblTijd || watched == imgFace) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (watched == lblTijd && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Guarded([this] { lblTijdDblClick(); });
        return true;
      }
      break;
    case QEvent::Resize:
      if (watched == lblTijd)
        Guarded([this] { lblTijdResize(); });
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The label and the dial do not take mouse presses, so they reach the window with the pointer in
// window coordinates, which are the pressed part's coordinates too (both sit at the top-left).
void TfrmPendrel::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  Guarded([&] { lblTijdMouseDown(event->button(), p.x(), p.y()); });
  event->accept();
}

void TfrmPendrel::mouseMoveEvent(QMouseEvent *event) {
  // The pointer in the pressed part's coordinates, taken from the screen position and the place
  // this window has now. The event's own window position can be stale: when a move is still on
  // its way to the window system, it counts the previous step twice and the window runs ahead.
  const QPoint p = event->globalPosition().toPoint() - pos();
  Guarded([&] { lblTijdMouseMove(p.x(), p.y()); });
  event->accept();
}

void TfrmPendrel::mouseReleaseEvent(QMouseEvent *event) {
  Guarded([this] { lblTijdMouseUp(); });
  event->accept();
}

void TfrmPendrel::contextMenuEvent(QContextMenuEvent *event) {
  popMenu->popup(event->globalPos());
  event->accept();
}

// ---- Window state ----

bool TfrmPendrel::stayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TfrmPendrel::setStayOnTop(bool on) {
  popOnTop->setChecked(on);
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

void TfrmPendrel::setAlphaBlendValue(int alpha) {
  alpha_ = alpha;
  setWindowOpacity(alpha / 255.0);
}

void TfrmPendrel::ApplyPalette() {
  QPalette window = palette();
  window.setColor(QPalette::Window,
                  ColorFromValue(backColor_, QApplication::palette().color(QPalette::Window)));
  setPalette(window);
  QPalette text = lblTijd->palette();
  text.setColor(QPalette::WindowText,
                ColorFromValue(foreColor_, QApplication::palette().color(QPalette::WindowText)));
  lblTijd->setPalette(text);
}

void TfrmPendrel::setBackColorValue(int32_t value) {
  backColor_ = value;
  ApplyPalette();
  update();
}

void TfrmPendrel::setForeColorValue(int32_t value) {
  foreColor_ = value;
  ApplyPalette();
}

// ---- Menu commands ----

void TfrmPendrel::popOnTopClick() { setStayOnTop(!stayOnTop()); }

void TfrmPendrel::popAnalogOnClick() {
  // The action has flipped its own check mark already.
  ClockSettings.AnalogOn = popAnalogOn->isChecked();
  handsTime_ = QTime();  // the hands appear with the next tick
  FullRepaint();
}

void TfrmPendrel::SetSizeItem(QAction *item) {
  for (QAction *size : {popAnalogSizeSmall, popAnalogSizeMedium, popAnalogSizeBig})
    size->setChecked(size == item);
}

void TfrmPendrel::popAnalogSizeClick(QAction *item) {
  SetSizeItem(item);
  if (item == popAnalogSizeMedium)
    ClockSettings.ClockSize = ClockSizeMedium;
  else if (item == popAnalogSizeBig)
    ClockSettings.ClockSize = ClockSizeBig;
  else
    ClockSettings.ClockSize = ClockSizeSmall;
  FullRepaint();
}

void TfrmPendrel::SetSwatch(QAction *item, int32_t color) {
  item->setIcon(QIcon(Swatch(ColorFromValue(color, palette().color(QPalette::WindowText)))));
}

std::optional<QColor> TfrmPendrel::ChooseColor(const QColor &initial) {
  QColorDialog dialog(initial, this);
  dialog.setObjectName(QStringLiteral("dlgColor"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.selectedColor();
}

void TfrmPendrel::popAnalogColorsClick(QAction *item) {
  int32_t *field = item == popAnalogColorsHour     ? &ClockSettings.ColorHour
                   : item == popAnalogColorsMinute ? &ClockSettings.ColorMinute
                                                   : &ClockSettings.ColorSecond;
  const auto chosen =
      ChooseColor(ColorFromValue(*field, palette().color(QPalette::WindowText)));
  if (!chosen)
    return;
  *field = ValueFromColor(*chosen);
  SetSwatch(item, *field);
  imgFace->update();
}

void TfrmPendrel::SetOpacity(const std::string &percentage) {
  // The item that carries this percentage gets the check mark; any other text means 100 %.
  const std::array<std::pair<QAction *, const char *>, 3> items = {
      std::pair{popOpacity75, "75"}, std::pair{popOpacity50, "50"}, std::pair{popOpacity25, "25"}};
  QAction *checked = popOpacity100;
  for (const auto &[item, text] : items)
    if (percentage == text)
      checked = item;
  for (QAction *opacity : {popOpacity100, popOpacity75, popOpacity50, popOpacity25})
    opacity->setChecked(opacity == checked);
  setAlphaBlendValue(OpacityAlpha(percentage));
}

void TfrmPendrel::popOpacity100Click() { SetOpacity("100"); }
void TfrmPendrel::popOpacity75Click() { SetOpacity("75"); }
void TfrmPendrel::popOpacity50Click() { SetOpacity("50"); }
void TfrmPendrel::popOpacity25Click() { SetOpacity("25"); }

void TfrmPendrel::popFontFontClick() {
  QFontDialog dialog(lblTijd->font(), this);
  dialog.setObjectName(QStringLiteral("dlgFont"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted)
    return;
  lblTijd->setFont(dialog.selectedFont());
  unappliedFontSize_.reset();
  lblTijd->adjustSize();
}

void TfrmPendrel::popFontBackColorClick() {
  const auto chosen = ChooseColor(palette().color(QPalette::Window));
  if (chosen)
    setBackColorValue(ValueFromColor(*chosen));
}

void TfrmPendrel::popFontForeColorClick() {
  const auto chosen = ChooseColor(lblTijd->palette().color(QPalette::WindowText));
  if (chosen)
    setForeColorValue(ValueFromColor(*chosen));
}

// ---- Settings ----

ConfigValues TfrmPendrel::CurrentConfigValues() const {
  ConfigValues v;
  v.onTop = stayOnTop();
  v.left = x();
  v.top = y();
  v.analog = ClockSettings.AnalogOn;
  const QFont font = lblTijd->font();
  v.fontName = font.family().toStdString();
  // A size the font could not take (0) is written back as it was read; a negative size is a
  // height in pixels.
  v.fontSize = unappliedFontSize_ ? *unappliedFontSize_
               : font.pointSize() > 0 ? font.pointSize()
                                      : -font.pixelSize();
  v.bold = font.bold();
  v.italic = font.italic();
  v.strikeOut = font.strikeOut();
  v.underline = font.underline();
  v.foreColor = foreColor_;
  v.backColor = backColor_;
  v.percentage = PercentageText(popOpacity100->isChecked(), popOpacity75->isChecked(),
                                popOpacity50->isChecked(), popOpacity25->isChecked());
  v.clockSize = ClockSettings.ClockSize;
  v.colorHour = ClockSettings.ColorHour;
  v.colorMinute = ClockSettings.ColorMinute;
  v.colorSecond = ClockSettings.ColorSecond;
  v.clockFace = ClockSettings.ClockFace;
  v.faceFile = ClockSettings.FaceFile;
  v.alarmSound = ClockSettings.AlarmSound;
  v.alarmText = ClockSettings.AlarmText;
  v.alarmTime = ClockSettings.AlarmTime;
  v.alarmFixed = ClockSettings.AlarmFixed;
  v.alarmOn = ClockSettings.AlarmOn;
  v.dateFormat = ClockSettings.DateFormat;
  v.timeFormat = ClockSettings.TimeFormat;
  return v;
}

void TfrmPendrel::ApplyConfigValues(const ConfigValues &v) {
  setStayOnTop(v.onTop);
  move(v.left, v.top);
  ClockSettings.AnalogOn = v.analog;
  popAnalogOn->setChecked(v.analog);

  QFont font = lblTijd->font();
  font.setFamily(QString::fromStdString(v.fontName));
  unappliedFontSize_.reset();
  if (v.fontSize > 0)
    font.setPointSize(v.fontSize);
  else if (v.fontSize < 0)
    font.setPixelSize(-v.fontSize);
  else
    unappliedFontSize_ = v.fontSize;
  font.setBold(v.bold);
  font.setItalic(v.italic);
  font.setStrikeOut(v.strikeOut);
  font.setUnderline(v.underline);
  lblTijd->setFont(font);
  lblTijd->adjustSize();
  foreColor_ = v.foreColor;
  backColor_ = v.backColor;
  ApplyPalette();

  SetOpacity(v.percentage);

  ClockSettings.ClockSize = v.clockSize;
  SetSizeItem(v.clockSize == ClockSizeMedium ? popAnalogSizeMedium
              : v.clockSize == ClockSizeBig  ? popAnalogSizeBig
                                             : popAnalogSizeSmall);
  ClockSettings.ColorHour = v.colorHour;
  SetSwatch(popAnalogColorsHour, v.colorHour);
  ClockSettings.ColorMinute = v.colorMinute;
  SetSwatch(popAnalogColorsMinute, v.colorMinute);
  ClockSettings.ColorSecond = v.colorSecond;
  SetSwatch(popAnalogColorsSecond, v.colorSecond);

  ClockSettings.ClockFace = v.clockFace;
  ClockSettings.FaceFile = v.faceFile;
  Guarded([this] { ShowFace(); });

  ClockSettings.AlarmSound = v.alarmSound;
  ClockSettings.AlarmText = v.alarmText;
  ClockSettings.AlarmTime = v.alarmTime;
  ClockSettings.AlarmFixed = v.alarmFixed;
  ClockSettings.AlarmOn = v.alarmOn;

  ClockSettings.DateFormat = v.dateFormat;
  Guarded([this] { SetDateHint(); });
  ClockSettings.TimeFormat = v.timeFormat;
  update();
}

void TfrmPendrel::LoadSettings() {
  const std::string path = ConfigFilePath(ClockSettings.GlobalConfig);
  IniFile ini;
  try {
    ini = IniFile::load(path);
  } catch (...) {
    // The file is there but cannot be read: run on the fallbacks and leave it alone at close.
    configUnreadable_ = true;
    ReportException(std::current_exception());
  }
  ApplyConfigValues(ReadConfigValues(ini));
  settingsLoaded_ = true;
}

bool TfrmPendrel::SaveSettings() {
  if (configUnreadable_) {
    std::fprintf(stderr, "pendrel: settings not saved: the configuration file could not be read "
                         "at start\n");
    return true;
  }
  const std::string path = ConfigFilePath(ClockSettings.GlobalConfig);
  try {
    IniFile ini = IniFile::load(path);
    WriteConfigValues(ini, CurrentConfigValues());
    ini.save(path);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
  return true;
}

}  // namespace pendrel
