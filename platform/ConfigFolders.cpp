#include "platform/ConfigFolders.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pendrel {

namespace {

std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The folder with exactly one trailing "/".
std::string WithSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The base folder named by an XDG variable, or else $HOME + `homeRelative`; "" when neither is
// usable. XDG variables holding a relative path are ignored, as the XDG base directory rules say.
std::string BaseFolder(const std::string &xdgValue, const std::string &home, const char *homeRelative) {
  if (!xdgValue.empty() && xdgValue.front() == '/') return WithSlash(xdgValue);
  if (!home.empty()) return WithSlash(home) + homeRelative;
  return {};
}

}  // namespace

FolderEnvironment CurrentFolderEnvironment() {
  FolderEnvironment env;
  env.home = Env("HOME");
  env.xdgConfigHome = Env("XDG_CONFIG_HOME");
  env.xdgDataHome = Env("XDG_DATA_HOME");
  if (QCoreApplication::instance()) {
    env.executablePath = QCoreApplication::applicationFilePath().toStdString();
  } else {
    std::error_code ec;
    env.executablePath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  }
  return env;
}

std::string ApplicationName(const std::string &executablePath) {
  return std::filesystem::path(executablePath).stem().string();
}

std::string ConfigDirectory(bool global, const FolderEnvironment &env) {
  std::string base = global ? BaseFolder(env.xdgConfigHome, env.home, ".config/")
                            : BaseFolder(env.xdgDataHome, env.home, ".local/share/");
  if (base.empty()) {
    // No base folder: the executable's own folder.
    const std::string folder = std::filesystem::path(env.executablePath).parent_path().string();
    return folder.empty() ? std::string("./") : WithSlash(folder);
  }
  return base + ApplicationName(env.executablePath) + "/";
}

std::string ConfigDirectory(bool global) { return ConfigDirectory(global, CurrentFolderEnvironment()); }

std::string ConfigFilePath(bool global, const FolderEnvironment &env) {
  return ConfigDirectory(global, env) + ApplicationName(env.executablePath) + ".cfg";
}

std::string ConfigFilePath(bool global) { return ConfigFilePath(global, CurrentFolderEnvironment()); }

}  // namespace pendrel
