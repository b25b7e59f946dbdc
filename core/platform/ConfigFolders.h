#pragma once
// Where the configuration file lives: the XDG configuration folder for the all-users location,
// the XDG data folder for the user's own ("local") location.

#include <string>

namespace pendrel {

struct FolderEnvironment {
  std::string home;            // $HOME, may be empty
  std::string xdgConfigHome;   // $XDG_CONFIG_HOME, may be empty
  std::string xdgDataHome;     // $XDG_DATA_HOME, may be empty
  std::string executablePath;  // full path of the running executable
};

// The current process's environment and executable.
FolderEnvironment currentFolderEnvironment();

// The executable's file name without folder and extension ("pendrel").
std::string applicationName(const std::string &executablePath);

// The configuration directory, ending in "/".
std::string configDirectory(bool global, const FolderEnvironment &env);
std::string configDirectory(bool global);

// configDirectory(global) + application name + ".cfg".
std::string configFilePath(bool global, const FolderEnvironment &env);
std::string configFilePath(bool global);

}  // namespace pendrel
