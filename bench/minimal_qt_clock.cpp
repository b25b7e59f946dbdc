// The floor for a clock in Qt Widgets, for the whole-process benchmark: a frameless top-level
// label showing hh:mm:ss, a timer armed for each next whole second, nothing else. What Pendrel's
// idle and start-up cost beyond this is its own.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QLabel label;
  label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  label.setWindowTitle(QStringLiteral("minimal-qt-clock"));
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  const auto tick = [&] {
    const QTime now = QTime::currentTime();
    label.setText(now.toString(QStringLiteral("hh:mm:ss")));
    timer.start(1000 - now.msec());
  };
  QObject::connect(&timer, &QTimer::timeout, tick);
  tick();
  label.adjustSize();
  label.show();
  return app.exec();
}
