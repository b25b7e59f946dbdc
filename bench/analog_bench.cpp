// One tick of the real clock window on the offscreen platform: the analog dial (face, hands and
// shape), the digital label, and a plain widget painting a picture of the dial's size as the
// yardstick both are read against. Pairs are read as ratios within one run.
//
// Qt's raster engine can hand parts of a large drawing to its worker threads (the yardstick's
// smoothly scaled picture does), so the CPU column is the whole process's CPU time, not just the
// calling thread's; wall time includes the waits for those workers.
#include "ClockSurroundings.h"
#include "Controls.h"
#include "SetTime.h"
#include "app/program/ClockProgram.h"
#include "app/program/PendrelApplication.h"
#include "core/platform/LocaleData.h"
#include "core/platform/SystemClock.h"
#include "core/settings/ClockSettings.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/ClockMenu.h"
#include "ui/clock/ClockWindow.h"
#include "ui/clock/FacePicture.h"
#include "ui/common/ErrorReport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

namespace {

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockSurroundings;
using pendrel::test::SetTime;

// The one application object of the benchmark program, made on first use so that the benchmarks
// that need no window run without one.
QApplication &benchApp() {
  static QApplication *app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pendrel_bench";
    static char *argv[] = {name, nullptr};
    auto *created = new PendrelApplication(argc, argv);  // lives until the process ends
    return created;
  }();
  return *app;
}

void settleEvents() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The clock window shown offscreen with its settings in a private folder.
class ClockUnderBench : private ClockSurroundings {
public:
  explicit ClockUnderBench(benchmark::State &state) : state_(state) {
    benchApp();
    if (!home_.isValid()) {
      state.SkipWithError("no temporary folder");
      return;
    }
    time_ = useTime(std::make_unique<SetTime>(QDateTime(QDate(2025, 3, 5), QTime(9, 5, 7, 45))));
    ProgramOptions options;
    options.noSplash = true;
    program_ = std::make_unique<ClockProgram>(options);
    window_ = &program_->clock();
    program_->startUp();
    window_->show();
    settleEvents();
  }

  ~ClockUnderBench() {
    window_ = nullptr;
    program_.reset();
    settleEvents();
  }

  ClockUnderBench(const ClockUnderBench &) = delete;
  ClockUnderBench &operator=(const ClockUnderBench &) = delete;

  // The analog dial at the given size with a built-in face, reached as the menu reaches it.
  void analog(int32_t size, int face) {
    program_->settings().change([face](SettingValues &v) {
      v.clockFace = face;
      v.faceFile.clear();
    });
    QAction *item = size == ClockSizeBig      ? child<QAction>(window_->menu(), "bigAction")
                    : size == ClockSizeMedium ? child<QAction>(window_->menu(), "mediumAction")
                                              : child<QAction>(window_->menu(), "smallAction");
    item->trigger();
    if (!child<QAction>(window_->menu(), "analogOnAction")->isChecked())
      child<QAction>(window_->menu(), "analogOnAction")->trigger();
    // The first paint resizes the window, the next one gives it the dial's shape.
    window_->fullRepaint();
    window_->fullRepaint();
    tick();
    settleEvents();
  }

  void tick() {
    time_->set(time_->currentLocalTime().addSecs(1));  // a new second at every tick
    program_->tick();
  }

  // Skips the benchmark unless the window is in the state it is meant to measure.
  bool ready(bool analog, int32_t size) {
    if (!program_ || !program_->ticking()) {
      state_.SkipWithError("the clock did not start");
      return false;
    }
    if (!errors_.isEmpty()) {
      state_.SkipWithError(("the clock reported: " + errors_.join("; ")).toStdString().c_str());
      return false;
    }
    if (program_->settings()->analogOn != analog || !window_->isVisible()) {
      state_.SkipWithError("the clock is not in the mode under measurement");
      return false;
    }
    if (analog && (window_->size() != QSize(size, size) || window_->mask().isEmpty() ||
                   !window_->handsTime().isValid())) {
      state_.SkipWithError("the dial is not shown at its size with its shape and hands");
      return false;
    }
    if (!analog && child<QLabel>(window_, "timeLabel")->text() == QLatin1String("00:00:00")) {
      state_.SkipWithError("the label shows no time");
      return false;
    }
    return true;
  }

  // Errors reported while measuring make the figure meaningless.
  void checkAfter() {
    if (!errors_.isEmpty())
      state_.SkipWithError(("the clock reported: " + errors_.join("; ")).toStdString().c_str());
  }

  ClockWindow &window() { return *window_; }

private:
  benchmark::State &state_;
  SetTime *time_ = nullptr;
  std::unique_ptr<ClockProgram> program_;
  ClockWindow *window_ = nullptr;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
  int count() const { return count_; }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++count_;
    return false;
  }

private:
  int count_ = 0;
};

void BM_AnalogTick(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  ClockUnderBench clock(state);
  clock.analog(size, 0);
  if (!clock.ready(true, size))
    return;
  const QTime before = clock.window().handsTime();
  PaintCounter facePaints(child<FacePicture>(clock.window(), "dial"));
  for (auto _ : state)
    clock.tick();
  if (clock.window().handsTime() == before)
    state.SkipWithError("the hands did not move");
  if (facePaints.count() < static_cast<int>(state.iterations()))
    state.SkipWithError("the dial was not painted at every tick");
  // How often one tick paints the dial (once: over the places the hands left and took).
  state.counters["dial_paints_per_tick"] =
      benchmark::Counter(facePaints.count(), benchmark::Counter::kAvgIterations);
  clock.checkAfter();
  settleEvents();
}
BENCHMARK(BM_AnalogTick)->Arg(ClockSizeBig)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_DigitalTick(benchmark::State &state) {
  ClockUnderBench clock(state);
  clock.tick();
  if (!clock.ready(false, 0))
    return;
  const QString before = child<QLabel>(clock.window(), "timeLabel")->text();
  for (auto _ : state)
    clock.tick();
  if (child<QLabel>(clock.window(), "timeLabel")->text() == before)
    state.SkipWithError("the label did not change");
  clock.checkAfter();
  settleEvents();
}
BENCHMARK(BM_DigitalTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The yardstick: a top-level widget that paints one picture, repainted at once; either a picture
// of its own size drawn as it is, or the dial's full-size picture smoothly scaled down to it as
// the dial draws its face.
class PictureWidget : public QWidget {
public:
  PictureWidget(QImage picture, int size, bool scaled) : picture_(std::move(picture)), scaled_(scaled) {
    setFixedSize(size, size);
  }
  int paints() const { return paints_; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    if (scaled_) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect(), picture_);
    } else {
      painter.drawImage(0, 0, picture_);
    }
    ++paints_;
  }

private:
  QImage picture_;
  bool scaled_;
  int paints_ = 0;
};

void BM_PlainImageRepaint(benchmark::State &state) {
  benchApp();
  const int size = static_cast<int>(state.range(0));
  const bool scaled = state.range(1) != 0;
  const QImage face = faceImage(0);
  PictureWidget widget(scaled ? face
                              : face.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                       size, scaled);
  widget.show();
  settleEvents();
  const int before = widget.paints();
  for (auto _ : state)
    widget.repaint();
  if (widget.paints() - before < static_cast<int>(state.iterations()))
    state.SkipWithError("repaint() did not paint every time");
  settleEvents();
}
BENCHMARK(BM_PlainImageRepaint)
    ->ArgNames({"size", "smooth_scaled"})
    ->Args({ClockSizeBig, 0})
    ->Args({ClockSizeBig, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
