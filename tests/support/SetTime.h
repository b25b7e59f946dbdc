#pragma once
// A time source for tests: stands still at a set moment until told otherwise, or runs on from a
// set moment at the pace of a real clock.

#include "platform/SystemClock.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <utility>

namespace pendrel::testing_support {

class SetTime : public TimeSource {
public:
  explicit SetTime(QDateTime moment) : moment_(std::move(moment)) {}
  QDateTime currentLocalTime() const override {
    return running_ ? moment_.addMSecs(started_.elapsed()) : moment_;
  }
  void set(QDateTime moment) {
    moment_ = std::move(moment);
    running_ = false;
  }
  void runFrom(QDateTime moment) {
    moment_ = std::move(moment);
    started_.start();
    running_ = true;
  }

private:
  QDateTime moment_;
  QElapsedTimer started_;
  bool running_ = false;
};

}  // namespace pendrel::testing_support
