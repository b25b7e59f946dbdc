#include "settings/CommandLine.h"

#include <gtest/gtest.h>

using pendrel::hasSwitch;

struct SwitchCase {
  std::vector<std::string> arguments;
  const char *name;
  bool expected;
};

class HasSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(HasSwitchTest, MatchesExactlyOneSwitchCharacterAndTheExactName) {
  const SwitchCase &c = GetParam();
  EXPECT_EQ(hasSwitch(c.arguments, c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, HasSwitchTest,
    testing::Values(SwitchCase{{"-reset"}, "reset", true}, SwitchCase{{"/reset"}, "reset", true},
                    SwitchCase{{"\\reset"}, "reset", true},
                    SwitchCase{{" reset"}, "reset", true},  // a quoted argument with a blank
                    SwitchCase{{"-RESET"}, "reset", false}, SwitchCase{{"reset"}, "reset", false},
                    SwitchCase{{"--reset"}, "reset", false},
                    SwitchCase{{"-reset=1"}, "reset", false},
                    SwitchCase{{"-rese"}, "reset", false}, SwitchCase{{"-"}, "reset", false},
                    SwitchCase{{""}, "reset", false}, SwitchCase{{}, "reset", false},
                    SwitchCase{{"+reset"}, "reset", false},
                    SwitchCase{{"-nosplash", "-local"}, "local", true},
                    SwitchCase{{"-local", "-nosplash"}, "nosplash", true},
                    SwitchCase{{"x", "y", "/nosplash"}, "nosplash", true}));

TEST(ProgramOptions, LeaveOutTheProgramPathAndIgnoreWhatIsNoSwitch) {
  const char *argv[] = {"/usr/bin/-local", "-nosplash", "--help", "-reset=1"};
  const pendrel::ProgramOptions options = pendrel::parseProgramOptions(4, argv);
  EXPECT_TRUE(options.noSplash);
  EXPECT_FALSE(options.local);
  EXPECT_FALSE(options.reset);

  const char *all[] = {"pendrel", "/reset", "\\local", "-nosplash"};
  const pendrel::ProgramOptions every = pendrel::parseProgramOptions(4, all);
  EXPECT_TRUE(every.reset && every.local && every.noSplash);

  const pendrel::ProgramOptions none = pendrel::parseProgramOptions(0, nullptr);
  EXPECT_FALSE(none.reset || none.local || none.noSplash);
}
