#pragma once
// Whether two texts differ in their digits alone: the clock's text from one second to the next.

#include <QString>

namespace pendrel {

// True when `a` and `b` have the same length and every character that differs is a digit in both
// (so in a font whose digits are all of one width, the two take the same width).
inline bool differsInDigitsOnly(const QString &a, const QString &b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(a[i].isDigit() && b[i].isDigit()))
      return false;
  return true;
}

}  // namespace pendrel
