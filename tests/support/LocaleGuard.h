#pragma once
// The locale data the unit tests and benchmarks render and parse with, where the program uses its
// own (ClockProgram::localeFormat), and the one way a test changes it: a guard that puts it back as
// it was when the test (or the guard's scope) ends, so no test leaves another one its locale.

#include "core/format/DateTimeFormat.h"

namespace pendrel::test {

inline LocaleFormat &testLocale() {
  static LocaleFormat locale;
  return locale;
}

struct LocaleGuard {
  LocaleFormat saved = testLocale();
  LocaleGuard() = default;
  // Uses `locale` until the guard ends.
  explicit LocaleGuard(const LocaleFormat &locale) { testLocale() = locale; }
  LocaleGuard(const LocaleGuard &) = delete;
  LocaleGuard &operator=(const LocaleGuard &) = delete;
  ~LocaleGuard() { testLocale() = saved; }
};

}  // namespace pendrel::test
