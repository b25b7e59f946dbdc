#pragma once
// The clock window: the time as text or as a dial, painting and dragging. It shows the settings
// (stay-on-top, place, font, colours, opacity, mode, dial) and follows every change of them, and
// shows the time it is given; its menu is ClockMenu. The program (ClockProgram) runs its start-up,
// its tick and the save when it closes.

#include <QDate>
#include <QDateTime>
#include <QRegion>
#include <QTime>
#include <QWidget>

#include <cstdint>

class QLabel;
class QScreen;
class QPainter;

namespace pendrel {

class ClockMenu;
class ClockSettings;
struct LocaleFormat;
class FacePicture;
struct SettingValues;

class ClockWindow : public QWidget {
  Q_OBJECT
public:
  // The time and date are rendered with `locale`, the program's locale data.
  ClockWindow(ClockSettings &settings, const LocaleFormat &locale);
  ~ClockWindow() override;

  ClockMenu *menu() const { return menu_; }

  // Whether the window stays on top, as the window system was asked.
  bool stayOnTop() const;

  // Paints the whole window now, before returning.
  void fullRepaint();
  // The date hint: the date format rendered for the current moment.
  void setDateHint();
  // The date hint again when `today` is a day after the one it shows.
  void updateDateHint(QDate today);
  // Puts the face chosen by the settings (a picture file or a built-in face) on the dial.
  void showFace();
  // The dial as designed: at the top left, the small size, hidden (before the settings are
  // loaded at start).
  void resetDial();

  // The time display for `moment`: the text, or the hands on the dial.
  void showTime(const QDateTime &moment);
  // The first time display once the settings are loaded: the window then also takes the size and
  // shape of its mode before it is first mapped; from here on a change of mode shows the time at
  // once.
  void startShowingTime(const QDateTime &moment);

  // The shape the window should have now, in logical pixels (QWidget::mask). On a scaled X11
  // screen the analog window's shape is set in device pixels (deviceShape()), and this is the
  // logical pixels that cover it.
  QRegion expectedMask() const;
  // The analog window's shape in device pixels where it is set that way, else empty.
  QRegion deviceShape() const;
  // The time of day the hands were last drawn for (invalid before the first analog tick).
  QTime handsTime() const { return handsTime_; }
  // The time as last shown, text or hands, in the time format: what a screen reader reads.
  QString shownTime() const { return shownTime_; }

  // Opens the menu at the clock, as the Menu key and Shift+F10 do.
  void openMenuAtClock();

  // Shows the window at the stored place, or wholly on the nearest screen where the stored place
  // is not wholly on today's screens; the stored place stays as it is.
  void showAtStoredPlace();

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Shows the settings: everything (before == nullptr, after the file was loaded), or what differs
  // from `before`, in the order the settings file is loaded.
  void applySettings(const SettingValues *before);
  void applyStayOnTop(bool on);
  // Lays the window out for its mode; true when that changed its size, shape or parts.
  bool layOut();
  void followLabel();
  void startDrag(Qt::MouseButton button, int x, int y);
  void drag(int x, int y);
  void endDrag();
  void analogTick(QTime now);
  // Finds whether the time label's font has digits of one width (digitsOfOneWidth_).
  void measureDigits();
  void paintHands(QPainter &painter, const QRect &area) const;
  void applyPalette();
  bool applyMask(const QRegion &mask);
  void applyDeviceShape();

  QLabel *timeLabel_ = nullptr;
  FacePicture *dial_ = nullptr;
  ClockMenu *menu_ = nullptr;
  const LocaleFormat &locale_;
  ClockSettings &settings_;

  // Whether the time is shown (from the start-up on); before, the window shows the settings only.
  bool showingTime_ = false;
  // The opacity in force, 0..255 (kept through a re-creation of the native window).
  int alpha_ = 191;
  // Drag state: whether a left-button drag is on, whether it moved the window, and where the
  // pointer was pressed.
  bool dragActive_ = false;
  // Follows every screen's changes (added, removed, resized): the clock stays wholly on them.
  void watchScreen(QScreen *screen);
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
  QString shownTime_;
};

}  // namespace pendrel
