#pragma once
// A time source for tests: stands still at a set moment until told otherwise, or runs on from a
// set moment at the pace of a real clock.

#include "core/platform/SystemClock.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <utility>

namespace pendrel::test {

class SetTime : public TimeSource {
public:
  explicit SetTime(QDateTime moment) : moment_(std::move(moment)) {}
  QDateTime currentLocalTime() const override {
    return running_ ? moment_.addMSecs(started_.elapsed()) : moment_;
  }
  // Real time moves with the set moments, either way; only stepWall() sets the wall clock apart
  // from it.
  qint64 elapsedMs() const override { return currentLocalTime().toMSecsSinceEpoch() + wallSteps_; }
  void set(QDateTime moment) {
    moment_ = std::move(moment);
    running_ = false;
  }
  void runFrom(QDateTime moment) {
    moment_ = std::move(moment);
    started_.start();
    running_ = true;
  }
  // The wall clock set to `moment` without any real time passing, forwards or backwards.
  void stepWall(const QDateTime &moment) {
    wallSteps_ -= currentLocalTime().msecsTo(moment);
    moment_ = running_ ? moment.addMSecs(-started_.elapsed()) : moment;
  }

private:
  QDateTime moment_;
  QElapsedTimer started_;
  bool running_ = false;
  qint64 wallSteps_ = 0;  // minus the sum of the wall clock's steps
};

}  // namespace pendrel::test
