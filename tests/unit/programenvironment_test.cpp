// What the program sets in its own environment for Qt stays out of the programs it starts.

#include "core/platform/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pendrel::environmentForOtherPrograms;
using pendrel::setOwnVariable;

TEST(ProgramEnvironment, OtherProgramsGetTheEnvironmentAsTheUserGaveIt) {
  // Names of this test's own, so the rest of the process is not disturbed.
  ::unsetenv("PENDREL_TEST_UNSET");
  ::setenv("PENDREL_TEST_USERS", "theirs", 1);
  ::setenv("PENDREL_TEST_CHANGED", "theirs", 1);
  ::setenv("PENDREL_TEST_UNTOUCHED", "theirs", 1);
  setOwnVariable("PENDREL_TEST_UNSET", "ours");
  setOwnVariable("PENDREL_TEST_USERS", "ours");
  setOwnVariable("PENDREL_TEST_CHANGED", "ours");
  // Changed again after the program set it (by the user's own code, say): no longer ours.
  ::setenv("PENDREL_TEST_CHANGED", "later", 1);

  // This process sees what it set.
  EXPECT_STREQ(std::getenv("PENDREL_TEST_UNSET"), "ours");
  EXPECT_STREQ(std::getenv("PENDREL_TEST_USERS"), "ours");

  const QProcessEnvironment others = environmentForOtherPrograms();
  EXPECT_FALSE(others.contains(QStringLiteral("PENDREL_TEST_UNSET")));
  EXPECT_EQ(others.value(QStringLiteral("PENDREL_TEST_USERS")), QStringLiteral("theirs"));
  EXPECT_EQ(others.value(QStringLiteral("PENDREL_TEST_CHANGED")), QStringLiteral("later"));
  EXPECT_EQ(others.value(QStringLiteral("PENDREL_TEST_UNTOUCHED")), QStringLiteral("theirs"));

  // Set twice: what it was before the first time comes back.
  setOwnVariable("PENDREL_TEST_USERS", "ours again");
  EXPECT_EQ(environmentForOtherPrograms().value(QStringLiteral("PENDREL_TEST_USERS")),
            QStringLiteral("theirs"));
  for (const char *name :
       {"PENDREL_TEST_UNSET", "PENDREL_TEST_USERS", "PENDREL_TEST_CHANGED", "PENDREL_TEST_UNTOUCHED"})
    ::unsetenv(name);
}
