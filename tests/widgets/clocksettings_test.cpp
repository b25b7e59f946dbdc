/*
 * Checks the way from the settings file to the running clock and back. A test puts bytes at
 * configPath(), or leaves the file out, then start() loads them into the settings, the window and
 * the menu, and settingsFile().save() writes them out for comparison. The file has to be there
 * before start(), which is when it is read. Input that cannot be used is reported through errors_
 * while the rest still loads, and stored values the clock can only show differently are written
 * back as they were read.
 */
#include "ClockFixture.h"
#include "Controls.h"
#include "core/format/DateTimeFormat.h"

#include "core/clock/ScreenPlace.h"
#include "core/settings/CommandLine.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsFileFormat.h"
#include "ui/clock/ColorValue.h"
#include "ui/clock/FacePicture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;

namespace {

// Ends each line, the last included, with CR LF as the program's own files do, so saved bytes can
// be compared directly. The arguments are C strings and stop at a zero byte; a test that needs
// zeros adds them itself.
QByteArray lines(std::initializer_list<const char *> lines) {
  QByteArray text;
  for (const char *line : lines)
    text += QByteArray(line) + "\r\n";
  return text;
}

}  // namespace

// Gives the tests the raw bytes of the file. Nothing is opened in text mode, so line ends and a
// leading byte order mark are compared as they are.
class ClockSettingsFile : public ClockFixture {
protected:
  // QFile does not create folders, hence the mkpath. Opening for writing empties an older file,
  // and the file is closed on return, so start() finds the whole contents.
  void write(const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(configPath()).path());
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened reads as empty, which makes the comparisons in the tests fail in
  // the ordinary way.
  QByteArray read() {
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

namespace {

// The available area leaves out panels and task bars, so "wholly on the screen" means the part a
// window can really use.
std::vector<QRect> screenAreas() {
  std::vector<QRect> areas;
  for (const QScreen *screen : QGuiApplication::screens())
    areas.push_back(screen->availableGeometry());
  return areas;
}

}  // namespace

TEST_F(ClockSettingsFile, LoadingSetsTheWindowTheMenuAndTheSettings) {
  // Written as a hand edit might leave it: a comment line, names in mixed case, an unknown key,
  // blanks around 50. -1 means true. The two coordinates lie off the screen on purpose.
  write(lines({"; my clock",
               "[clock]",
               "ontop=-1",
               "Position-X=-40",
               "Position-Y=5000",
               "Analog=-1",
               "Extra=1",
               "",
               "[FONT]",
               "Name=DejaVu Serif",
               "Size=20",
               "Style=bold, italic",
               "ForeColor=255",
               "BackColor=65280",
               "[OPACITY]",
               "Percentage= 50 ",
               "[ANALOG]",
               "ClockSize=big",
               "ColorHour=255",
               "ColorMinute=65280",
               "ColorSecond=16711680",
               "ClockFace=6",
               "[ALARM]",
               "Sound=Alarm03",
               "Text=\"Tea\"",
               "Time=7:30",
               "Fixed=-1",
               "On=-1",
               "[FORMAT]",
               "Date=DDDD D MMMM",
               "Time=HH:MM AM/PM"}));
  start();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
  EXPECT_TRUE(window_->stayOnTop());
  EXPECT_TRUE(child<QAction>(window_->menu(), "onTopAction")->isChecked());
  // Stored off the screen: shown wholly on it, the stored place kept.
  EXPECT_TRUE(wholeOnScreens(window_->geometry(), screenAreas())) << window_->x() << "," << window_->y();
  EXPECT_EQ(settings()->left, -40);
  EXPECT_EQ(settings()->top, 5000);
  EXPECT_TRUE(settings()->analogOn);
  EXPECT_TRUE(child<QAction>(window_->menu(), "analogOnAction")->isChecked());
  const QFont font = child<QLabel>(window_, "timeLabel")->font();
  EXPECT_EQ(font.family(), "DejaVu Serif");
  EXPECT_EQ(font.pointSize(), 20);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.underline());
  // Red is the lowest byte of a colour value: 255 is red, 65280 (255 * 256) is green and 16711680
  // (255 * 65536) is blue.
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_TRUE(child<QAction>(window_->menu(), "opacity50Action")->isChecked());
  EXPECT_FALSE(child<QAction>(window_->menu(), "opacity75Action")->isChecked());
  EXPECT_EQ(shownAlpha(), 128);
  EXPECT_EQ(settings()->clockSize, 200);
  EXPECT_TRUE(child<QAction>(window_->menu(), "bigAction")->isChecked());
  EXPECT_FALSE(child<QAction>(window_->menu(), "smallAction")->isChecked());
  EXPECT_EQ(
      child<QAction>(window_->menu(), "hourColorAction")->icon().pixmap(16, 16).toImage().pixelColor(3, 3),
      QColor(255, 0, 0));
  EXPECT_EQ(
      child<QAction>(window_->menu(), "secondColorAction")->icon().pixmap(16, 16).toImage().pixelColor(3, 3),
      QColor(0, 0, 255));
  EXPECT_EQ(settings()->clockFace, 6);
  EXPECT_EQ(child<FacePicture>(window_, "dial")->picture().pixelColor(112, 60), QColor(Qt::white));
  EXPECT_EQ(settings()->alarmSound, "Alarm03");
  // The quotation marks are part of the text and are not stripped.
  EXPECT_EQ(settings()->alarmText, "\"Tea\"");
  // Times are fractions of a day: 7:30 is 7.5 hours of 24, which is 0.3125.
  EXPECT_DOUBLE_EQ(settings()->alarmTime, 7.5 / 24);
  EXPECT_TRUE(settings()->alarmFixed);
  EXPECT_TRUE(settings()->alarmOn);
  // Formats are kept in lower case whatever the file has, so DDDD D MMMM is stored as dddd d mmmm.
  EXPECT_EQ(settings()->dateFormat, "dddd d mmmm");
  EXPECT_EQ(settings()->timeFormat, "hh:mm am/pm");
  EXPECT_EQ(window_->toolTip(), "Wednesday 5 March");
  EXPECT_TRUE(program_->ticking());
}

TEST_F(ClockSettingsFile, AFirstStartWithoutAFileUsesTheFallbacksAndCreatesIt) {
  start();
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_FALSE(window_->stayOnTop());
  // The fallbacks are a different set from defaultSettingsText(), which has position 60, 5 and 75%
  // opacity, as the next test shows. A missing file does not mean the default text.
  EXPECT_EQ(window_->pos(), QPoint(256, 130));
  EXPECT_EQ(shownAlpha(), 255);
  EXPECT_TRUE(child<QAction>(window_->menu(), "opacity100Action")->isChecked());
  EXPECT_EQ(settings()->alarmText, "Wake up!!!");
  EXPECT_EQ(settings()->dateFormat, "dddd d mmmm yyyy");
  EXPECT_TRUE(settingsFile().save());
  const QByteArray saved = read();
  EXPECT_TRUE(saved.startsWith("[CLOCK]\r\nOnTop=0\r\nPosition-X=256\r\nPosition-Y=130\r\n"))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains("\r\n\r\n[FONT]\r\nName=Arial\r\nSize=14\r\nStyle=Standard\r\n"));
  // Nothing follows the last key's line end, while the blank line before [FONT] separates the
  // sections.
  EXPECT_TRUE(saved.endsWith("[FORMAT]\r\nDate=dddd d mmmm yyyy\r\nTime=hh:mm:ss\r\n"));
}

TEST_F(ClockSettingsFile, ChangesMadeInARunAreSavedInPlaceKeepingTheRest) {
  const QByteArray original = QByteArray::fromStdString(defaultSettingsText());
  // The byte order mark and the comment belong to no setting, so they show whether saving edits
  // the file in place or writes it anew.
  write("\xEF\xBB\xBF; kept\r\n" + original);
  start();
  dragTo(QPoint(321, 45));
  child<QAction>(window_->menu(), "opacity25Action")->trigger();
  child<QAction>(window_->menu(), "bigAction")->trigger();
  settings().change([](SettingValues &v) { v.underline = v.strikeOut = true; });
  ASSERT_TRUE(settingsFile().save());
  // Starts from the same bytes and replaces only the changed values, so any other difference in
  // the saved file fails the comparison. The added styles are expected in the order StrikeOut,
  // Underline.
  QByteArray expected = "\xEF\xBB\xBF; kept\r\n" + original;
  expected.replace("Position-X=60", "Position-X=321");
  expected.replace("Position-Y=5", "Position-Y=45");
  expected.replace("Percentage=75", "Percentage=25");
  expected.replace("ClockSize=Medium", "ClockSize=Big");
  expected.replace("Style=Standard", "Style=Standard,StrikeOut,Underline");
  EXPECT_EQ(read(), expected);
  // Saving again without changes gives the same bytes.
  ASSERT_TRUE(settingsFile().save());
  EXPECT_EQ(read(), expected);
}

TEST_F(ClockSettingsFile, AFileThatCannotBeReadIsReportedAndLeftAlone) {
  // A folder where the file should be: it exists but cannot be read, also for root.
  ASSERT_TRUE(QDir().mkpath(configPath()));
  start();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_.front().contains(configPath())) << errors_.front().toStdString();
  EXPECT_TRUE(program_->ticking());
  EXPECT_EQ(window_->pos(), QPoint(256, 130));  // the fallbacks
  errors_.clear();
  // save() answers true although nothing is written: what could not be read is left alone. A false
  // would count as a failed save, and that keeps the window open.
  EXPECT_TRUE(settingsFile().save()) << "closing must not be blocked";
  EXPECT_TRUE(QFileInfo(configPath()).isDir()) << "nothing was written over it";
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ClockSettingsFile, LinesThatAreNoTextAreLeftOutAndTheFileKeptUntilAChange) {
  // The bytes FF FE before the first line and the lone E9 in the fifth are not valid UTF-8, which
  // gives the message its line numbers 1 and 5. The two zero bytes are added apart because a C
  // string would end at the first.
  const QByteArray original =
      "\xFF\xFE" + lines({"[ALARM]", "On=-1", "Time=07.30.00", "[FONT]", "Name=Caf\xE9", "Size=12"}) +
      QByteArray(2, '\0');
  write(original);
  start();
  ASSERT_EQ(errors_.size(), 1) << errors_.join("|").toStdString();
  EXPECT_TRUE(errors_.front().contains(configPath())) << errors_.front().toStdString();
  EXPECT_TRUE(errors_.front().contains("Lines 1 and 5 were left out: not UTF-8 text"))
      << errors_.front().toStdString();
  // The armed alarm beside them is read, in the other locale's form too.
  EXPECT_TRUE(settings()->alarmOn);
  EXPECT_NEAR(settings()->alarmTime, 0.3125, 1e-9);
  EXPECT_EQ(settings()->fontSize, 12);
  // Lists the folder anew on each call. The underscore in the pattern keeps widget_tests.cfg
  // itself out of the result.
  const auto backups = [this] {
    return QDir(QFileInfo(configPath()).path()).entryList({"widget_tests_*.cfg"}, QDir::Files);
  };
  // Nothing changed: the file stays as it is.
  ASSERT_TRUE(settingsFile().save());
  // Both ways of saving are tried, since either could rewrite the file and lose the bytes that
  // were left out.
  settingsFile().saveAtSessionEnd();
  EXPECT_EQ(read(), original);
  EXPECT_TRUE(backups().isEmpty());
  // A change is saved, with the file as it was kept beside it, once.
  settings().change([](SettingValues &v) { v.percentage = "50"; });
  ASSERT_TRUE(settingsFile().save());
  const QByteArray saved = read();
  EXPECT_TRUE(saved.contains("Percentage=50\r\n"));
  // Once something changes, the alarm time is written in the program's own locale form, no longer
  // as 07.30.00. The expected text is rendered with the same locale data, so the test does not
  // depend on one locale.
  EXPECT_TRUE(saved.contains("Time=" + renderDateTime("tt", 0.3125, program_->localeFormat()) + "\r\n"))
      << saved.toStdString();
  EXPECT_FALSE(saved.contains('\0'));
  EXPECT_FALSE(saved.contains("Caf"));
  // The name carries the date and time of the save, here 09:05:07.
  ASSERT_EQ(backups(), QStringList{"widget_tests_20250305_09_05_07.cfg"});
  QFile backup(QFileInfo(configPath()).path() + "/" + backups().front());
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), original);
  settings().change([](SettingValues &v) { v.percentage = "25"; });
  ASSERT_TRUE(settingsFile().save());
  // The second change makes no new backup: the file on disk is now one the clock wrote, and the
  // original is already kept.
  EXPECT_EQ(backups().size(), 1);
  EXPECT_EQ(errors_.size(), 1);
}

// An alarm time nobody can read is not moved to noon without a word.
TEST_F(ClockSettingsFile, AnAlarmTimeNoFormReadsIsToldAtStart) {
  write(lines({"[ALARM]", "On=-1", "Time=half past seven"}));
  start();
  ASSERT_EQ(errors_.size(), 1) << errors_.join("|").toStdString();
  EXPECT_EQ(errors_.front(), "In \"" + configPath() +
                                 "\":\nThe alarm time \"half past seven\" is not a time of day: the "
                                 "alarm is set to noon");
  // The alarm stays on and would ring at noon, 0.5 of a day, which is why the user has to be told.
  EXPECT_TRUE(settings()->alarmOn);
  EXPECT_NEAR(settings()->alarmTime, 0.5, 1e-9);
}

TEST_F(ClockSettingsFile, ASaveThatFailsIsReportedAndTheClockStaysOpen) {
  start();
  window_->show();
  // The folder appears after start(), so loading went well and there is something to save. In the
  // earlier test it is there from the beginning, and save() leaves it alone.
  ASSERT_TRUE(QDir().mkpath(configPath()));  // the file's place is taken by a folder now
  window_->close();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_.front().contains(configPath())) << errors_.front().toStdString();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(program_->ticking());
}

TEST_F(ClockSettingsFile, ErrorsWhileLoadingAreReportedAndLoadingGoesOn) {
  write(lines({"[ANALOG]", "FaceFile=/nowhere/face.png", "[ALARM]", "Text=Go", "[FORMAT]", "Date=day d",
               "Time=hh:mm"}));
  start();
  // The messages come in the order of the file's lines. The count is asserted first because both
  // entries are read by index below.
  ASSERT_EQ(errors_.size(), 2) << errors_.join("|").toStdString();
  EXPECT_TRUE(errors_[0].contains("/nowhere/face.png"));
  EXPECT_EQ(errors_[1], "Illegal character in format string");
  // The keys after each error were still applied and the clock runs.
  EXPECT_EQ(settings()->alarmText, "Go");
  EXPECT_EQ(settings()->timeFormat, "hh:mm");
  EXPECT_TRUE(program_->ticking());
  // What was read is saved as it was read.
  ASSERT_TRUE(settingsFile().save());
  // Neither value could be used, yet both are written back unchanged, so a save does not lose what
  // the user typed.
  EXPECT_TRUE(read().contains("FaceFile=/nowhere/face.png\r\n"));
  EXPECT_TRUE(read().contains("Date=day d\r\n"));
}

TEST_F(ClockSettingsFile, ANegativeFaceNumberShowsAnEmptyDial) {
  write(lines({"[ANALOG]", "ClockFace=-3"}));
  start();
  // A negative number is a valid way to ask for an empty dial, unlike 10 in the next test, and so
  // gives no message.
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_EQ(child<FacePicture>(window_, "dial")->picture().pixelColor(112, 112).alpha(), 0);
  EXPECT_EQ(child<FacePicture>(window_, "dial")->picture().pixelColor(112, 3).alpha(), 0);
}

TEST_F(ClockSettingsFile, AFaceNumberOfTenIsReported) {
  write(lines({"[ANALOG]", "ClockFace=10"}));
  start();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), "List index (10) out of bounds");
  EXPECT_TRUE(program_->ticking());
}

TEST_F(ClockSettingsFile, TheUsersOwnLocationIsTheDataFolder) {
  // With the switch "local" the file lives in the data folder.
  makeProgram({"/local"});
  QDir().mkpath(home_.path() + "/data/widget_tests");
  QFile file(home_.path() + "/data/widget_tests/widget_tests.cfg");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(lines({"[CLOCK]", "Position-X=7", "Position-Y=8"}));
  // The QFile is still in scope here, so it must be closed for its bytes to be on disk when
  // start() reads them.
  file.close();
  start();
  EXPECT_EQ(window_->pos(), QPoint(7, 8));
  EXPECT_FALSE(QFile::exists(configPath()));
}

// A size the font cannot take as it is (0, or far beyond what a window can hold, up to the ends of
// the 32-bit range) is shown at the nearest size the clock can show and written back as read.
TEST_F(ClockSettingsFile, FontSizesTheFontCannotTakeAreShownNearestAndWrittenBackAsRead) {
  struct Case {
    const char *size;
    int pointSize, pixelSize;  // -1: not set that way
  };
  // Positive sizes are points and negative ones pixels: -20 gives 20 pixels. The limits are 1500
  // points and 2000 pixels, and 1500 itself passes unchanged. -2147483648 has no positive
  // counterpart in 32 bits, so it cannot simply be negated. For 0 only the window's width and the
  // saved text are checked.
  const Case cases[] = {{"-20", -1, 20},           {"0", -1, -1},
                        {"-2147483648", -1, 2000}, {"2147483647", 1500, -1},
                        {"1700000000", 1500, -1},  {"1500", 1500, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    // The temporary string lives until the end of this statement, so the pointer from c_str() is
    // still valid while lines() copies it.
    write(lines({"[FONT]", (std::string("Size=") + c.size).c_str()}));
    makeProgram();
    start();
    const QFont font = child<QLabel>(window_, "timeLabel")->font();
    // QFont returns -1 for the unit it was not set in, so only the expected unit is compared.
    if (c.pointSize > 0) {
      EXPECT_EQ(font.pointSize(), c.pointSize);
    }
    if (c.pixelSize > 0) {
      EXPECT_EQ(font.pixelSize(), c.pixelSize);
    }
    EXPECT_LT(window_->width(), 32768) << "a window the window system cannot map";
    ASSERT_TRUE(settingsFile().save());
    // The line end in front makes this match the font's own key and not the end of ClockSize=.
    EXPECT_TRUE(read().contains(QByteArray("\r\nSize=") + c.size + "\r\n")) << read().toStdString();
  }
}

// A place beyond the window system's coordinates (and so off every screen) is shown wholly on the
// screen and kept as stored until the user moves the clock.
TEST_F(ClockSettingsFile, AStoredPlaceTheWindowSystemCannotReachIsKept) {
  // 40000 is above 32767, the largest signed 16-bit coordinate, and -2147483648 is the lowest
  // 32-bit number.
  write(lines({"[CLOCK]", "Position-X=40000", "Position-Y=-2147483648"}));
  start();
  EXPECT_TRUE(wholeOnScreens(window_->geometry(), screenAreas())) << window_->x() << "," << window_->y();
  ASSERT_TRUE(settingsFile().save());
  EXPECT_TRUE(read().contains("\r\nPosition-X=40000\r\nPosition-Y=-2147483648\r\n")) << read().toStdString();
  // A drag is the user's own move, so it replaces both stored numbers, unlike the plain move()
  // further down.
  dragTo(QPoint(100, 50));
  EXPECT_EQ(window_->pos(), QPoint(100, 50));
  ASSERT_TRUE(settingsFile().save());
  EXPECT_TRUE(read().contains("\r\nPosition-X=100\r\nPosition-Y=50\r\n")) << read().toStdString();
  // A place the window manager gives the clock is not the user's: it is not stored.
  window_->move(300, 200);
  ASSERT_TRUE(settingsFile().save());
  EXPECT_TRUE(read().contains("\r\nPosition-X=100\r\nPosition-Y=50\r\n")) << read().toStdString();
}
