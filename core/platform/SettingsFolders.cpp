#include "core/platform/SettingsFolders.h"

#include "core/text/AsciiCase.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pendrel {

namespace {

std::string environmentValue(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The folder with exactly one trailing "/".
std::string withSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

// The base folder named by an XDG variable, or else $HOME + `homeRelative`; "" when neither is
// usable. XDG variables holding a relative path are ignored, as the XDG base directory rules say.
std::string baseFolder(const std::string &xdgValue, const std::string &home, const char *homeRelative) {
  if (!xdgValue.empty() && xdgValue.front() == '/')
    return withSlash(xdgValue);
  if (!home.empty())
    return withSlash(home) + homeRelative;
  return {};
}

}  // namespace

FolderEnvironment currentFolderEnvironment() {
  FolderEnvironment env;
  env.home = environmentValue("HOME");
  env.xdgConfigHome = environmentValue("XDG_CONFIG_HOME");
  env.xdgDataHome = environmentValue("XDG_DATA_HOME");
  if (QCoreApplication::instance()) {
    env.executablePath = QCoreApplication::applicationFilePath().toStdString();
  } else {
    std::error_code ec;
    env.executablePath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  }
  return env;
}

std::string applicationName(const std::string &executablePath) {
  // File names of the program are matched without regard to letter case, so that "Pendrel" and
  // "pendrel" read, save and reset the same file.
  return toAsciiLower(std::filesystem::path(executablePath).stem().string());
}

std::string settingsDirectory(bool global, const FolderEnvironment &env) {
  std::string base = global ? baseFolder(env.xdgConfigHome, env.home, ".config/")
                            : baseFolder(env.xdgDataHome, env.home, ".local/share/");
  if (base.empty()) {
    // No base folder: the executable's own folder.
    const std::string folder = std::filesystem::path(env.executablePath).parent_path().string();
    return folder.empty() ? std::string("./") : withSlash(folder);
  }
  return base + applicationName(env.executablePath) + "/";
}

std::string settingsDirectory(bool global) { return settingsDirectory(global, currentFolderEnvironment()); }

std::string settingsFilePath(bool global, const FolderEnvironment &env) {
  return settingsDirectory(global, env) + applicationName(env.executablePath) + ".cfg";
}

std::string settingsFilePath(bool global) { return settingsFilePath(global, currentFolderEnvironment()); }

}  // namespace pendrel
