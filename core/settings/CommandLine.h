#pragma once
// The command-line switches: "local", "reset" and "nosplash".

#include <string>
#include <string_view>
#include <vector>

namespace pendrel {

// True when one of `arguments` (the program's own path not included) is exactly one switch
// character ("-", "/", "\" or a leading space) followed by exactly `name` (case-sensitive).
bool hasSwitch(const std::vector<std::string> &arguments, std::string_view name);

// The same for the arguments this process was started with (see setProgramArguments).
bool hasSwitch(std::string_view name);

// Records the process's arguments; argv[0] is left out.
void setProgramArguments(int argc, const char *const *argv);

}  // namespace pendrel
