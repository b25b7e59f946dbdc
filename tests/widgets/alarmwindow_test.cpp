// The alarm window: how it looks, what it shows and plays, and how each way of closing it ends.

#include "AlarmFixture.h"
#include "Controls.h"

#include "core/alarm/BuiltInSounds.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace pendrel;
using pendrel::test::AlarmFixture;
using pendrel::test::child;
using pendrel::test::HeardSound;

namespace {

bool bold(const QWidget *label) { return label->font().bold(); }

void sendEvent(QWidget *target, QEvent::Type type) {
  QEvent event(type);
  QApplication::sendEvent(target, &event);
}

// The first frames of a built-in sound's samples.
std::vector<test::Frame> builtInFrames(const char *name, std::size_t count) {
  const BuiltInSound *sound = findBuiltInSound(name);
  const auto *bytes = reinterpret_cast<const char *>(sound->image.data());
  // Every built-in image has its samples right after the 44-byte header.
  const std::string data(bytes + 44, std::min<std::size_t>(sound->image.size() - 44, count * 4 + 40000));
  std::vector<test::Frame> frames = test::withoutLeadingSilence(test::framesOf(data));
  frames.resize(std::min(frames.size(), count));
  return frames;
}

}  // namespace

class AlarmWindowTest : public AlarmFixture {
protected:
  // Rings the alarm (its text and sound as set) and runs `whileOpen` in the open window.
  void ring(const std::function<void()> &whileOpen) {
    start();
    at(6, 0, 0);
    armFor(7, 0);
    at(7, 0, 0, 600);
    ASSERT_TRUE(tickOpensAlarm(whileOpen));
  }
};

TEST_F(AlarmWindowTest, IsASmallYellowWindowAboveAllWithItsThreeLabels) {
  AlarmWindow &w = *alarmWindow_;
  EXPECT_EQ(w.windowTitle(), "Alarm");
  EXPECT_EQ(w.size(), QSize(308, 210));
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable";
  const Qt::WindowFlags flags = w.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  // It is activated as it opens, so the window manager's close command reaches it.
  EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_FALSE(w.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 0));

  EXPECT_EQ(child<QLabel>(w, "alarmTextLabel")->geometry(), QRect(8, 80, 288, 32));
  EXPECT_EQ(child<QLabel>(w, "alarmTextLabel")->alignment(), Qt::AlignCenter);
  EXPECT_EQ(child<QLabel>(w, "alarmTextLabel")->font().pixelSize(), 15);
  EXPECT_TRUE(bold(child<QLabel>(w, "alarmTextLabel")));
  EXPECT_EQ(child<QLabel>(w, "alarmTextLabel")->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  EXPECT_EQ(child<LabelButton>(w, "snoozeLabel")->geometry(), QRect(152, 176, 67, 23));
  EXPECT_EQ(child<LabelButton>(w, "okLabel")->geometry(), QRect(232, 176, 67, 23));
  for (const LabelButton *button : {child<LabelButton>(w, "snoozeLabel"), child<LabelButton>(w, "okLabel")}) {
    EXPECT_EQ(button->alignment(), Qt::AlignCenter);
    EXPECT_EQ(button->font(), QApplication::font(button)) << "the default font";
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "Tab reaches it, a click leaves the focus";
  }
  EXPECT_EQ(child<LabelButton>(w, "snoozeLabel")->text(), "Snooze");
  EXPECT_EQ(child<LabelButton>(w, "okLabel")->text(), "OK");
}

TEST_F(AlarmWindowTest, ShowsTheAlarmTextAsTypedCentredOnTheScreen) {
  for (const std::string text : {"Tea <b>now</b> & then", ""}) {
    settings().change([&](SettingValues &v) { v.alarmText = text; });
    alarmWindow_->show();
    EXPECT_EQ(child<QLabel>(alarmWindow_, "alarmTextLabel")->text().toStdString(), text);
    EXPECT_EQ(child<QLabel>(alarmWindow_, "alarmTextLabel")->textFormat(), Qt::PlainText);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(alarmWindow_->geometry().center(), screen.center());
    alarmWindow_->dismiss();
  }
}

TEST_F(AlarmWindowTest, LoopsTheSoundWhileOpenAndEveryWayOfClosingStopsIt) {
  struct Case {
    const char *how;
    std::function<void(AlarmWindow &)> close;
    bool armedAfter;
  };
  const Case cases[] = {
      {"OK", [](AlarmWindow &w) { QTest::mouseClick(child<LabelButton>(w, "okLabel"), Qt::LeftButton); },
       false},
      {"Snooze",
       [](AlarmWindow &w) { QTest::mouseClick(child<LabelButton>(w, "snoozeLabel"), Qt::LeftButton); }, true},
      {"close box", [](AlarmWindow &w) { w.close(); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    bool playingWhileOpen = false;
    bool closed = false;
    ring([&] {
      playingWhileOpen = program_->soundPlayer().isPlaying();
      c.close(*alarmWindow_);
      closed = !alarmWindow_->isVisible();
    });
    EXPECT_TRUE(playingWhileOpen);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(program_->soundPlayer().isPlaying());
    EXPECT_EQ(settings()->alarmOn, c.armedAfter);
  }
}

// Keys meant for another window (Escape for the settings dialog, Return, Space, a letter) leave
// the alarm ringing and armed as it was.
TEST_F(AlarmWindowTest, NoKeyClosesSnoozesOrDisarmsIt) {
  bool openAfterKeys = false, playingAfterKeys = false;
  ring([&] {
    for (const Qt::Key key :
         {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_S, Qt::Key_O})
      QTest::keyClick(alarmWindow_, key);
    openAfterKeys = alarmWindow_->isVisible();
    playingAfterKeys = program_->soundPlayer().isPlaying();
    alarmWindow_->dismiss();
  });
  EXPECT_TRUE(openAfterKeys);
  EXPECT_TRUE(playingAfterKeys);
}

// A window manager that lets the user minimise the alarm anyway gets it back at once, still
// ringing; so do the program's dialogs.
TEST_F(AlarmWindowTest, AMinimisedAlarmComesBack) {
  bool back = false, playing = false;
  ring([&] {
    alarmWindow_->setWindowState(Qt::WindowMinimized);
    back = QTest::qWaitFor([&] { return !alarmWindow_->isMinimized(); }, 3000);
    playing = program_->soundPlayer().isPlaying();
    alarmWindow_->dismiss();
  });
  EXPECT_TRUE(back);
  EXPECT_TRUE(playing);

  settingsDialog_->show();
  settingsDialog_->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !settingsDialog_->isMinimized(); }, 3000));
  EXPECT_TRUE(settingsDialog_->isVisible());
  settingsDialog_->reject();
}

// No sound can be played (no working device here): the window says so in a second line, and the
// sound is asked for as usual; a sound that plays shows no such line.
TEST_F(AlarmWindowTest, AnAlarmWithoutSoundSaysSo) {
  QString shownWithSound = QStringLiteral("unset");
  ring([&] {
    auto *problem = child<QLabel>(alarmWindow_, "soundProblemLabel");
    shownWithSound = problem->isVisible() ? problem->text() : QString();
    alarmWindow_->dismiss();
  });
  EXPECT_EQ(shownWithSound, QString());

  std::optional<test::NoSoundOutput> nowhere(std::in_place, home_.path().toStdString());
  QString said;
  QRect place;
  at(6, 0, 0);
  armFor(7, 0);
  at(7, 0, 0, 600);
  ASSERT_TRUE(tickOpensAlarm([&] {
    auto *problem = child<QLabel>(alarmWindow_, "soundProblemLabel");
    (void)QTest::qWaitFor([&] { return problem->isVisible(); }, 10000);
    said = problem->isVisible() ? problem->text() : QString();
    place = problem->geometry();
    alarmWindow_->dismiss();
  }));
  nowhere.reset();
  EXPECT_TRUE(said.startsWith("No sound could be played: ")) << said.toStdString();
  EXPECT_GT(said.size(), 26) << "the reason follows";
  EXPECT_TRUE(QRect(0, 0, 308, 210).contains(place));
  EXPECT_FALSE(place.intersects(child<QLabel>(alarmWindow_, "alarmTextLabel")->geometry()));
  EXPECT_FALSE(place.intersects(child<LabelButton>(alarmWindow_, "okLabel")->geometry()));
}

// The sound server is away when the alarm rings and comes back while it rings: the line says there
// is no sound, then goes once the sound is heard again. A file that gave way to Alarm01 gets its
// own line back then.
TEST_F(AlarmWindowTest, TheProblemLineGoesWhenTheSoundComesBack) {
  const auto dir = std::filesystem::path(home_.path().toStdString());
  std::ofstream(dir / "odd.wav", std::ios::binary) << test::undecodableWavs().front().bytes;
  struct Case {
    std::string sound;
    QString lineAfter;  // "" when none shows once the sound is back
  };
  const Case cases[] = {{"Alarm02", ""},
                        {"FILE:" + (dir / "odd.wav").string(), "odd.wav could not be played: "}};
  test::SoundServer &server = test::testSoundServer();
  auto *line = child<QLabel>(alarmWindow_, "soundProblemLabel");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sound);
    settings().change([&](SettingValues &v) { v.alarmSound = c.sound; });
    server.stop();
    alarmWindow_->show();
    QTRY_VERIFY_WITH_TIMEOUT(line->isVisible() && line->text().startsWith("No sound could be played: "),
                             20000);
    ASSERT_TRUE(server.start()) << server.log();
    QTRY_VERIFY_WITH_TIMEOUT(program_->soundPlayer().isPlaying(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!line->text().startsWith("No sound could be played: "), 10000);
    if (c.lineAfter.isEmpty()) {
      EXPECT_FALSE(line->isVisible()) << line->text().toStdString();
    } else {
      EXPECT_TRUE(line->isVisible());
      EXPECT_TRUE(line->text().replace(u'\n', u' ').startsWith(c.lineAfter)) << line->text().toStdString();
    }
    alarmWindow_->dismiss();
    EXPECT_FALSE(program_->soundPlayer().isPlaying());
  }
}

// The text wraps onto the label's two lines; a longer one ends in an ellipsis on the second.
TEST_F(AlarmWindowTest, TheTextTakesTwoLinesAndIsCutAtTheEndBeyondThat) {
  struct Case {
    const char *text;
    bool cut;
  };
  for (const Case &c : {Case{"Then call the dentist about Thursday", false},
                        Case{"Then call the dentist about Thursday and ask whether the appointment can move "
                             "to Friday afternoon, or else next week",
                             true}}) {
    SCOPED_TRACE(c.text);
    settings().change([&](SettingValues &v) { v.alarmText = c.text; });
    alarmWindow_->show();
    QLabel *label = child<QLabel>(alarmWindow_, "alarmTextLabel");
    EXPECT_TRUE(label->wordWrap());
    const QString shown = label->text();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(label->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, shown);
    EXPECT_LE(needed.height(), label->height()) << shown.toStdString();
    EXPECT_LE(needed.width(), label->width()) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Then call the dentist")));
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
    if (!c.cut) {
      EXPECT_EQ(shown.toStdString(), c.text);
    }
    alarmWindow_->dismiss();
  }
}

// For the keyboard, no button has the focus when the window opens; Tab reaches Snooze, then OK,
// and Space or Return presses the one it is on.
TEST_F(AlarmWindowTest, TabReachesSnoozeThenOkAndSpaceOrReturnPressesThem) {
  const struct {
    int tabs;
    Qt::Key press;
    bool armedAfter;
  } cases[] = {{1, Qt::Key_Space, true},
               {1, Qt::Key_Return, true},
               {2, Qt::Key_Space, false},
               {2, Qt::Key_Enter, false},
               {3, Qt::Key_Return, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.tabs << " tabs, key " << c.press);
    settings().change([](SettingValues &v) { v.alarmOn = true; });
    QWidget *focusAtOpen = nullptr;
    QString focusAfterTabs;
    bool closed = false;
    ring([&] {
      focusAtOpen = alarmWindow_->focusWidget();
      const auto target = [&]() -> QWidget * {
        return alarmWindow_->focusWidget() ? alarmWindow_->focusWidget() : alarmWindow_;
      };
      for (int i = 0; i < c.tabs; ++i)
        QTest::keyClick(target(), Qt::Key_Tab);
      focusAfterTabs = target()->objectName();
      QTest::keyClick(target(), c.press);
      closed = !alarmWindow_->isVisible();
      if (!closed)
        alarmWindow_->dismiss();
    });
    EXPECT_TRUE(focusAtOpen == nullptr || focusAtOpen == alarmWindow_)
        << "focus at open on " << focusAtOpen->objectName().toStdString();
    EXPECT_EQ(focusAfterTabs.toStdString(), c.tabs % 2 == 1 ? "snoozeLabel" : "okLabel");
    EXPECT_TRUE(closed);
    EXPECT_EQ(settings()->alarmOn, c.armedAfter);
  }
}

// A screen reader hears an alert with the alarm text, and finds Snooze and OK as push buttons
// whose Press action does what a click does.
TEST_F(AlarmWindowTest, IsAnAlertWithItsTextAndPushButtonsToAScreenReader) {
  QAccessibleInterface *window = nullptr;
  QString name, description;
  QAccessible::Role snoozeRole{}, okRole{};
  QString snoozeName, okName;
  QStringList okActions;
  bool closedByPress = false;
  ring([&] {
    window = QAccessible::queryAccessibleInterface(alarmWindow_);
    ASSERT_NE(window, nullptr);
    name = window->text(QAccessible::Name);
    description = window->text(QAccessible::Description);
    QAccessibleInterface *snooze =
        QAccessible::queryAccessibleInterface(child<LabelButton>(alarmWindow_, "snoozeLabel"));
    QAccessibleInterface *ok =
        QAccessible::queryAccessibleInterface(child<LabelButton>(alarmWindow_, "okLabel"));
    ASSERT_NE(snooze, nullptr);
    ASSERT_NE(ok, nullptr);
    snoozeRole = snooze->role();
    okRole = ok->role();
    snoozeName = snooze->text(QAccessible::Name);
    okName = ok->text(QAccessible::Name);
    QAccessibleActionInterface *actions = ok->actionInterface();
    ASSERT_NE(actions, nullptr);
    okActions = actions->actionNames();
    // A button's Press action clicks it as the keyboard does, a moment later.
    actions->doAction(QAccessibleActionInterface::pressAction());
    closedByPress = QTest::qWaitFor([&] { return !alarmWindow_->isVisible(); }, 5000);
    if (!closedByPress)
      alarmWindow_->dismiss();
  });
  EXPECT_EQ(name, "Alarm");
  const QString text = QString::fromStdString(settings()->alarmText);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(description.startsWith(text)) << description.toStdString();
  EXPECT_EQ(snoozeRole, QAccessible::Button);
  EXPECT_EQ(okRole, QAccessible::Button);
  EXPECT_EQ(snoozeName, "Snooze");
  EXPECT_EQ(okName, "OK");
  EXPECT_TRUE(okActions.contains(QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(closedByPress);
  EXPECT_FALSE(settings()->alarmOn);
}

TEST_F(AlarmWindowTest, SnoozeRingsAgainFiveMinutesAfterTheClick) {
  ring([&] {
    at(7, 3, 30, 250);  // the user took a while
    QTest::mouseClick(child<LabelButton>(alarmWindow_, "snoozeLabel"), Qt::LeftButton);
  });
  EXPECT_TRUE(settings()->alarmOn);
  EXPECT_EQ(timeOfDayFromFraction(settings()->alarmTime), QTime(7, 8, 30, 250));
  EXPECT_EQ(alarm().dueMoment(), QDateTime(QDate(2025, 3, 5), QTime(7, 8, 30, 250)));
  at(7, 8, 30, 250);
  EXPECT_FALSE(tickOpensAlarm());
  at(7, 8, 31, 0);
  EXPECT_TRUE(tickOpensAlarm());
}

TEST_F(AlarmWindowTest, OkLeavesTheAlarmTimeThatRang) {
  ring([&] { QTest::mouseClick(child<LabelButton>(alarmWindow_, "okLabel"), Qt::LeftButton); });
  EXPECT_FALSE(settings()->alarmOn);
  EXPECT_EQ(timeOfDayFromFraction(settings()->alarmTime), QTime(7, 0));
}

TEST_F(AlarmWindowTest, AClickIsAPressAndAReleaseOnTheSameLabel) {
  bool stillOpen = false;
  ring([&] {
    LabelButton *ok = child<LabelButton>(alarmWindow_, "okLabel");
    LabelButton *snooze = child<LabelButton>(alarmWindow_, "snoozeLabel");
    // Pressed on OK, released outside it; pressed on Snooze, released over OK.
    QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(-20, 5));
    QTest::mousePress(snooze, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(5, 5));
    // The right button does nothing.
    QTest::mouseClick(snooze, Qt::RightButton);
    stillOpen = alarmWindow_->isVisible();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(settings()->alarmOn);
}

TEST_F(AlarmWindowTest, SnoozeAndOkTurnBoldUnderTheMouse) {
  for (LabelButton *label :
       {child<LabelButton>(alarmWindow_, "snoozeLabel"), child<LabelButton>(alarmWindow_, "okLabel")}) {
    const QString text = label->text();
    const QRect geometry = label->geometry();
    EXPECT_FALSE(bold(label));
    sendEvent(label, QEvent::Enter);
    EXPECT_TRUE(bold(label)) << text.toStdString();
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->geometry(), geometry);
    sendEvent(label, QEvent::Leave);
    EXPECT_FALSE(bold(label)) << text.toStdString();
  }
  // The other label is left as it is.
  sendEvent(child<LabelButton>(alarmWindow_, "okLabel"), QEvent::Enter);
  EXPECT_FALSE(bold(child<LabelButton>(alarmWindow_, "snoozeLabel")));
  // Closed while bold: the next alarm shows both plain.
  alarmWindow_->show();
  EXPECT_FALSE(bold(child<LabelButton>(alarmWindow_, "okLabel")));
  alarmWindow_->dismiss();
}

// A sound that cannot be played gives way to Alarm01, and the second line says which and why.
TEST_F(AlarmWindowTest, PlaysTheAlarmSoundOrElseTheFirstBuiltInOneAndSaysWhy) {
  const auto dir = std::filesystem::path(home_.path().toStdString());
  std::ofstream(dir / "bell.wav", std::ios::binary) << test::wavImage(test::rampFrames(4000, 3000));
  std::ofstream(dir / "notes.txt") << "not a sound";
  std::ofstream(dir / "odd.wav", std::ios::binary) << test::undecodableWavs().front().bytes;
  // As much more as a recording may miss at a sound's start.
  constexpr std::size_t Heard = 200;
  constexpr std::size_t Expected = Heard + test::MonitorMissesAtMost;
  const std::vector<test::Frame> alarm01 = builtInFrames("alarm01", Expected);
  ASSERT_EQ(alarm01.size(), Expected);
  struct Case {
    std::string sound;
    std::vector<test::Frame> expected;
    QString line;  // the second line, "" when none shows
  };
  const Case cases[] = {
      {"FILE:" + (dir / "bell.wav").string(), test::rampFrames(Expected, 3000), ""},
      {"alarm03", builtInFrames("alarm03", Expected), ""},
      // Nothing to play: the alarm rings with Alarm01 rather than in silence, and says so.
      {"Alarm11", alarm01, "Alarm11 could not be played: no built-in sound has that name; playing Alarm01"},
      {"", alarm01, "The alarm sound could not be played: no sound is set; playing Alarm01"},
      {"FILE:" + (dir / "missing.wav").string(), alarm01,
       "missing.wav could not be played: no such file; playing Alarm01"},
      {"FILE:" + (dir / "notes.txt").string(), alarm01,
       "notes.txt could not be played: not a WAV file; playing Alarm01"},
      // Its header passes; the decoder refuses it on the player's thread.
      {"FILE:" + (dir / "odd.wav").string(), alarm01, "odd.wav could not be played: "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sound);
    HeardSound audio(program_->soundPlayer(), dir / "played.raw");
    settings().change([&](SettingValues &v) { v.alarmSound = c.sound; });
    alarmWindow_->show();
    QTRY_VERIFY_WITH_TIMEOUT(audio.sounded().size() >= Heard, 20000);
    EXPECT_TRUE(test::beginsAs(audio.sounded(), c.expected, Heard));
    auto *line = child<QLabel>(alarmWindow_, "soundProblemLabel");
    if (c.line.isEmpty()) {
      EXPECT_FALSE(line->isVisible()) << line->text().toStdString();
    } else {
      QTRY_VERIFY(line->isVisible());
      const QString shown = line->text().replace(u'\n', u' ');
      EXPECT_TRUE(shown.startsWith(c.line)) << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QStringLiteral("; playing Alarm01"))) << shown.toStdString();
    }
    alarmWindow_->dismiss();
    EXPECT_FALSE(program_->soundPlayer().isPlaying());
  }
}
