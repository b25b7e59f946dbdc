/*
 * Keeps one process-wide argument list, which SetProgramArguments must fill before the
 * one-argument HasSwitch can find a switch in it.
 */
#include "app/CommandLine.h"

namespace pendrel {

namespace {
std::vector<std::string> &ProgramArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

bool IsSwitchCharacter(char c) { return c == '-' || c == '/' || c == '\\' || c == ' '; }
}  // namespace

bool HasSwitch(const std::vector<std::string> &arguments, std::string_view name) {
  for (const std::string &argument : arguments) {
    // The length test comes first: it rules out an empty argument, so front() is valid. For
    // "reset", "-reset" matches (6 = 5 + 1) and "--reset" does not.
    if (argument.size() == name.size() + 1 && IsSwitchCharacter(argument.front()) &&
        std::string_view(argument).substr(1) == name)
      return true;
  }
  return false;
}

bool HasSwitch(std::string_view name) { return HasSwitch(ProgramArguments(), name); }

// With argc 0 both ends are argv, which leaves the list empty.
void SetProgramArguments(int argc, const char *const *argv) {
  ProgramArguments().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace pendrel
