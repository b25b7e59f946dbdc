#pragma once
// The one way a test changes the program-wide locale data: a guard that puts it back as it was
// when the test (or the guard's scope) ends, so no test leaves another one its locale.

#include "core/format/DateTimeFormat.h"

namespace pendrel::test {

struct LocaleGuard {
  LocaleFormat saved = localeFormat;
  LocaleGuard() = default;
  // Uses `locale` until the guard ends.
  explicit LocaleGuard(const LocaleFormat &locale) { localeFormat = locale; }
  LocaleGuard(const LocaleGuard &) = delete;
  LocaleGuard &operator=(const LocaleGuard &) = delete;
  ~LocaleGuard() { localeFormat = saved; }
};

}  // namespace pendrel::test
