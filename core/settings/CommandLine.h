#pragma once
// The command-line switches: "local", "reset" and "nosplash", and the usual --help and --version.
// The program reads its command line once, at start, into ProgramOptions; nothing else looks at it.

#include <string>
#include <string_view>
#include <vector>

namespace pendrel {

struct ProgramOptions {
  bool local = false;     // the settings file in the user's data folder instead of the config folder
  bool reset = false;     // write the default settings file, say so and end
  bool noSplash = false;  // start without the splash
  bool help = false;      // "-h" or "--help": print the usage and end
  bool version = false;   // "-v" or "--version": print the version and end
};

// The options of the arguments a process was started with; argv[0], the program, is left out.
// Arguments that are no switch of the program are ignored.
ProgramOptions parseProgramOptions(int argc, const char *const *argv);

// True when one of `arguments` is exactly one switch character ("-", "/", "\" or a leading
// space) followed by exactly `name` (case-sensitive).
bool hasSwitch(const std::vector<std::string> &arguments, std::string_view name);

// "pendrel 1.0"
std::string versionText();

// A short usage: the switches, where the settings file lives, and the man page.
std::string usageText();

}  // namespace pendrel
