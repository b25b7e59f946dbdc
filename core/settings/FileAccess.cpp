#include "core/settings/FileAccess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pendrel {

namespace {

std::string fileMessage(std::string_view what, const std::string &path, std::string_view reason) {
  std::string message(what);
  message += " \"";
  message += path;
  message += "\". ";
  message += reason;
  return message;
}

[[noreturn]] void throwFileError(std::string_view what, const std::string &path, int error) {
  throw FileError(fileMessage(what, path, std::strerror(error)));
}

[[noreturn]] void throwNotRegular(std::string_view what, const std::string &path) {
  throw FileError(fileMessage(what, path, "Not a regular file"));
}

// Closes `fd` (if open) and removes `tempPath`; keeps errno of the failure being reported.
void discard(int &fd, const std::string &tempPath) {
  const int saved = errno;
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (!tempPath.empty())
    ::unlink(tempPath.c_str());
  errno = saved;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool syncFile(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// Makes a rename durable. The rename itself has already happened, so a file system that cannot
// sync a folder (EINVAL) or a folder we may not open for reading is no failure of the save.
void syncFolder(const std::string &folder, const std::string &path) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0)
    return;
  const bool ok = syncFile(dirFd);
  const int error = errno;
  ::close(dirFd);
  if (!ok && error != EINVAL && error != ENOTSUP && error != EROFS)
    throwFileError("Cannot write file", path, error);
}

// Throws when the way to `path` follows a symbolic link that belongs to another user (the
// system's own links, root's, aside). Such a user could point it at any file of the running user:
// a clock run as root on another user's settings folder (sudo -E, a sudo that keeps HOME) would
// otherwise rewrite a file of root's choosing, or create one where the link points. This is the
// rule the kernel's protected_symlinks applies in shared folders, here for every folder.
void refuseForeignLinks(const std::string &path, std::string_view what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path rest = fs::absolute(fs::path(path), ec);
  if (ec)
    return;
  const uid_t self = ::geteuid();
  for (int hops = 0; hops < 40; ++hops) {
    fs::path walked;
    bool followed = false;
    for (auto part = rest.begin(); part != rest.end() && !followed; ++part) {
      walked /= *part;
      struct stat st {};
      if (::lstat(walked.c_str(), &st) != 0)
        return;  // missing from here on: nothing more to follow
      if (!S_ISLNK(st.st_mode))
        continue;
      if (st.st_uid != self && st.st_uid != 0)
        throw FileError(fileMessage(what, path,
                                    "A symbolic link on the way (" + walked.string() +
                                        ") belongs to another user and is not followed"));
      const fs::path target = fs::read_symlink(walked, ec);
      if (ec)
        return;
      fs::path next = target.is_absolute() ? target : walked.parent_path() / target;
      for (auto after = std::next(part); after != rest.end(); ++after)
        next /= *after;
      rest = next;
      followed = true;
    }
    if (!followed)
      return;
  }
  throwFileError(what, path, ELOOP);
}

// The file a path names once symbolic links are followed, also when the last link's target does
// not exist yet (a dangling link is then kept and its target created).
std::filesystem::path followLinks(const std::filesystem::path &path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return current;
    std::error_code ec;
    const fs::path target = fs::read_symlink(current, ec);
    if (ec)
      return current;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Gives the open file `fd` the permission bits and, where allowed, owner and group of `model`;
// a new file (no model) gets 0666 less the umask. Failing to change the owner or group is no error:
// only root may give a file away, and the permission bits then keep it as private as before.
void copyPermissions(int fd, const struct stat *model) {
  if (!model) {
    (void)::fchmod(fd, 0666 & ~currentUmask());
    return;
  }
  // Only the owner's group may be set by an ordinary user; try that when the owner could not be.
  // (A cast to void does not quiet glibc's warn_unused_result under _FORTIFY_SOURCE.)
  if (::fchown(fd, model->st_uid, model->st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), model->st_gid) != 0) {
    // Neither: the permission bits below keep the file as private as before.
  }
  (void)::fchmod(fd, model->st_mode & 07777);
}

// The name of a temporary file of ours for `target`: "." + name + ".tmp" + pid + "_" + count.
std::string temporaryPrefix(const std::filesystem::path &target) {
  return "." + target.filename().string() + ".tmp";
}

bool isTemporaryName(const std::string &name, const std::string &prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  const std::string rest = name.substr(prefix.size());
  const size_t underscore = rest.find('_');
  if (underscore == 0 || underscore == std::string::npos || underscore + 1 == rest.size())
    return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != underscore && (rest[i] < '0' || rest[i] > '9'))
      return false;
  return true;
}

// Whether `name` is a temporary file of a save of `target`, or of a backup of it that a reset
// writes ("pendrel_20250314_09_05_07.cfg" for "pendrel.cfg", "_2" and on for a second one).
bool isTemporaryOf(const std::string &name, const std::filesystem::path &target) {
  if (isTemporaryName(name, temporaryPrefix(target)))
    return true;
  const std::string stem = target.stem().string(), extension = target.extension().string();
  const size_t mark = name.rfind(".tmp");
  if (name.empty() || name[0] != '.' || mark == std::string::npos)
    return false;
  const std::string backup = name.substr(1, mark - 1);
  if (!isTemporaryName(name, "." + backup + ".tmp") || backup.size() <= stem.size() + 1 + extension.size() ||
      backup.compare(0, stem.size() + 1, stem + "_") != 0 ||
      backup.compare(backup.size() - extension.size(), extension.size(), extension) != 0)
    return false;
  const std::string stamp =
      backup.substr(stem.size() + 1, backup.size() - stem.size() - 1 - extension.size());
  return stamp.find_first_not_of("0123456789_") == std::string::npos;
}

// Removes temporary files that an interrupted save or reset of `target` left behind. Only files of
// our own naming patterns older than a minute: a save running at this moment in another clock is
// left alone.
void removeStaleTemporaries(const std::filesystem::path &folder, const std::filesystem::path &target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto limit = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code entryError;
    if (isTemporaryOf(name, target) && it->is_regular_file(entryError) &&
        it->last_write_time(entryError) < limit && !entryError)
      fs::remove(it->path(), entryError);
  }
}

// Creates a temporary file of our own next to `target`, mode 0600 until it has its final
// permissions. Returns -1 with errno set when the folder does not allow it.
int createTemporary(const std::filesystem::path &folder, const std::filesystem::path &target,
                    std::string &tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryPrefix(target);
    name += std::to_string(::getpid());
    name += '_';
    name += std::to_string(++counter);
    tempPath = (folder / name).string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes `bytes` and flushes them; then closes. On failure removes the temporary file and throws.
void fillTemporary(int &fd, const std::string &tempPath, std::string_view bytes, const std::string &path) {
  if (!writeAll(fd, bytes) || !syncFile(fd)) {
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
  const int rc = ::close(fd);
  fd = -1;
  if (rc != 0 && errno != EINTR) {
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
}

// Rewrites an existing file in place, for a folder where no temporary file can be made. The new
// content is written over the old and flushed before the old length is cut: an interrupted save
// leaves the new content followed by the end of the old one, never a shorter file.
void rewriteInPlace(const std::filesystem::path &target, std::string_view bytes, const std::string &path) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    throwFileError("Cannot write file", path, errno);
  const bool ok = writeAll(fd, bytes) && syncFile(fd) &&
                  ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && syncFile(fd);
  const int error = errno;
  ::close(fd);
  if (!ok)
    throwFileError("Cannot write file", path, error);
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string &path) {
  // Not blocking: a FIFO in place of the file must be refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return std::nullopt;
    throwFileError("Cannot open file", path, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throwFileError("Cannot open file", path, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode))
      throwFileError("Cannot open file", path, EISDIR);
    throwNotRegular("Cannot open file", path);
  }
  if (st.st_size > MaxReadSize) {
    ::close(fd);
    throw FileError(fileMessage("Cannot read file", path,
                                "Larger than " + std::to_string(MaxReadSize / (1024 * 1024)) + " MB"));
  }
  std::string content;
  content.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      ::close(fd);
      throwFileError("Cannot read file", path, error);
    }
    content.append(buffer, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (static_cast<std::int64_t>(content.size()) > MaxReadSize) {
      ::close(fd);
      throw FileError(fileMessage("Cannot read file", path,
                                  "Larger than " + std::to_string(MaxReadSize / (1024 * 1024)) + " MB"));
    }
  }
  ::close(fd);
  return content;
}

void writeFileAtomically(const std::string &path, std::string_view bytes, bool createFolders) {
  namespace fs = std::filesystem;
  refuseForeignLinks(path, "Cannot write file");
  const fs::path target = followLinks(fs::path(path));
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";

  struct stat oldStat {};
  const bool exists = ::stat(target.c_str(), &oldStat) == 0;
  if (exists) {
    if (!S_ISREG(oldStat.st_mode)) {
      if (S_ISDIR(oldStat.st_mode))
        throwFileError("Cannot write file", path, EISDIR);
      throwNotRegular("Cannot write file", path);
    }
    // The rename would replace a file the user protected against writing: refuse, as a direct
    // write would.
    requireWritableIfExists(path);
  }

  if (createFolders) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
      throwFileError("Cannot create file", path, ec.value());
  }

  removeStaleTemporaries(folder, target);
  std::string tempPath;
  int fd = createTemporary(folder, target, tempPath);
  if (fd < 0) {
    const int error = errno;
    if (exists && (error == EACCES || error == EPERM || error == EROFS || error == EDQUOT)) {
      rewriteInPlace(target, bytes, path);
      return;
    }
    throwFileError("Cannot create file", path, error);
  }
  copyPermissions(fd, exists ? &oldStat : nullptr);
  fillTemporary(fd, tempPath, bytes, path);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
  syncFolder(folder.string(), path);
}

void requireWritableIfExists(const std::string &path) {
  // A file that no one may write is the user's word: root does not replace it either.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0)
    throwFileError("Cannot write file", path, EACCES);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    throwFileError("Cannot write file", path, errno);
}

bool writeNewFile(const std::string &path, std::string_view bytes, const std::string &permissionsOf) {
  namespace fs = std::filesystem;
  refuseForeignLinks(path, "Cannot create file");
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  struct stat model {};
  const bool haveModel = ::stat(permissionsOf.c_str(), &model) == 0;

  std::string tempPath;
  int fd = createTemporary(folder, target, tempPath);
  if (fd < 0)
    throwFileError("Cannot create file", path, errno);
  copyPermissions(fd, haveModel ? &model : nullptr);
  fillTemporary(fd, tempPath, bytes, path);
  // A hard link gives the complete file its name only if that name is free.
  if (::link(tempPath.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    if (error == EEXIST)
      return false;
    throwFileError("Cannot create file", path, error);
  }
  ::unlink(tempPath.c_str());
  syncFolder(folder.string(), path);
  return true;
}

}  // namespace pendrel
