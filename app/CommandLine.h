#pragma once
// The command-line switches: "local", "reset" and "nosplash".

#include <string>
#include <string_view>
#include <vector>

namespace pendrel {

// True when one of `arguments` (the program's own path not included) is exactly one switch
// character ("-", "/", "\" or a leading space) followed by exactly `name` (case-sensitive).
bool HasSwitch(const std::vector<std::string> &arguments, std::string_view name);

// The same for the arguments this process was started with (see SetProgramArguments).
bool HasSwitch(std::string_view name);

// Records the process's arguments; argv[0] is left out.
void SetProgramArguments(int argc, const char *const *argv);

}  // namespace pendrel
