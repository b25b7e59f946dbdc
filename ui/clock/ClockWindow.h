#pragma once
// The clock window: the time as text or as a dial, its one-second tick, painting and dragging.
// It shows the settings (stay-on-top, place, font, colours, opacity, mode, dial) and follows every
// change of them; its menu is ClockMenu; the settings file is loaded and saved by SettingsFile.

#include <QDate>
#include <QDateTime>
#include <QRegion>
#include <QTime>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPainter;
class QTimer;

namespace pendrel {

class ClockMenu;
class ClockSettings;
class FacePicture;
class SettingsFile;
struct ConfigValues;

class ClockWindow : public QWidget {
  Q_OBJECT
public:
  ClockWindow(ClockSettings &settings, SettingsFile &file);
  ~ClockWindow() override;

  ClockMenu *menu() const { return menu_; }

  // Whether the tick runs (the start-up switches it on as its last step).
  bool tickEnabled() const { return tickEnabled_; }

  // Whether the window stays on top, as the window system was asked.
  bool stayOnTop() const;
  // The opacity in force, 0..255.
  int alphaBlendValue() const { return alpha_; }

  // Paints the whole window now, before returning.
  void fullRepaint();
  // The date hint: the date format rendered for the current moment.
  void setDateHint();
  // Puts the face chosen by the settings (a picture file or a built-in face) on the dial.
  void showFace();

  // The start-up, run once: splash, defaults, date hint, settings file, tick. The program runs it
  // before the window is first shown, so the window manager never places the clock itself; a
  // window shown without it runs it from its first showing.
  void startUp();
  // Shows the splash window modally (step 1 of the start-up; not set when the program starts
  // without a splash).
  void setSplash(std::function<void()> showSplash) { showSplash_ = std::move(showSplash); }
  // The session ends: save the settings (a failure is written to standard error) and end the
  // program with exit code 0, whatever window is open.
  void endSession();
  // One tick of the clock.
  void onTick();
  // Called by every tick after the time display is up to date (the alarm check).
  void setAlarmCheck(std::function<void(const QDateTime &now)> check) {
    alarmCheck_ = std::move(check);
  }

  // The shape the window should have now, in logical pixels (QWidget::mask). On a scaled X11
  // screen the analog window's shape is set in device pixels (deviceShape()), and this is the
  // logical pixels that cover it.
  QRegion expectedMask() const;
  // The analog window's shape in device pixels where it is set that way, else empty.
  QRegion deviceShape() const;
  // The time of day the hands were last drawn for (invalid before the first analog tick).
  QTime handsTime() const { return handsTime_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Shows the settings: everything (before == nullptr, after the file was loaded), or what differs
  // from `before`, in the order the settings file is loaded.
  void render(const ConfigValues *before);
  void applyStayOnTop(bool on);
  // Lays the window out for its mode; true when that changed its size, shape or parts.
  bool layOut();
  void followLabel();
  void startDrag(Qt::MouseButton button, int x, int y);
  void drag(int x, int y);
  void endDrag();
  void armTick(QTime now);
  // The time display for `moment`: the text, or the hands on the dial.
  void showTime(const QDateTime &moment);
  void analogTick(QTime now);
  // Finds whether the time label's font has digits of one width (digitsOfOneWidth_).
  void measureDigits();
  void paintHands(QPainter &painter, const QRect &area) const;
  void applyPalette();
  bool applyMask(const QRegion &mask);
  void applyDeviceShape();

  QLabel *timeLabel_ = nullptr;
  FacePicture *dial_ = nullptr;
  QTimer *tickTimer_ = nullptr;
  ClockMenu *menu_ = nullptr;
  ClockSettings &settings_;
  SettingsFile &file_;
  std::function<void(const QDateTime &now)> alarmCheck_;
  std::function<void()> showSplash_;

  bool started_ = false;
  bool tickEnabled_ = false;
  int alpha_ = 191;
  // Drag state: whether a left-button drag is on, whether it moved the window, and where the
  // pointer was pressed.
  bool dragActive_ = false;
  bool dragMoved_ = false;
  QPoint dragStart_;
  mutable QRegion dialMask_;
  mutable QRegion dialDeviceShape_;
  mutable int dialMaskSize_ = -1;
  mutable qreal dialMaskRatio_ = 0;
  bool deviceShapePending_ = false;
  // The time label's font has digits of one width, also beside ":", " " and each other. Measured
  // when the settings' font is shown (the load shows it), so not for the designed font.
  bool digitsOfOneWidth_ = false;
  QDate hintDate_;
  QTime handsTime_;
};

}  // namespace pendrel
