#pragma once
// The clock window: the time as text or as a dial, its one-second tick, dragging, the pop-up menu
// and the start-up, loading and saving of the settings.

#include "app/ConfigFile.h"

#include <QDate>
#include <QMenu>
#include <QRegion>
#include <QTime>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QTimer;

namespace pendrel {

class FacePicture;

class TfrmPendrel : public QWidget {
  Q_OBJECT
public:
  TfrmPendrel();
  ~TfrmPendrel() override;

  // True when the creation handler ran a reset and the program is to end without showing the clock.
  bool resetDone() const { return resetDone_; }

  // Controls (named as in the window's design).
  QLabel *lblTijd = nullptr;
  FacePicture *imgFace = nullptr;
  QTimer *tmrTijd = nullptr;
  QMenu *popMenu = nullptr;
  QAction *popOnTop = nullptr;
  QMenu *popAnalog = nullptr;
  QAction *popAnalogOn = nullptr;
  QMenu *popAnalogSize = nullptr;
  QAction *popAnalogSizeSmall = nullptr;
  QAction *popAnalogSizeMedium = nullptr;
  QAction *popAnalogSizeBig = nullptr;
  QMenu *popAnalogColors = nullptr;
  QAction *popAnalogColorsHour = nullptr;
  QAction *popAnalogColorsMinute = nullptr;
  QAction *popAnalogColorsSecond = nullptr;
  QAction *popAnalogClockface = nullptr;
  QMenu *popOpacity = nullptr;
  QAction *popOpacity100 = nullptr;
  QAction *popOpacity75 = nullptr;
  QAction *popOpacity50 = nullptr;
  QAction *popOpacity25 = nullptr;
  QMenu *popFont = nullptr;
  QAction *popFontFont = nullptr;
  QAction *popFontBackColor = nullptr;
  QAction *popFontForeColor = nullptr;
  QAction *popAlarmSettings = nullptr;
  QAction *popFormat = nullptr;
  QAction *popAbout = nullptr;
  QAction *popSluit = nullptr;

  // Whether the tick runs (start-up switches it on as its last step).
  bool tickEnabled() const { return tickEnabled_; }

  // Window state kept by the window itself.
  bool stayOnTop() const;
  void setStayOnTop(bool on);
  int alphaBlendValue() const { return alpha_; }
  void setAlphaBlendValue(int alpha);
  int32_t backColorValue() const { return backColor_; }
  void setBackColorValue(int32_t value);
  int32_t foreColorValue() const { return foreColor_; }
  void setForeColorValue(int32_t value);

  // Operations offered to the other windows.
  void FullRepaint();
  void SetDateHint();
  void ShowFace();
  void CloseClock() { close(); }

  // The start-up steps of the first activation (also reachable from tests).
  void FormActivate();
  // The tick.
  void tmrTijdTimer();
  // Builds the configuration values the window and the settings hold now.
  ConfigValues CurrentConfigValues() const;
  // Applies loaded values in the load order; errors of the face and the date hint are reported
  // and loading goes on.
  void ApplyConfigValues(const ConfigValues &values);
  void LoadSettings();
  // Returns false (after reporting the error) when the file could not be written.
  bool SaveSettings();

  // The shape the window should have now.
  QRegion expectedMask() const;
  // The time of day the hands were last drawn for (invalid before the first analog tick).
  QTime handsTime() const { return handsTime_; }

  // The menu commands.
  void popOnTopClick();
  void popAnalogOnClick();
  void popAnalogSizeClick(QAction *item);
  void popAnalogColorsClick(QAction *item);
  void popOpacity100Click();
  void popOpacity75Click();
  void popOpacity50Click();
  void popOpacity25Click();
  void popFontFontClick();
  void popFontBackColorClick();
  void popFontForeColorClick();
  void popSluitClick();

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
  void FormCreate();
  void FormPaint();
  void lblTijdResize();
  void lblTijdMouseDown(Qt::MouseButton button, int x, int y);
  void lblTijdMouseMove(int x, int y);
  void lblTijdMouseUp();
  void lblTijdDblClick();
  void CreateMenu();
  void ArmTick();
  void AnalogTick();
  void PaintHands(QPainter &painter) const;
  // Checks the opacity item of a percentage text ("100", "75", "50", "25") and applies its alpha.
  void SetOpacity(const std::string &percentage);
  void SetSizeItem(QAction *item);
  void SetSwatch(QAction *item, int32_t color);
  void ApplyPalette();
  void ApplyMask(const QRegion &mask);
  std::optional<QColor> ChooseColor(const QColor &initial);

  bool resetDone_ = false;
  bool activated_ = false;
  bool tickEnabled_ = false;
  // Set when the file existed but could not be read: closing then leaves it untouched.
  bool configUnreadable_ = false;
  // Set once LoadSettings has applied the file; closing before that saves nothing.
  bool settingsLoaded_ = false;
  // A font size from the file that the font could not take, kept to be written back.
  std::optional<int32_t> unappliedFontSize_;
  int alpha_ = 191;
  int32_t backColor_ = 536870912;
  int32_t foreColor_ = 0;
  mutable QRegion dialMask_;
  mutable int dialMaskSize_ = -1;
  QDate hintDate_;
  QTime handsTime_;
};

// The one clock window of the program.
extern TfrmPendrel *frmPendrel;

}  // namespace pendrel
