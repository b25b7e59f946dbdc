/*
 * Runs differsInDigitsOnly over pairs of clock texts; a change of length, letter or separator must
 * give false.
 */
#include "core/text/DigitChange.h"

#include <gtest/gtest.h>

using pendrel::differsInDigitsOnly;

TEST(DigitChange, TellsATextWhoseDigitsAloneChanged) {
  struct Case {
    const char *a, *b;
    bool digitsOnly;
  };
  // Identical texts, even two empty ones, must give true.
  const Case cases[] = {
      {"09:26:59", "09:27:00", true},
      {"09:26:59", "09:26:59", true},
      {"9:59:59 am", "10:00:00 am", false},   // one character more
      {"11:59:59 am", "12:00:00 pm", false},  // a letter changed
      {"09:26:59", "09.26.59", false},        // the separator changed
      {"", "", true},
  };
  // EXPECT_EQ does not stop the loop, so each failing pair is printed.
  for (const Case &c : cases)
    EXPECT_EQ(differsInDigitsOnly(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.digitsOnly)
        << c.a << " / " << c.b;
}
