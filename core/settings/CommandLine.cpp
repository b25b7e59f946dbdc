/*
 * Turns the argument list into a ProgramOptions record and supplies the version and usage texts.
 * The three program switches go through hasSwitch(), which accepts several lead characters, while
 * help and version are compared as whole arguments. Order and repetition do not matter, and
 * several options can be on at once.
 */
#include "core/settings/CommandLine.h"

#include <algorithm>

namespace pendrel {

namespace {
bool isSwitchCharacter(char c) { return c == '-' || c == '/' || c == '\\' || c == ' '; }
}  // namespace

bool hasSwitch(const std::vector<std::string> &arguments, std::string_view name) {
  for (const std::string &argument : arguments) {
    // For "local" (5 characters) only arguments of 6 get further: "-local" matches, "--local" with
    // 7 does not. The length test comes first because it also rules out an empty argument, on
    // which front() would be undefined.
    if (argument.size() == name.size() + 1 && isSwitchCharacter(argument.front()) &&
        std::string_view(argument).substr(1) == name)
      return true;
  }
  return false;
}

ProgramOptions parseProgramOptions(int argc, const char *const *argv) {
  // With argc 0 nothing is skipped, so the range is empty instead of starting past its end.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ProgramOptions options;
  options.local = hasSwitch(arguments, "local");
  options.reset = hasSwitch(arguments, "reset");
  options.noSplash = hasSwitch(arguments, "nosplash");
  // No lead character is exchanged here: "/h" and "-help" both leave `help` false.
  const auto given = [&arguments](std::string_view a, std::string_view b) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](const std::string &argument) { return argument == a || argument == b; });
  };
  options.help = given("-h", "--help");
  options.version = given("-v", "--version");
  return options;
}

std::string versionText() { return std::string("pendrel ") + PENDREL_VERSION; }

std::string usageText() {
  return "Usage: pendrel [-local] [-reset] [-nosplash]\n"
         "A small desktop clock. Right-click it for its menu; double-click it to close it.\n"
         "\n"
         "  -local         use the settings file in the data folder\n"
         "                 (~/.local/share/pendrel/pendrel.cfg) instead of the config folder\n"
         "  -reset         write the default settings file, keeping the old one as a dated\n"
         "                 copy, show a message and end (needs a display)\n"
         "  -nosplash      start without the splash window\n"
         "  -h, --help     show this help and end\n"
         "  -v, --version  show the version and end\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/pendrel/pendrel.cfg (~/.config/pendrel/pendrel.cfg).\n"
         "More in: man pendrel\n";
}

}  // namespace pendrel
