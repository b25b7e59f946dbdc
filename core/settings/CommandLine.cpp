#include "settings/CommandLine.h"

namespace pendrel {

namespace {
std::vector<std::string> &programArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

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

bool hasSwitch(std::string_view name) { return hasSwitch(programArguments(), name); }

void setProgramArguments(int argc, const char *const *argv) {
  programArguments().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace pendrel
