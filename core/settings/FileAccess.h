#pragma once
// Reading and writing whole files so that nothing the user keeps is lost: only regular files are
// read, a save replaces a file in one step (or as safely as its folder allows), a file the user
// may not write is never replaced, and a backup never overwrites another file.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pendrel {

// A file operation that failed. The message names the file and the reason, for instance
// Cannot open file "/home/u/.config/pendrel/pendrel.cfg". Permission denied
class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The largest file readWholeFile reads: far above any settings file.
constexpr std::int64_t MaxReadSize = 16 * 1024 * 1024;

// The whole content of the regular file at `path`, or nothing when the file does not exist (a
// missing folder on the way counts as a missing file). Throws FileError when it exists but cannot
// be read: no permission, a folder, a FIFO, device or socket (without waiting on it), larger than
// MaxReadSize, an I/O error.
std::optional<std::string> readWholeFile(const std::string &path);

// Replaces the file at `path` by `bytes`.
// - Normally the bytes go to a temporary file in the same folder, which is flushed to disk and
//   renamed over the file, so at every moment the file holds its old or its new content in full.
// - A file in a folder the user may not write (no temporary file possible) is rewritten in place:
//   the new content is written and flushed over the old before the old length is cut.
// - A file the user may not write, or that is no regular file, is not replaced: FileError.
// - A symbolic link is followed (also one whose target does not exist yet) and stays a link.
// - The file keeps its permission bits, and its owner and group where the user may set them; a
//   new file gets 0666 less the umask.
// When `createFolders` is true, a missing folder and its missing parents are created first.
// Throws FileError naming `path` and the reason; no temporary file stays behind after a failure.
void writeFileAtomically(const std::string &path, std::string_view bytes, bool createFolders);

// Throws FileError ("Cannot write file ...") when the file at `path` exists but the user may not
// write it; the one test of that, used by writeFileAtomically and before a reset's backup.
void requireWritableIfExists(const std::string &path);

// Creates the file `path` with `bytes`, giving it the permission bits (and, where the user may set
// it, the group) of the existing file `permissionsOf`. Returns false, writing nothing, when `path`
// already exists. Throws FileError naming `path` on any other failure.
bool writeNewFile(const std::string &path, std::string_view bytes, const std::string &permissionsOf);

}  // namespace pendrel
