#pragma once
// The clock's pop-up menu: its items, icons, check marks and colour swatches, and the commands
// behind them. The check marks and swatches show the settings; the commands change the settings,
// which the clock window follows. The windows the menu opens (face chooser, alarm settings, format
// editor, About) are asked for by signal.

#include <QMenu>

#include <cstdint>
#include <optional>
#include <string>

class QAction;

namespace pendrel {

class ClockSettings;

class ClockMenu : public QMenu {
  Q_OBJECT
public:
  // `window` is the clock window: the menu's parent, and the parent of the dialogs it opens.
  ClockMenu(ClockSettings &settings, QWidget &window);

  // The commands.
  void toggleStayOnTop();
  void toggleAnalog();
  void chooseClockSize(QAction *item);
  void chooseHandColor(QAction *item);
  void chooseOpacity(const std::string &percentage);
  void chooseFont();
  void chooseBackColor();
  void chooseForeColor();
  void openFaceChooser();
  void closeClock();

signals:
  // Each is connected to a slot that shows its window modally and returns when it closes.
  void faceChooserRequested();
  void alarmSettingsRequested();
  void formatEditorRequested();
  void aboutRequested();

protected:
  void connectNotify(const QMetaMethod &signal) override;

private:
  // The check marks and swatches for the settings as they are.
  void updateChecks();
  void showClockSize(int size);
  // Checks the item of a percentage text ("100", "75", "50", "25"; anything else means 100 %).
  void showOpacity(const std::string &percentage);
  void build();
  void connectCommands();
  void setSwatch(QAction *item, int32_t color);
  std::optional<QColor> chooseColor(const QColor &initial);

  ClockSettings &settings_;
  QWidget &window_;
  QAction *onTopAction_ = nullptr;
  QMenu *analogMenu_ = nullptr;
  QAction *analogOnAction_ = nullptr;
  QMenu *sizeMenu_ = nullptr;
  QAction *smallAction_ = nullptr;
  QAction *mediumAction_ = nullptr;
  QAction *bigAction_ = nullptr;
  QMenu *handColorsMenu_ = nullptr;
  QAction *hourColorAction_ = nullptr;
  QAction *minuteColorAction_ = nullptr;
  QAction *secondColorAction_ = nullptr;
  QAction *clockFaceAction_ = nullptr;
  QMenu *opacityMenu_ = nullptr;
  QAction *opacity100Action_ = nullptr;
  QAction *opacity75Action_ = nullptr;
  QAction *opacity50Action_ = nullptr;
  QAction *opacity25Action_ = nullptr;
  QMenu *fontMenu_ = nullptr;
  QAction *fontAction_ = nullptr;
  QAction *backColorAction_ = nullptr;
  QAction *foreColorAction_ = nullptr;
  QAction *alarmSettingsAction_ = nullptr;
  QAction *formatAction_ = nullptr;
  QAction *aboutAction_ = nullptr;
  QAction *closeAction_ = nullptr;
};

}  // namespace pendrel
