/*
 * Holds a sectioned key=value file in memory as lines, so that comments and lines it cannot
 * interpret survive a save. load reads the whole file and gives it to parse, which sorts the lines
 * into a preamble and sections; value and setValue work on those, and nothing reaches the disk
 * until save serializes them and replaces the file. File failures are thrown as FileError with the
 * system's text.
 */
#include "app/IniFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pendrel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

// Space (32) counts as control too. The cast keeps UTF-8 bytes, negative where char is signed,
// from being trimmed away.
bool isControl(char c) { return static_cast<unsigned char>(c) <= 32; }

char lowerAZ(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string fileMessage(std::string_view what, const std::string &path, int error) {
  std::string message(what);
  message += " \"";
  message += path;
  message += "\". ";
  message += std::strerror(error);
  return message;
}

[[noreturn]] void throwFileError(std::string_view what, const std::string &path, int error) {
  throw FileError(fileMessage(what, path, error));
}

// Closes `fd` and removes the temporary file; keeps errno of the failure being reported.
void discard(int &fd, const std::string &tempPath) {
  const int saved = errno;
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  ::unlink(tempPath.c_str());
  errno = saved;
}

// write may take only part of the bytes: of 10 with 4 written, the loop goes on with the remaining
// 6. A signal before the first byte just repeats the call.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename durable. The rename itself has already happened, so a file system that cannot
// sync a folder (EINVAL) or a folder we may not open for reading is no failure of the save.
void syncFolder(const std::string &folder, const std::string &path) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  int rc;
  do {
    rc = ::fsync(dirFd);
  } while (rc != 0 && errno == EINTR);
  // Taken before close, which may change errno.
  const int error = errno;
  ::close(dirFd);
  if (rc != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
    throwFileError("Cannot write file", path, error);
}

}  // namespace

std::string_view trimControl(std::string_view text) {
  while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
  return text;
}

bool sameNameAZ(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAZ(a[i]) != lowerAZ(b[i])) return false;
  return true;
}

std::optional<std::string> readWholeFile(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file or folder counts as absent. Other failures throw, so a file that exists
    // but cannot be opened is not mistaken for one that was never written.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwFileError("Cannot open file", path, errno);
  }
  struct stat st {};
  // Opening a folder for reading succeeds, so it has to be caught here. When fstat itself fails,
  // st is still zero, S_ISDIR is false and errno gives the reason.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throwFileError("Cannot open file", path, error);
  }
  std::string content;
  // The size is only a hint to save reallocations; the loop reads until read returns 0, even if
  // the file has grown meanwhile.
  if (S_ISREG(st.st_mode) && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throwFileError("Cannot read file", path, error);
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

// The order carries the guarantee: write the temporary file, sync it, close it, rename it over the
// target, sync the folder. Until the rename the old file is untouched, and syncing first keeps a
// crash from leaving the new name on incomplete data.
void writeFileAtomically(const std::string &path, std::string_view bytes, bool createFolders) {
  namespace fs = std::filesystem;
  std::error_code ec;

  fs::path target(path);
  struct stat linkStat {};
  // rename would replace a symbolic link itself, so the file it points to becomes the target and
  // the link stays. If it cannot be resolved, the link is replaced.
  if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
    ec.clear();
  }

  fs::path folder = target.parent_path();
  // A bare file name has no parent; its folder is the current one.
  if (folder.empty()) folder = ".";
  if (createFolders) {
    fs::create_directories(folder, ec);
    if (ec) throwFileError("Cannot create file", path, ec.value());
  }

  // A name of our own next to the target, so that the rename stays within one file system.
  static std::atomic<unsigned> counter{0};
  std::string tempPath;
  int fd = -1;
  // Process id and counter make names such as ".clock.ini.tmp4711_1". O_EXCL refuses a name
  // already taken, and the next number is tried, 101 attempts at most.
  for (int attempt = 0; fd < 0; ++attempt) {
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp";
    name += std::to_string(::getpid());
    name += '_';
    name += std::to_string(++counter);
    tempPath = (folder / name).string();
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) throwFileError("Cannot create file", path, errno);
  }

  // Keep the permissions of the file being replaced (best effort: a file we may not chmod is still
  // saved with the default permissions).
  struct stat oldStat {};
  if (::stat(target.c_str(), &oldStat) == 0 && S_ISREG(oldStat.st_mode))
    (void)::fchmod(fd, oldStat.st_mode & 07777);

  int rc = writeAll(fd, bytes) ? 0 : -1;
  if (rc == 0) {
    do {
      rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
  }
  if (rc != 0) {
    // discard restores errno, so the message below still names the write's failure and not one
    // from the clean-up.
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
  rc = ::close(fd);
  // The descriptor is given up whatever close returned, so discard must not close it again. An
  // interrupted close is no failure, as the data is already synced.
  fd = -1;
  if (rc != 0 && errno != EINTR) {
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    discard(fd, tempPath);
    throwFileError("Cannot write file", path, errno);
  }
  syncFolder(folder.string(), path);
}

IniFile IniFile::parse(std::string_view bytes) {
  IniFile ini;
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
    ini.bom_ = true;
    bytes.remove_prefix(ByteOrderMark.size());
  }

  auto addLine = [&ini](std::string_view raw) {
    const std::string_view text = trimControl(raw);
    if (text.empty()) return;
    // This reference may point into sections_, which the push_back for a header can reallocate;
    // that branch therefore returns without using it.
    std::vector<Line> &lines = ini.sections_.empty() ? ini.preamble_ : ini.sections_.back().lines;
    Line line;
    if (text.front() == ';') {
      line.kind = Line::Kind::Comment;
      line.text = text;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      ini.sections_.push_back(Section{std::string(text.substr(1, text.size() - 2)), {}});
      // The first "=" splits: "a = b=c" gives key "a" and value "b=c". Before any section such a
      // line is kept as plain text.
      return;
    } else if (const size_t eq = text.find('=');
               !ini.sections_.empty() && eq != std::string_view::npos) {
      line.kind = Line::Kind::Entry;
      line.key = trimControl(text.substr(0, eq));
      line.value = trimControl(text.substr(eq + 1));
    } else {
      line.kind = Line::Kind::Other;
      line.text = text;
    }
    lines.push_back(std::move(line));
  };

  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    addLine(bytes.substr(start, end - start));
    // CR, LF and CR LF each end one line. In "a\r\nb" end moves from 1 to 2, so the next line
    // starts at 3.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return ini;
}

IniFile IniFile::load(const std::string &path) {
  std::optional<std::string> content = readWholeFile(path);
  if (!content) {
    IniFile ini;
    ini.existed_ = false;
    return ini;
  }
  return parse(*content);
}

// Writes a normalized form: CR LF line ends, no spaces around the first "=" of an entry, and one
// empty line between sections in place of those parse dropped.
std::string IniFile::serialize() const {
  std::string out;
  auto writeLine = [&out](const Line &line) {
    if (line.kind == Line::Kind::Entry) {
      out += line.key;
      out += '=';
      out += line.value;
    } else {
      out += line.text;
    }
    out += LineEnd;
  };
  for (const Line &line : preamble_) writeLine(line);
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) out += LineEnd;
    out += '[';
    out += sections_[i].name;
    out += ']';
    out += LineEnd;
    for (const Line &line : sections_[i].lines) writeLine(line);
  }
  if (bom_) {
    out.insert(0, ByteOrderMark);
  } else if (out.starts_with(ByteOrderMark)) {
    // The first line itself begins with the bytes of a byte-order mark (after control characters
    // that trimming removed). An empty line in front keeps them text when the file is read again.
    out.insert(0, LineEnd);
  }
  return out;
}

void IniFile::save(const std::string &path) const { writeFileAtomically(path, serialize(), true); }

// The first of several sections with the same name wins; later ones are written back but not
// searched.
const IniFile::Section *IniFile::findSection(std::string_view name) const {
  for (const Section &section : sections_)
    if (sameNameAZ(section.name, name)) return &section;
  return nullptr;
}

IniFile::Section *IniFile::findSection(std::string_view name) {
  return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

// A key with nothing after its "=" gives an empty string; nullopt means that the section or key is
// absent.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section *found = findSection(section);
  if (!found) return std::nullopt;
  key = trimControl(key);
  for (const Line &line : found->lines)
    if (line.kind == Line::Kind::Entry && sameNameAZ(line.key, key)) return line.value;
  return std::nullopt;
}

// Refuses names that would read back as something else: a key starting with ";" would become a
// comment, and one holding "=" would be split early.
void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  if (section.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("Section name with a line break: " + std::string(section));
  key = trimControl(key);
  if (key.find_first_of("=\r\n") != std::string_view::npos ||
      (!key.empty() && (key.front() == ';' || key.front() == '[')))
    throw std::invalid_argument("Key that a configuration file cannot hold: " + std::string(key));

  std::string stored(value);
  // A line break would start a new line in the file. Replaced before trimming, breaks at the ends
  // vanish, and "a\r\nb" becomes "a" and "b" with two spaces between.
  for (char &c : stored)
    if (c == '\r' || c == '\n') c = ' ';
  stored = trimControl(stored);

  Section *found = findSection(section);
  if (!found) {
    sections_.push_back(Section{std::string(section), {}});
    found = &sections_.back();
  }
  // Changes the first match, the one value reads, and keeps its place and the spelling of its key.
  for (Line &line : found->lines) {
    if (line.kind == Line::Kind::Entry && sameNameAZ(line.key, key)) {
      line.value = std::move(stored);
      return;
    }
  }
  Line line;
  line.kind = Line::Kind::Entry;
  line.key = key;
  line.value = std::move(stored);
  found->lines.push_back(std::move(line));
}

}  // namespace pendrel
