#include "app/program/ClockProgram.h"

#include "app/program/SessionEnd.h"
#include "core/clock/TickSchedule.h"
#include "core/platform/LocaleData.h"
#include "core/platform/SettingsFolders.h"
#include "core/platform/SystemClock.h"
#include "core/settings/SettingsDefaults.h"
#include "ui/alarm/AlarmWindow.h"
#include "ui/common/ErrorReport.h"
#include "ui/format/FormatEditor.h"
#include "ui/info/SplashWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <cstdlib>

namespace pendrel {

ClockProgram::ClockProgram(const ProgramOptions &options)
    : locale_(systemLocaleFormat()), alarm_(settings_),
      file_(settings_, locale_, settingsFilePath(!options.local)), clock_(settings_, locale_),
      windows_(clock_, settings_, soundPlayer_, locale_, options), tickTimer_(this),
      showSplash_(!options.noSplash) {
  tickTimer_.setObjectName(QStringLiteral("tickTimer"));
  tickTimer_.setSingleShot(true);
  tickTimer_.setTimerType(Qt::PreciseTimer);
  connect(&tickTimer_, &QTimer::timeout, this, [this] { tick(); });
  connect(&windows_.formatEditor(), &FormatEditor::editingStarted, this,
          [this] { locale_.dateSeparator = '/'; });
  connect(&windows_.alarmWindow(), &AlarmWindow::snoozed, this,
          [this] { guarded([this] { snoozeAlarm(); }); });
  clock_.installEventFilter(this);
}

ClockProgram::~ClockProgram() { clock_.removeEventFilter(this); }

void ClockProgram::startUp() {
  if (started_)
    return;
  started_ = true;

  // 1. The splash window, while the clock itself is hidden.
  if (showSplash_) {
    const bool visible = clock_.isVisible();
    clock_.hide();
    guarded([this] { windows_.splash().exec(); });
    if (visible)
      clock_.show();
  }

  // 2. Code defaults, with the dial as designed.
  settings_.set(codeDefaults());
  clock_.resetDial();

  // 3. The date hint. An error here is reported and the start-up goes on, so the tick still starts.
  guarded([this] { clock_.setDateHint(); });

  // 4. The settings file.
  file_.load();

  // 5. The tick. The time is shown at once: the first frame shows it, not "00:00:00" or a dial
  // without hands until the first whole second.
  ticking_ = true;
  const QDateTime moment = nowLocal();
  armTick(moment.time());
  guarded([this, &moment] { clock_.startShowingTime(moment); });
}

void ClockProgram::armTick(QTime now) {
  if (ticking_)
    tickTimer_.start(millisecondsToNextTick(now));
}

void ClockProgram::tick() {
  // One reading of the clock for the whole tick: the text, the hands and the date agree.
  const QDateTime moment = nowLocal();
  const qint64 elapsed = currentTimeSource().elapsedMs();
  // Arm the next tick before doing this one's work: the alarm window runs a nested event loop,
  // and the clock must keep ticking inside it.
  armTick(moment.time());
  guarded([this, &moment, elapsed] {
    // 1. The time display.
    clock_.showTime(moment);
    // 2. The alarm check, after the alarm has seen whether the wall clock was set.
    if (const std::optional<Days> moved = alarm_.noticeClock(moment, elapsed))
      settings_.change([&](SettingValues &v) { v.alarmTime = *moved; });
    ringAlarmIfDue(moment);
    // 3. The date hint, on the first tick of a new day.
    clock_.updateDateHint(moment.date());
  });
}

void ClockProgram::ringAlarmIfDue(const QDateTime &now) {
  AlarmWindow &window = windows_.alarmWindow();
  if (window.isVisible() || !alarm_.takeDue(now))
    return;
  // Off before the window shows: a tick inside the window's loop finds nothing to do, and the menu
  // and the alarm settings show it off.
  settings_.change([](SettingValues &v) { v.alarmOn = false; });
  window.ring();
}

void ClockProgram::snoozeAlarm() {
  const SnoozedAlarm snoozed = alarm_.snooze(nowLocal());
  settings_.change([&](SettingValues &v) {
    v.alarmTime = snoozed.alarmTime;
    v.alarmOn = true;
  });
}

bool ClockProgram::saveOnClose() {
  // Before the settings are loaded the settings hold defaults: closing then must not store them.
  bool saved = true;
  if (file_.loaded())
    guarded([&] { saved = file_.save(); });
  if (!saved)
    return false;  // the settings could not be written: the clock stays open, nothing is lost
  tickTimer_.stop();
  ticking_ = false;
  return true;
}

bool ClockProgram::eventFilter(QObject *watched, QEvent *event) {
  if (watched != &clock_)
    return false;
  // The desktop's regional settings changed: the clock shows the time by the new ones.
  if (event->type() == QEvent::LocaleChange)
    guarded([this] { loadSystemLocaleFormat(locale_); });
  // The clock's close saves the settings first; a save that fails keeps it open.
  if (event->type() == QEvent::Close) {
    bool mayClose = true;
    guarded([&] { mayClose = saveOnClose(); });
    if (!mayClose) {
      event->ignore();
      return true;
    }
  }
  return false;
}

void ClockProgram::watchSessionEnd() {
  if (sessionEnd_)
    return;
  sessionEnd_ = std::make_unique<SessionEnd>();
  connect(sessionEnd_.get(), &SessionEnd::endRequested, this, [this] { guarded([this] { endSession(); }); });
  connect(sessionEnd_.get(), &SessionEnd::saveRequested, this,
          [this] { guarded([this] { file_.saveAtSessionEnd(); }); });
}

bool ClockProgram::sessionEnded() const { return sessionEnd_ && sessionEnd_->ended(); }

void ClockProgram::endSession() {
  const bool saved = file_.saveAtSessionEnd();
  SessionEnd::saveFinished(saved);
  sessionEndCode_ = saved ? EXIT_SUCCESS : EXIT_FAILURE;
  tickTimer_.stop();
  ticking_ = false;
  // Leaves every event loop, those of open dialogs and message boxes included.
  QCoreApplication::exit(sessionEndCode_);
}

}  // namespace pendrel
