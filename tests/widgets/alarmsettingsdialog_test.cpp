// The alarm settings dialog: its controls, how it fills itself, the sound choices and the
// preview, and what OK and Cancel write.

#include "AlarmFixture.h"
#include "Controls.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>

using namespace pendrel;
using pendrel::test::AlarmFixture;
using pendrel::test::child;

namespace {

QStringList entries(const QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// An empty result means that nothing is selected, so one comparison covers both which entries are
// selected and how many.
QStringList selectedEntries(const QListWidget *list) {
  QStringList texts;
  for (const QListWidgetItem *item : list->selectedItems())
    texts << item->text();
  return texts;
}

}  // namespace

// Runs the dialog inside the started program, with the two places where it would wait for the user
// replaced: messages are collected in messages_ and the file chooser answers with chosenFile_. A
// test usually stores values with setStored, opens the dialog, works its controls, closes it and
// compares the settings. The dialog is the same object throughout a test, so it is closed before
// it is opened again.
class AlarmSettingsDialogTest : public AlarmFixture {
protected:
  // The base class and start() come first, as the dialog is used right after them. Both functions
  // capture this fixture.
  void SetUp() override {
    AlarmFixture::SetUp();
    start();
    settingsDialog_->setMessageBox([this](QWidget *, const QString &text) { messages_ << text; });
    // Reads chosenFile_ when the chooser is asked for, so a test sets it just before the click; an
    // empty string stands for a cancelled choice.
    settingsDialog_->setFileChooser([this](QWidget *) { return chosenFile_; });
  }

  // The dialog opened as the menu opens it (modal), without waiting for it.
  AlarmSettingsDialog &open() {
    // QDialog's open() returns at once, whereas exec() would hold the test until the dialog
    // closed.
    settingsDialog_->open();
    return *settingsDialog_;
  }

  // Writes the five alarm values straight into the settings, past the dialog. The time is stored
  // in the form timeOfDayFraction gives, so tests turn it back with timeOfDayFromFraction to
  // compare it. A test that needs a due moment arms the alarm itself.
  void setStored(const std::string &sound, bool on, QTime time, const std::string &text, bool fixed) {
    settings().change([&](SettingValues &v) { v.alarmSound = sound; });
    settings().change([&](SettingValues &v) { v.alarmOn = on; });
    settings().change([&](SettingValues &v) { v.alarmTime = timeOfDayFraction(time); });
    settings().change([&](SettingValues &v) { v.alarmText = text; });
    settings().change([&](SettingValues &v) { v.alarmFixed = fixed; });
  }

  // The texts the dialog wanted to show in a message box, oldest first.
  QStringList messages_;
  QString chosenFile_;
};

TEST_F(AlarmSettingsDialogTest, HasEveryControlAtItsPlaceInTabOrder) {
  AlarmSettingsDialog &d = *settingsDialog_;
  EXPECT_EQ(d.windowTitle(), "Alarm settings");
  EXPECT_EQ(d.size(), QSize(264, 217));
  EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "not resizable";
  EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));

  // One row of the layout table. Position and height must match exactly, while the width is a
  // lower bound, since a wider font may need more room.
  struct Control {
    QWidget *widget;
    QRect design;  // place and least size
    QString text;
  };
  // Gives null for a name that does not exist, which the ASSERT in the loop below turns into a
  // failure before the pointer is used.
  auto label = [&](const char *name) { return d.findChild<QLabel *>(QLatin1String(name)); };
  // The soundLabel is not listed because its width follows the chosen sound; only its position is
  // checked, further down.
  const Control controls[] = {
      {label("chooseSoundLabel"), QRect(8, 8, 73, 15), "Choose alarm"},
      {child<QListWidget>(d, "soundList"), QRect(8, 24, 83, 94), {}},
      {child<QPushButton>(d, "otherSoundButton"), QRect(8, 128, 75, 25), "Other alarm"},
      {child<QPushButton>(d, "playButton"), QRect(8, 184, 75, 25), "Play alarm"},
      {label("alarmTimeLabel"), QRect(104, 8, 76, 15), "Set alarm time"},
      {child<QTimeEdit>(d, "timeEdit"), QRect(104, 27, 65, 23), {}},
      {child<QCheckBox>(d, "fixedCheckBox"), QRect(195, 28, 47, 19), "Fixed"},
      {label("alarmTextLabel"), QRect(104, 56, 82, 15), "Enter alarm text"},
      {child<QLineEdit>(d, "textEdit"), QRect(104, 72, 154, 23), {}},
      {child<QCheckBox>(d, "alarmOnCheckBox"), QRect(104, 104, 69, 19), "Alarm on"},
      {child<QPushButton>(d, "okButton"), QRect(133, 184, 60, 25), "OK"},
      {child<QPushButton>(d, "cancelButton"), QRect(198, 184, 60, 25), "Cancel"},
  };
  for (const Control &c : controls) {
    ASSERT_NE(c.widget, nullptr);
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->pos(), c.design.topLeft());
    EXPECT_EQ(c.widget->height(), c.design.height());
    EXPECT_GE(c.widget->width(), c.design.width());
    // Grown only as far as the text needs, and never over the dialog's edge.
    EXPECT_TRUE(d.rect().contains(c.widget->geometry())) << c.widget->geometry().right();
    // Widgets that are neither label nor button, such as the list and the time field, match
    // neither cast, so their empty text is not compared.
    if (auto *l = qobject_cast<QLabel *>(c.widget)) {
      EXPECT_EQ(l->text(), c.text);
      EXPECT_GE(l->width(), l->sizeHint().width()) << "text cut off";
    }
    // Push buttons and check boxes share this base class, so one branch covers both.
    if (auto *b = qobject_cast<QAbstractButton *>(c.widget)) {
      EXPECT_EQ(b->text(), c.text);
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << "text cut off";
    }
  }
  // No two controls overlap.
  for (const Control &a : controls) {
    for (const Control &b : controls) {
      // A widget overlaps itself, so it is left out. Growth is what could break this: OK starts at
      // 133 and is 60 wide, so it has 5 pixels to spare before Cancel at 198.
      if (a.widget != b.widget) {
        EXPECT_FALSE(a.widget->geometry().intersects(b.widget->geometry()))
            << a.widget->objectName().toStdString() << " / " << b.widget->objectName().toStdString();
      }
    }
  }
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->pos(), QPoint(8, 160));

  // The keyboard order.
  const QWidget *order[] = {child<QListWidget>(d, "soundList"),     child<QPushButton>(d, "otherSoundButton"),
                            child<QPushButton>(d, "playButton"),    child<QTimeEdit>(d, "timeEdit"),
                            child<QCheckBox>(d, "fixedCheckBox"),   child<QLineEdit>(d, "textEdit"),
                            child<QCheckBox>(d, "alarmOnCheckBox"), child<QPushButton>(d, "okButton"),
                            child<QPushButton>(d, "cancelButton")};
  // Compares neighbours, so it starts at the second entry and looks back at the one before it.
  for (std::size_t i = 1; i < std::size(order); ++i) {
    // The next tab stop: labels take no focus, and the time picker's own line edit sits inside
    // it in the chain.
    const QWidget *next = order[i - 1]->nextInFocusChain();
    // Skips what Tab would not stop at and what lies inside the previous control. Any other tab
    // stop ends the loop and fails the comparison. The focus chain is a ring, so the search comes
    // to the expected widget at the latest when it has gone round.
    while (next != order[i] &&
           ((next->focusPolicy() & Qt::TabFocus) == 0 || order[i - 1]->isAncestorOf(next)))
      next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i]) << order[i - 1]->objectName().toStdString();
  }
  // The text before the first showing.
  EXPECT_EQ(child<QLineEdit>(d, "textEdit")->text(), "Wake up!!!");
}

TEST_F(AlarmSettingsDialogTest, ShowingFillsTheControlsFromTheSettings) {
  // Armed and fixed, so the time field shows the stored 07:15:30 and not an offered half hour.
  setStored("Alarm05", true, QTime(7, 15, 30), "Tea", true);
  AlarmSettingsDialog &d = open();
  EXPECT_EQ(d.selectedSound(), "Alarm05");
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->text(), "Alarm05");
  // A built-in sound has no folder, so there is no hint to show.
  EXPECT_TRUE(child<QLabel>(d, "soundLabel")->toolTip().isEmpty());
  EXPECT_EQ(child<QLineEdit>(d, "textEdit")->text(), "Tea");
  EXPECT_EQ(child<QTimeEdit>(d, "timeEdit")->time(), QTime(7, 15, 30));
  EXPECT_EQ(child<QTimeEdit>(d, "timeEdit")->text(), "07:15:30");
  EXPECT_TRUE(child<QCheckBox>(d, "alarmOnCheckBox")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(d, "fixedCheckBox")->isChecked());
  EXPECT_EQ(entries(child<QListWidget>(d, "soundList")),
            QStringList({"Alarm01", "Alarm02", "Alarm03", "Alarm04", "Alarm05", "Alarm06", "Alarm07",
                         "Alarm08", "Alarm09", "Alarm10"}));
  // The alarm's own sound is selected.
  EXPECT_EQ(selectedEntries(child<QListWidget>(d, "soundList")), QStringList({"Alarm05"}));
  EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Play alarm");
  EXPECT_TRUE(child<QListWidget>(d, "soundList")->isEnabled());
  // Filling happens on showing, so the dialog has to close before new settings can appear in it.
  d.reject();

  // Filled anew at every showing.
  setStored("Alarm02", false, QTime(18, 0), "", false);
  at(17, 10, 0);
  open();
  EXPECT_EQ(d.selectedSound(), "Alarm02");
  EXPECT_EQ(child<QLineEdit>(d, "textEdit")->text(), "");
  EXPECT_FALSE(child<QCheckBox>(d, "alarmOnCheckBox")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(d, "fixedCheckBox")->isChecked());
  // Still ten after the second showing: filling the list again must not add the entries twice.
  EXPECT_EQ(child<QListWidget>(d, "soundList")->count(), 10);
  d.reject();
}

// The list shows the alarm's own sound, whatever was selected before, and nothing when the alarm
// plays a file: it never shows a sound the alarm does not play, and the keys move on from the
// alarm's own.
TEST_F(AlarmSettingsDialogTest, TheListSelectsTheAlarmsOwnSoundOrNothing) {
  // Rows count from 0, so Alarm03 is row 2 and Alarm10 row 9. Letter case does not matter, as
  // "alarm10" finds Alarm10, while Alarm11 is past the end of the list and gives row -1 like a
  // file does.
  const struct {
    const char *stored;
    QStringList selected;
    int current;
  } cases[] = {
      {"Alarm03", {"Alarm03"}, 2},    {"alarm10", {"Alarm10"}, 9}, {"Alarm01", {"Alarm01"}, 0},
      {"FILE:/tmp/bell.wav", {}, -1}, {"Alarm11", {}, -1},         {"", {}, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    setStored(c.stored, false, QTime(7, 0), "x", false);
    AlarmSettingsDialog &d = open();
    auto *list = child<QListWidget>(d, "soundList");
    EXPECT_EQ(selectedEntries(list), c.selected);
    EXPECT_EQ(list->currentRow(), c.current);
    // Selecting the row must not count as a choice: for "alarm10" the list shows Alarm10, but the
    // sound keeps its stored spelling.
    EXPECT_EQ(d.selectedSound(), c.stored) << "showing the list chooses nothing";
    d.reject();
  }
  // Down moves on from the alarm's own sound, and chooses the next one.
  setStored("Alarm03", false, QTime(7, 0), "x", false);
  AlarmSettingsDialog &d = open();
  auto *list = child<QListWidget>(d, "soundList");
  // The key needs the list to have the focus, and it starts from the current row, which showing
  // the dialog set to 2.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(d.selectedSound(), "Alarm04");
  EXPECT_EQ(selectedEntries(list), QStringList({"Alarm04"}));
  d.reject();
}

TEST_F(AlarmSettingsDialogTest, ADisarmedAlarmWithoutFixedTimeIsOfferedTheNextHalfOrWholeHour) {
  struct Case {
    QTime now;
    QTime offered;
  };
  // The offer lies strictly after the present time: 10:29:59 gives 10:30, but 10:30:00 already
  // gives 11:00. From 23:30 on it wraps round to 0:00.
  const Case cases[] = {
      {QTime(10, 5, 17), QTime(10, 30)}, {QTime(10, 29, 59), QTime(10, 30)}, {QTime(10, 30, 0), QTime(11, 0)},
      {QTime(10, 59, 40), QTime(11, 0)}, {QTime(23, 29, 59), QTime(23, 30)}, {QTime(23, 30, 0), QTime(0, 0)},
      {QTime(23, 45, 0), QTime(0, 0)},   {QTime(0, 0, 0), QTime(0, 30)},
  };
  for (const Case &c : cases) {
    // 6:45 is none of the offered times, so a stored time shown by mistake would fail the
    // comparison.
    setStored("Alarm01", false, QTime(6, 45), "x", false);
    // The clock is set before the dialog opens, because the offer is worked out on showing.
    at(c.now.hour(), c.now.minute(), c.now.second());
    open();
    EXPECT_EQ(child<QTimeEdit>(settingsDialog_, "timeEdit")->time(), c.offered)
        << c.now.toString().toStdString();
    settingsDialog_->reject();
  }
  // Armed, or with "Fixed": the stored time.
  for (const auto &[on, fixed] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    // At 10:05:17 the offer would be 10:30, so 6:45:10 with its seconds can only come from the
    // settings.
    setStored("Alarm01", on, QTime(6, 45, 10), "x", fixed);
    at(10, 5, 17);
    open();
    EXPECT_EQ(child<QTimeEdit>(settingsDialog_, "timeEdit")->time(), QTime(6, 45, 10)) << on << fixed;
    settingsDialog_->reject();
  }
}

TEST_F(AlarmSettingsDialogTest, TheTimeShowsTwentyFourHoursWithTheLocalesSeparator) {
  for (const char separator : {':', '.'}) {
    // Set before opening, so that the field takes up the separator when it is shown.
    program_->localeFormat().timeSeparator = separator;
    // Armed, so the stored time appears as it is. 19:05:09 tests the 24 hours and the leading
    // zeros together.
    setStored("Alarm01", true, QTime(19, 5, 9), "x", false);
    open();
    const QString sep(QChar::fromLatin1(separator));
    const QString expected = "19" + sep + "05" + sep + "09";
    EXPECT_EQ(child<QTimeEdit>(settingsDialog_, "timeEdit")->text(), expected);
    settingsDialog_->reject();
  }
}

TEST_F(AlarmSettingsDialogTest, TheListAndTheFileDialogChooseTheSound) {
  setStored("Alarm05", false, QTime(7, 0), "x", false);
  AlarmSettingsDialog &d = open();
  QListWidget *list = child<QListWidget>(d, "soundList");

  // A click on an entry, on the one selected at showing too.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  // Row 0 is Alarm01. Clicks go to the viewport, since that is the widget which receives mouse
  // events for the entries.
  EXPECT_EQ(d.selectedSound(), "Alarm01");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(d.selectedSound(), "Alarm04");
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->text(), "Alarm04");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(d.selectedSound(), "Alarm01");
  // The arrow keys.
  list->setFocus();
  // The last click left row 0 current, so Down lands on row 1, Alarm02.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(d.selectedSound(), "Alarm02");

  // A file: the list loses its selection, the label shows the name with the folder as hint.
  chosenFile_ = home_.path() + "/Sounds/bell.wav";
  child<QPushButton>(d, "otherSoundButton")->click();
  // A file is told from a built-in sound by the "FILE:" in front of its path.
  EXPECT_EQ(d.selectedSound(), "FILE:" + chosenFile_.toStdString());
  // A selected entry next to a file sound would show a sound that the alarm does not play.
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->text(), "bell.wav");
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->toolTip(), home_.path() + "/Sounds/");
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->width(), child<QLabel>(d, "soundLabel")->sizeHint().width())
      << "sized to its text";

  // Cancelled: nothing changes.
  chosenFile_.clear();
  // The chooser now answers with an empty path, which must leave the file chosen before in place.
  child<QPushButton>(d, "otherSoundButton")->click();
  EXPECT_EQ(child<QLabel>(d, "soundLabel")->text(), "bell.wav");

  // Back to a built-in sound.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6)).center());
  EXPECT_EQ(d.selectedSound(), "Alarm07");
  // The folder belonged to the file, so it has to go when a built-in sound takes its place.
  EXPECT_TRUE(child<QLabel>(d, "soundLabel")->toolTip().isEmpty());

  // Nothing here is stored before OK.
  EXPECT_EQ(settings()->alarmSound, "Alarm05");
  d.reject();
}

TEST_F(AlarmSettingsDialogTest, AFileSoundShowsItsNameWithTheFolderAsHint) {
  struct Case {
    const char *sound;
    const char *name;
    const char *folder;
  };
  // The prefix counts in any letter case. The name starts after the last slash, backslash or
  // colon, and the folder keeps that character: "D:gong.wav" splits into "D:" and "gong.wav". In
  // the last case the slash of the closing tag is the separator, which leaves "b>.wav" as the
  // name.
  const Case cases[] = {
      {"FILE:C:\\Sounds\\bell.wav", "bell.wav", "C:\\Sounds\\"},
      {"file:/home/me/My Sounds/gong.WAV", "gong.WAV", "/home/me/My Sounds/"},
      {"File:D:gong.wav", "gong.wav", "D:"},
      {"FILE:bell.wav", "bell.wav", ""},
      {"FILE:<b>x</b>.wav", "b>.wav", "<b>x</"},
  };
  for (const Case &c : cases) {
    setStored(c.sound, false, QTime(7, 0), "x", false);
    open();
    EXPECT_EQ(child<QLabel>(settingsDialog_, "soundLabel")->text(), c.name) << c.sound;
    EXPECT_EQ(child<QLabel>(settingsDialog_, "soundLabel")->toolTip(), c.folder) << c.sound;
    // Without plain text, a label could take a file name with tags in it for rich text and hide
    // part of it.
    EXPECT_EQ(child<QLabel>(settingsDialog_, "soundLabel")->textFormat(), Qt::PlainText);
    settingsDialog_->reject();
  }
}

TEST_F(AlarmSettingsDialogTest, PlayAndStopTogglePreviewAndASoundThatCannotPlayIsReported) {
  setStored("Alarm03", false, QTime(7, 0), "x", false);
  AlarmSettingsDialog &d = open();
  child<QPushButton>(d, "playButton")->click();
  EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Stop alarm");
  // The list is locked while a preview runs, but a file can still be chosen.
  EXPECT_FALSE(child<QListWidget>(d, "soundList")->isEnabled());
  EXPECT_TRUE(child<QPushButton>(d, "otherSoundButton")->isEnabled());
  EXPECT_TRUE(program_->soundPlayer().isPlaying());
  child<QPushButton>(d, "playButton")->click();
  EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Play alarm");
  EXPECT_TRUE(child<QListWidget>(d, "soundList")->isEnabled());
  EXPECT_FALSE(program_->soundPlayer().isPlaying());
  EXPECT_TRUE(messages_.isEmpty());
  d.reject();

  const auto dir = std::filesystem::path(home_.path().toStdString());
  std::ofstream(dir / "notes.txt") << "not a sound";
  // Names that are not in the list, a file that does not exist and a file that exists but holds no
  // sound must all end in the same message.
  for (const std::string &sound :
       {std::string("Alarm11"), std::string("Alarm 01"), std::string(),
        "FILE:" + (dir / "missing.wav").string(), "FILE:" + (dir / "notes.txt").string()}) {
    // Emptied for each sound, so that the comparison below also proves there was exactly one
    // message.
    messages_.clear();
    setStored(sound, false, QTime(7, 0), "x", false);
    open();
    child<QPushButton>(d, "playButton")->click();
    EXPECT_EQ(messages_, QStringList({"Alarm niet gevonden"})) << sound;
    // The button must not be left on "Stop alarm" when there is nothing to stop.
    EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Play alarm");
    EXPECT_TRUE(child<QListWidget>(d, "soundList")->isEnabled());
    EXPECT_FALSE(program_->soundPlayer().isPlaying());
    d.reject();
  }
}

// A machine whose sound device cannot play (none there, a sound server that does not answer): the
// preview ends and says so as for a sound that cannot be found, once the device has failed.
TEST_F(AlarmSettingsDialogTest, APreviewTheDeviceCannotPlayIsReportedAsNotFound) {
  // Has to exist before the click that starts the preview, and stays in scope until the test ends.
  test::NoSoundOutput nowhere(home_.path().toStdString());
  setStored("Alarm03", false, QTime(7, 0), "x", false);
  AlarmSettingsDialog &d = open();
  child<QPushButton>(d, "playButton")->click();
  // The device fails only after the click has returned, so the message is polled for, up to ten
  // seconds.
  QTRY_COMPARE_WITH_TIMEOUT(messages_, QStringList({"Alarm niet gevonden"}), 10000);
  EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Play alarm");
  EXPECT_TRUE(child<QListWidget>(d, "soundList")->isEnabled());
  EXPECT_FALSE(program_->soundPlayer().isPlaying());
  // The player does not go on trying for a preview that ended.
  EXPECT_TRUE(program_->soundPlayer().waitUntilDone(std::chrono::seconds(5)));
  d.reject();
}

TEST_F(AlarmSettingsDialogTest, ClosingInAnyWayEndsThePreview) {
  // Each entry closes the dialog by another route: two that use its buttons, the close box and the
  // Escape key.
  const std::function<void(AlarmSettingsDialog &)> ways[] = {
      [](AlarmSettingsDialog &d) { child<QPushButton>(d, "okButton")->click(); },
      [](AlarmSettingsDialog &d) { child<QPushButton>(d, "cancelButton")->click(); },
      [](AlarmSettingsDialog &d) { d.close(); },
      [](AlarmSettingsDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
  };
  for (const auto &close : ways) {
    setStored("Alarm02", false, QTime(7, 0), "x", false);
    AlarmSettingsDialog &d = open();
    child<QPushButton>(d, "playButton")->click();
    // Silence after closing proves something only if the preview was really playing before.
    ASSERT_TRUE(program_->soundPlayer().isPlaying());
    close(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(program_->soundPlayer().isPlaying());
    // The dialog object is used again, so its controls must be back in their resting state for the
    // next showing.
    EXPECT_EQ(child<QPushButton>(d, "playButton")->text(), "Play alarm");
    EXPECT_TRUE(child<QListWidget>(d, "soundList")->isEnabled());
  }
}

TEST_F(AlarmSettingsDialogTest, OkStoresTheFiveFieldsAndArmsTheAlarmCancelStoresNothing) {
  setStored("Alarm05", false, QTime(7, 0), "Tea", false);
  // A late hour, so that 6:30:15 has already passed today and the due moment has to fall on the
  // next day.
  at(22, 0, 0);
  AlarmSettingsDialog &d = open();
  QListWidget *list = child<QListWidget>(d, "soundList");
  // Row 8 is Alarm09. All five fields are changed before Cancel, so that each one could give away
  // a write.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(8)).center());
  child<QTimeEdit>(d, "timeEdit")->setTime(QTime(6, 30, 15));
  child<QLineEdit>(d, "textEdit")->setText("");
  child<QCheckBox>(d, "alarmOnCheckBox")->setChecked(true);
  child<QCheckBox>(d, "fixedCheckBox")->setChecked(true);
  child<QPushButton>(d, "cancelButton")->click();
  EXPECT_EQ(settings()->alarmSound, "Alarm05");
  EXPECT_FALSE(settings()->alarmOn);
  EXPECT_EQ(timeOfDayFromFraction(settings()->alarmTime), QTime(7, 0));
  EXPECT_EQ(settings()->alarmText, "Tea");
  EXPECT_FALSE(settings()->alarmFixed);
  // An invalid due moment means that the alarm is not armed.
  EXPECT_FALSE(alarm().dueMoment().isValid());

  open();
  // Opening fills the controls from the settings again, which is why the same five changes are
  // made a second time below.
  EXPECT_EQ(d.selectedSound(), "Alarm05") << "the choice not confirmed is gone";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(8)).center());
  child<QTimeEdit>(d, "timeEdit")->setTime(QTime(6, 30, 15));
  child<QLineEdit>(d, "textEdit")->setText("");
  child<QCheckBox>(d, "alarmOnCheckBox")->setChecked(true);
  child<QCheckBox>(d, "fixedCheckBox")->setChecked(true);
  child<QPushButton>(d, "okButton")->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(settings()->alarmSound, "Alarm09");
  EXPECT_TRUE(settings()->alarmOn);
  EXPECT_EQ(settings()->alarmTime, timeOfDayFraction(QTime(6, 30, 15)));
  // An empty text is a value like any other and must be stored, not replaced by the old "Tea".
  EXPECT_EQ(settings()->alarmText, "");
  EXPECT_TRUE(settings()->alarmFixed);
  // Past at 22:00, so due tomorrow.
  EXPECT_EQ(alarm().dueMoment(), QDateTime(QDate(2025, 3, 6), QTime(6, 30, 15)));

  // OK with "Alarm on" cleared disarms.
  open();
  child<QCheckBox>(d, "alarmOnCheckBox")->setChecked(false);
  child<QPushButton>(d, "okButton")->click();
  EXPECT_FALSE(settings()->alarmOn);
  // Clearing the box must also drop the due moment that the earlier OK had set, not just the
  // stored flag.
  EXPECT_FALSE(alarm().dueMoment().isValid());
}

TEST_F(AlarmSettingsDialogTest, OkWithoutChangesKeepsAnArmedAlarmAsItWas) {
  // Snoozed to the millisecond, stored armed with a file sound.
  setStored("FILE:/tmp/bell.wav", true, QTime(0, 2, 30, 250), "Up", false);
  // Two minutes before midnight, so the stored 0:02:30.250 belongs to the next day, March 6.
  at(23, 58, 0);
  // Arms from the present moment, as setStored has only written the values.
  alarm().arm(nowLocal());
  AlarmSettingsDialog &d = open();
  EXPECT_TRUE(child<QCheckBox>(d, "alarmOnCheckBox")->isChecked());
  child<QPushButton>(d, "okButton")->click();
  EXPECT_EQ(settings()->alarmSound, "FILE:/tmp/bell.wav");
  EXPECT_TRUE(settings()->alarmOn);
  // The field shows whole seconds, so this checks that the 250 milliseconds behind them survive an
  // OK without changes.
  EXPECT_EQ(timeOfDayFromFraction(settings()->alarmTime), QTime(0, 2, 30, 250));
  EXPECT_EQ(settings()->alarmText, "Up");
  // Confirming arms the alarm for the same moment again; it must not slip by a day or lose the
  // milliseconds.
  EXPECT_EQ(alarm().dueMoment(), QDateTime(QDate(2025, 3, 6), QTime(0, 2, 30, 250)));
}

TEST_F(AlarmSettingsDialogTest, ReturnConfirms) {
  setStored("Alarm01", false, QTime(7, 0), "x", false);
  AlarmSettingsDialog &d = open();
  child<QLineEdit>(d, "textEdit")->setFocus();
  // Focus set from code does not select the text as Tab would, so the typing is added behind the
  // stored "x" and gives "xBread".
  QTest::keyClicks(child<QLineEdit>(d, "textEdit"), "Bread");
  // The key goes to the text field, not to OK: Return must confirm from inside the field too.
  QTest::keyClick(child<QLineEdit>(d, "textEdit"), Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(settings()->alarmText, "xBread");
}

// Needs no running program, so it uses no fixture and builds the file dialog directly.
TEST(SoundFileDialog, OffersWavFilesInAnyLetterCase) {
  QTemporaryDir dir;
  // Three of the five should be offered: "d.txt" has another suffix, and "wav" has no dot, so
  // "*.WAV" does not match it.
  for (const char *name : {"a.wav", "B.WAV", "c.Wav", "d.txt", "wav"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  // Made without a parent, so nothing else would delete it; the unique_ptr does.
  std::unique_ptr<QFileDialog> dialog(AlarmSettingsDialog::makeSoundFileDialog(nullptr));
  EXPECT_EQ(dialog->nameFilters(), QStringList({"WAV (*.WAV)"}));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  dialog->setDirectory(dir.path());
  dialog->show();
  // The view inside Qt's own file dialog, found by its object name; its model holds the entries
  // left after filtering.
  auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  // Reads the names afresh at each call, because the polling below calls it until the folder has
  // been loaded.
  auto shown = [&] {
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names << view->model()->index(row, 0, root).data().toString();
    // Sorted so that the view's own order does not matter. Capitals sort before small letters,
    // which puts "B.WAV" ahead of "a.wav".
    names.sort();
    return names;
  };
  // The dialog reads the folder in the background, so the names may appear some time after show().
  QTRY_COMPARE(shown(), QStringList({"B.WAV", "a.wav", "c.Wav"}));
  dialog->reject();
}
