/*
 * Checks how command-line arguments become switches. A table drives hasSwitch with single
 * arguments and longer lists, while the ProgramOptions tests hand C-style argument arrays to
 * parseProgramOptions and read the flags back. The last test looks for key texts in the usage and
 * version output. The tests share no state, so each one can run alone and in any order.
 */
#include "core/settings/CommandLine.h"

#include <gtest/gtest.h>

using pendrel::hasSwitch;

struct SwitchCase {
  // Holds arguments only, with no program path in front; an empty list is a valid input and finds
  // nothing.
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
                    SwitchCase{{"--reset"}, "reset", false}, SwitchCase{{"-reset=1"}, "reset", false},
                    SwitchCase{{"-rese"}, "reset", false}, SwitchCase{{"-"}, "reset", false},
                    SwitchCase{{""}, "reset", false}, SwitchCase{{}, "reset", false},
                    SwitchCase{{"+reset"}, "reset", false},
                    SwitchCase{{"-nosplash", "-local"}, "local", true},
                    SwitchCase{{"-local", "-nosplash"}, "nosplash", true},
                    SwitchCase{{"x", "y", "/nosplash"}, "nosplash", true}));

TEST(ProgramOptions, LeaveOutTheProgramPathAndIgnoreWhatIsNoSwitch) {
  // The program path ends in what looks like a switch, yet local must stay false. The two
  // malformed arguments must set no flag and must not keep "-nosplash" from counting.
  const char *argv[] = {"/usr/bin/-local", "-nosplash", "--bogus", "-reset=1"};
  const pendrel::ProgramOptions options = pendrel::parseProgramOptions(4, argv);
  EXPECT_TRUE(options.noSplash);
  EXPECT_FALSE(options.local);
  EXPECT_FALSE(options.reset);
  EXPECT_FALSE(options.help || options.version);

  // Uses each of the three switch characters once, so one call must accept them side by side.
  const char *all[] = {"pendrel", "/reset", "\\local", "-nosplash"};
  const pendrel::ProgramOptions every = pendrel::parseProgramOptions(4, all);
  EXPECT_TRUE(every.reset && every.local && every.noSplash);

  // The array is null here, so the count has to be checked before argv[0] is skipped or read.
  const pendrel::ProgramOptions none = pendrel::parseProgramOptions(0, nullptr);
  EXPECT_FALSE(none.reset || none.local || none.noSplash || none.help || none.version);
}

// Help and version take the usual spellings only; the program's own switch characters ("/", "\\")
// and other spellings stay ordinary, ignored arguments.
TEST(ProgramOptions, HelpAndVersionTakeTheUsualSpellingsOnly) {
  struct Case {
    const char *argument;
    bool help, version;
  };
  for (const Case &c : {Case{"-h", true, false}, Case{"--help", true, false}, Case{"--version", false, true},
                        Case{"-v", false, true}, Case{"/h", false, false}, Case{"-help", false, false},
                        Case{"--HELP", false, false}, Case{"-version", false, false},
                        Case{"--help=1", false, false}, Case{"--bogus", false, false}}) {
    // "-nosplash" comes first to show that help, version or an unknown argument leaves the other
    // switches working.
    const char *argv[] = {"pendrel", "-nosplash", c.argument};
    const pendrel::ProgramOptions options = pendrel::parseProgramOptions(3, argv);
    EXPECT_EQ(options.help, c.help) << c.argument;
    EXPECT_EQ(options.version, c.version) << c.argument;
    EXPECT_TRUE(options.noSplash) << c.argument;
  }
}

TEST(ProgramOptions, UsageNamesEverySwitchTheSettingsFileAndTheManPage) {
  const std::string usage = pendrel::usageText();
  for (const char *part :
       {"-local", "-reset", "-nosplash", "--help", "--version", "pendrel.cfg", "man pendrel"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // "pendrel ".
  EXPECT_EQ(pendrel::versionText().rfind("pendrel ", 0), 0u);
}
