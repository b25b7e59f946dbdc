#pragma once
// Where the settings file lives: the XDG configuration folder for the all-users location,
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

// The settings folder, ending in "/".
std::string settingsDirectory(bool global, const FolderEnvironment &env);
std::string settingsDirectory(bool global);

// settingsDirectory(global) + application name + ".cfg".
std::string settingsFilePath(bool global, const FolderEnvironment &env);
std::string settingsFilePath(bool global);

}  // namespace pendrel
