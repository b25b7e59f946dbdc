#include "app/CommandLine.h"

#include <gtest/gtest.h>

using pendrel::HasSwitch;

struct SwitchCase {
  std::vector<std::string> arguments;
  const char *name;
  bool expected;
};

class HasSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(HasSwitchTest, MatchesExactlyOneSwitchCharacterAndTheExactName) {
  const SwitchCase &c = GetParam();
  EXPECT_EQ(HasSwitch(c.arguments, c.name), c.expected);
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

TEST(ProgramArguments, LeaveOutTheProgramPath) {
  const char *argv[] = {"/usr/bin/-local", "-nosplash"};
  pendrel::SetProgramArguments(2, argv);
  EXPECT_TRUE(HasSwitch("nosplash"));
  EXPECT_FALSE(HasSwitch("local"));
  pendrel::SetProgramArguments(0, nullptr);
  EXPECT_FALSE(HasSwitch("nosplash"));
}
