/*
 * Builds the clock's menu and turns a picked item into a change of the shared ClockSettings, a
 * request signal or the closing of the window. The settings decide what the menu shows: commands
 * write there, and updateChecks() copies the stored values back to the check marks and the hand
 * colour swatches, after each command and whenever the settings signal a change or a reload.
 * Commands that need a colour or a font first run a modal dialog and write nothing if it is
 * cancelled.
 */
#include "ui/clock/ClockMenu.h"

#include "core/settings/ClockSettings.h"
#include "ui/clock/ArtworkIcon.h"
#include "ui/clock/ColorValue.h"
#include "ui/clock/TimeFont.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/StockDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMetaMethod>

#include <array>

namespace pendrel {

namespace {

// The custom colours the colour dialog offers (0x00BBGGRR, as the settings keep colours).
constexpr std::array<uint32_t, 20> PresetCustomColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

QPixmap swatch(const QColor &color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return pixmap;
}

}  // namespace

// The settings and the window are held by reference, and the window is also the menu's parent, so
// both must outlive it. The constructor does not call updateChecks(): the marks start as build()
// sets them, and the hand colours start without a swatch.
ClockMenu::ClockMenu(ClockSettings &settings, QWidget &window)
    : QMenu(&window), settings_(settings), window_(window) {
  setObjectName(QStringLiteral("clockMenu"));
  // QColorDialog keeps its custom colours for the whole application, so setting them once serves
  // each dialog that chooseColor() opens. The loop stops at the shorter of the two lists: with
  // Qt's 16 slots, entries 0 to 15 are set and the last four are not.
  for (int i = 0; i < static_cast<int>(PresetCustomColors.size()) && i < QColorDialog::customCount(); ++i)
    QColorDialog::setCustomColor(
        i, colorFromValue(static_cast<int32_t>(PresetCustomColors[static_cast<size_t>(i)]), Qt::black));
  // This has to come first: connectCommands(), connectNotify() and updateChecks() all dereference
  // the actions made here.
  build();
  connectCommands();
  // With the menu as context object, Qt drops these connections when the menu is destroyed, so the
  // lambdas cannot run on a dead menu.
  connect(&settings_, &ClockSettings::changed, this, [this] { updateChecks(); });
  connect(&settings_, &ClockSettings::reloaded, this, [this] { updateChecks(); });
}

void ClockMenu::build() {
  auto item = [](QMenu *menu, const char *name, const QString &caption, int icon = -1) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // A negative number means no picture. The QIcon takes ownership of the engine, so nothing here
    // has to delete it.
    if (icon >= 0)
      action->setIcon(QIcon(new ArtworkIcon(icon)));
    return action;
  };
  auto submenu = [](QMenu *menu, const char *name, const QString &caption, int icon = -1) {
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    // The submenu and the action that opens it share one name, so a lookup by name must also ask
    // for the type, QMenu or QAction.
    sub->menuAction()->setObjectName(QLatin1String(name));
    if (icon >= 0)
      sub->setIcon(QIcon(new ArtworkIcon(icon)));
    return sub;
  };
  auto checkable = [](QAction *action, bool checked) {
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };

  onTopAction_ = checkable(item(this, "onTopAction", QStringLiteral("OnTop")), true);
  analogMenu_ = submenu(this, "analogMenu", QStringLiteral("Analog"), 4);
  analogOnAction_ = checkable(item(analogMenu_, "analogOnAction", QStringLiteral("On")), false);
  sizeMenu_ = submenu(analogMenu_, "sizeMenu", QStringLiteral("Size"));
  smallAction_ = checkable(item(sizeMenu_, "smallAction", QStringLiteral("Small")), true);
  mediumAction_ = checkable(item(sizeMenu_, "mediumAction", QStringLiteral("Medium")), false);
  bigAction_ = checkable(item(sizeMenu_, "bigAction", QStringLiteral("Big")), false);
  // One of each group is checked: Qt keeps them exclusive.
  auto *sizes = new QActionGroup(this);
  for (QAction *size : {smallAction_, mediumAction_, bigAction_})
    sizes->addAction(size);
  handColorsMenu_ = submenu(analogMenu_, "handColorsMenu", QStringLiteral("Colors"));
  hourColorAction_ = item(handColorsMenu_, "hourColorAction", QStringLiteral("Hour"));
  minuteColorAction_ = item(handColorsMenu_, "minuteColorAction", QStringLiteral("Minute"));
  secondColorAction_ = item(handColorsMenu_, "secondColorAction", QStringLiteral("Second"));
  clockFaceAction_ = item(analogMenu_, "clockFaceAction", QStringLiteral("Clockface"));
  opacityMenu_ = submenu(this, "opacityMenu", QStringLiteral("Opacity"), 3);
  opacity100Action_ = checkable(item(opacityMenu_, "opacity100Action", QStringLiteral("100%")), false);
  opacity75Action_ = checkable(item(opacityMenu_, "opacity75Action", QStringLiteral("75%")), true);
  opacity50Action_ = checkable(item(opacityMenu_, "opacity50Action", QStringLiteral("50%")), false);
  opacity25Action_ = checkable(item(opacityMenu_, "opacity25Action", QStringLiteral("25%")), false);
  auto *opacities = new QActionGroup(this);
  for (QAction *opacity : {opacity100Action_, opacity75Action_, opacity50Action_, opacity25Action_})
    opacities->addAction(opacity);
  fontMenu_ = submenu(this, "fontMenu", QStringLiteral("Font"), 1);
  fontAction_ = item(fontMenu_, "fontAction", QStringLiteral("Font"), 1);
  backColorAction_ = item(fontMenu_, "backColorAction", QStringLiteral("BackColor"), 2);
  foreColorAction_ = item(fontMenu_, "foreColorAction", QStringLiteral("ForeColor"), 2);
  alarmSettingsAction_ = item(this, "alarmSettingsAction", QStringLiteral("Open alarm settings"), 5);
  formatAction_ = item(this, "formatAction", QStringLiteral("Format Date/Time"), 9);
  addSeparator()->setObjectName(QStringLiteral("separator1"));
  aboutAction_ = item(this, "aboutAction", QStringLiteral("About"), 6);
  addSeparator()->setObjectName(QStringLiteral("separator2"));
  closeAction_ = item(this, "closeAction", QStringLiteral("Close"), 0);
}

void ClockMenu::connectCommands() {
  // A checkable item flips its own check mark when clicked; after the command the marks show the
  // settings again, also when the command changed nothing (a click on the checked opacity).
  auto on = [this](QAction *action, auto command) {
    // Qt emits triggered() when an item is activated, not when setChecked() is called, so
    // updateChecks() can set marks without starting a command again.
    connect(action, &QAction::triggered, this, [this, command] {
      guarded(command);
      updateChecks();
    });
  };
  on(onTopAction_, [this] { toggleStayOnTop(); });
  on(analogOnAction_, [this] { toggleAnalog(); });
  for (QAction *size : {smallAction_, mediumAction_, bigAction_})
    on(size, [this, size] { chooseClockSize(size); });
  for (QAction *hand : {hourColorAction_, minuteColorAction_, secondColorAction_})
    on(hand, [this, hand] { chooseHandColor(hand); });
  // These texts are stored as they stand and must match the ones showOpacity() compares with.
  on(opacity100Action_, [this] { chooseOpacity("100"); });
  on(opacity75Action_, [this] { chooseOpacity("75"); });
  on(opacity50Action_, [this] { chooseOpacity("50"); });
  on(opacity25Action_, [this] { chooseOpacity("25"); });
  on(fontAction_, [this] { chooseFont(); });
  on(backColorAction_, [this] { chooseBackColor(); });
  on(foreColorAction_, [this] { chooseForeColor(); });
  on(clockFaceAction_, [this] { openFaceChooser(); });
  on(alarmSettingsAction_, [this] { emit alarmSettingsRequested(); });
  on(formatAction_, [this] { emit formatEditorRequested(); });
  on(aboutAction_, [this] { emit aboutRequested(); });
  on(closeAction_, [this] { closeClock(); });

  // The windows these open are separate; until one is connected its command stays greyed out
  // rather than doing nothing (see connectNotify).
  for (QAction *action : {clockFaceAction_, alarmSettingsAction_, formatAction_, aboutAction_})
    action->setEnabled(false);
}

// Qt calls this when something connects to one of the menu's signals; a signal without a branch
// here, such as QMenu's own, changes nothing. It only enables: a later disconnect does not grey
// the item out again through this method.
void ClockMenu::connectNotify(const QMetaMethod &signal) {
  QMenu::connectNotify(signal);
  if (signal == QMetaMethod::fromSignal(&ClockMenu::faceChooserRequested))
    clockFaceAction_->setEnabled(true);
  else if (signal == QMetaMethod::fromSignal(&ClockMenu::alarmSettingsRequested))
    alarmSettingsAction_->setEnabled(true);
  else if (signal == QMetaMethod::fromSignal(&ClockMenu::formatEditorRequested))
    formatAction_->setEnabled(true);
  else if (signal == QMetaMethod::fromSignal(&ClockMenu::aboutRequested))
    aboutAction_->setEnabled(true);
}

// ---- Check marks and swatches ----

void ClockMenu::updateChecks() {
  // One click may lead here twice, through a settings signal and again after the command, so each
  // step must be harmless when repeated.
  const SettingValues &v = settings_.values();
  onTopAction_->setChecked(v.onTop);
  analogOnAction_->setChecked(v.analogOn);
  showClockSize(v.clockSize);
  showOpacity(v.percentage);
  setSwatch(hourColorAction_, v.colorHour);
  setSwatch(minuteColorAction_, v.colorMinute);
  setSwatch(secondColorAction_, v.colorSecond);
}

void ClockMenu::showClockSize(int size) {
  // Small stands for every value that is neither medium nor big, so an unexpected stored size
  // still leaves one item checked.
  QAction *checked = size == ClockSizeMedium ? mediumAction_
                     : size == ClockSizeBig  ? bigAction_
                                             : smallAction_;
  // The action group is exclusive, so checking this item also clears the one checked before.
  checked->setChecked(true);
}

void ClockMenu::showOpacity(const std::string &percentage) {
  const std::array<std::pair<QAction *, const char *>, 3> items = {std::pair{opacity75Action_, "75"},
                                                                   std::pair{opacity50Action_, "50"},
                                                                   std::pair{opacity25Action_, "25"}};
  // 100% is the starting choice and has no entry in the table. With "50" the loop moves the choice
  // to the 50% item; "100", or a text such as "80", matches nothing and stays on 100%.
  QAction *checked = opacity100Action_;
  for (const auto &[item, text] : items)
    if (percentage == text)
      checked = item;
  checked->setChecked(true);
}

// The action's data records the colour last drawn. A new action holds an invalid QVariant, which
// equals no number, so the first call draws a swatch even for colour 0.
void ClockMenu::setSwatch(QAction *item, int32_t color) {
  // Drawn again only for another colour.
  if (item->data() == QVariant(color))
    return;
  item->setData(color);
  item->setIcon(QIcon(swatch(colorFromValue(color, palette().color(QPalette::WindowText)))));
}

// ---- Commands ----

void ClockMenu::toggleStayOnTop() {
  // Flips the stored value and does not read the item's mark, which Qt has already flipped by the
  // time the command runs.
  settings_.change([](SettingValues &v) { v.onTop = !v.onTop; });
}

void ClockMenu::toggleAnalog() {
  settings_.change([](SettingValues &v) { v.analogOn = !v.analogOn; });
}

void ClockMenu::chooseClockSize(QAction *item) {
  // The reverse of the mapping in showClockSize(); a new size needs a case in both, or it would be
  // stored or shown as Small.
  const int size = item == mediumAction_ ? ClockSizeMedium
                   : item == bigAction_  ? ClockSizeBig
                                         : ClockSizeSmall;
  settings_.change([size](SettingValues &v) { v.clockSize = size; });
}

// Returns no colour when the dialog is cancelled, which callers take as leaving the settings
// alone. exec() goes on handling events, so the settings may change while the dialog is open.
std::optional<QColor> ClockMenu::chooseColor(const QColor &initial) {
  QColorDialog dialog(initial, &window_);
  dialog.setObjectName(QStringLiteral("colorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  likeOwnDialog(dialog, &window_, DialogPlace::CentredOnClockScreen);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.selectedColor();
}

void ClockMenu::chooseHandColor(QAction *item) {
  // One pointer to member serves both the read and the write, so they cannot name different
  // fields: for the minute item, colorMinute gives the dialog's first colour and receives the
  // chosen one. Only that field is written, so other settings changed meanwhile are kept.
  int32_t SettingValues::*field = item == hourColorAction_     ? &SettingValues::colorHour
                                  : item == minuteColorAction_ ? &SettingValues::colorMinute
                                                               : &SettingValues::colorSecond;
  const auto chosen =
      chooseColor(colorFromValue(settings_.values().*field, palette().color(QPalette::WindowText)));
  if (chosen)
    settings_.change([&](SettingValues &v) { v.*field = valueFromColor(*chosen); });
}

void ClockMenu::chooseOpacity(const std::string &percentage) {
  // The lambda refers to the caller's string, which may be a temporary, so it must run before
  // change() returns and not be kept.
  settings_.change([&percentage](SettingValues &v) { v.percentage = percentage; });
}

void ClockMenu::chooseFont() {
  // The dialog opens on the face the clock really shows, style included: given a font without a
  // style name it would open on the family's first style (DejaVu Sans: "Oblique"), and given a
  // family that is not installed, on a generic name.
  QFont shown = timeFont(settings_.values(), window_.font());
  // A QFont holds what was asked for, while QFontInfo tells what Qt matched. Only family and style
  // name are taken from the match; the size stays as timeFont() gave it.
  const QFontInfo face(shown);
  shown.setFamily(face.family());
  shown.setStyleName(face.styleName());
  QFontDialog dialog(shown, &window_);
  dialog.setObjectName(QStringLiteral("fontDialog"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  likeOwnDialog(dialog, &window_, DialogPlace::CentredOnClockScreen);
  // Read back from the dialog because it may settle on a font that differs from the one passed in.
  // Comparing with that one could take an untouched dialog for a change.
  const QFont opened = dialog.currentFont();
  if (dialog.exec() != QDialog::Accepted)
    return;
  // OK without a change changes nothing: the clock keeps its font as it was given, a family
  // that is not installed (shown in a substitute) and a size as stored included.
  if (dialog.selectedFont() == opened)
    return;
  const QFont chosen = dialog.selectedFont();
  settings_.change([&chosen](SettingValues &v) { storeTimeFont(v, chosen); });
}

void ClockMenu::chooseBackColor() {
  // Starts from the background in the window's palette, whereas chooseForeColor() starts from the
  // stored value.
  const auto chosen = chooseColor(window_.palette().color(QPalette::Window));
  if (chosen)
    settings_.change([&chosen](SettingValues &v) { v.backColor = valueFromColor(*chosen); });
}

void ClockMenu::chooseForeColor() {
  const QColor shown =
      colorFromValue(settings_->foreColor, QApplication::palette().color(QPalette::WindowText));
  const auto chosen = chooseColor(shown);
  if (chosen)
    settings_.change([&chosen](SettingValues &v) { v.foreColor = valueFromColor(*chosen); });
}

void ClockMenu::openFaceChooser() { emit faceChooserRequested(); }

// close() sends the window a close event, which its handler can still refuse, so this is a request
// and not a forced exit.
void ClockMenu::closeClock() { window_.close(); }

}  // namespace pendrel
