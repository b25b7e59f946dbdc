#include "settings/CommandLine.h"

namespace pendrel {

namespace {
bool isSwitchCharacter(char c) { return c == '-' || c == '/' || c == '\\' || c == ' '; }
}  // namespace

bool hasSwitch(const std::vector<std::string> &arguments, std::string_view name) {
  for (const std::string &argument : arguments) {
    if (argument.size() == name.size() + 1 && isSwitchCharacter(argument.front()) &&
        std::string_view(argument).substr(1) == name)
      return true;
  }
  return false;
}

ProgramOptions parseProgramOptions(int argc, const char *const *argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ProgramOptions options;
  options.local = hasSwitch(arguments, "local");
  options.reset = hasSwitch(arguments, "reset");
  options.noSplash = hasSwitch(arguments, "nosplash");
  return options;
}

}  // namespace pendrel
