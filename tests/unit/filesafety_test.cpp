// The settings file under permissions and odd file types: what the save, the load and the reset
// do to prepared folders and files. Run as an ordinary user (make test does so when it runs as
// root): root may write anything, which hides exactly these faults.

#include "TestSupport.h"

#include "core/settings/IniFile.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsFileFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <sys/stat.h>
#include <unistd.h>

using namespace pendrel;
using pendrel::test::fileNames;
using pendrel::test::momentAt;
using pendrel::test::readBytes;
using pendrel::test::writeBytes;
namespace fs = std::filesystem;

namespace {

const std::string Old = "[CLOCK]\r\nOnTop=0\r\nPosition-X=300\r\n";
const std::string New = "[CLOCK]\r\nOnTop=-1\r\n";

mode_t modeOf(const fs::path &path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// What the save did: it wrote the new content, or it failed with a message; and what it left.
struct Row {
  const char *name;
  std::function<fs::path(const fs::path &dir)> prepare;  // returns the settings file's path
  std::function<void(const fs::path &dir, const fs::path &file, const std::string &error)> check;
};

class FileSafety : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() == 0)
      GTEST_SKIP() << "root may write anything; make test runs these as an ordinary user";
    base_ = fs::temp_directory_path() / ("pendrel-safety-" + std::to_string(::getpid()));
    fs::create_directories(base_);
  }
  void TearDown() override {
    if (base_.empty())
      return;
    std::error_code ec;
    for (const auto &entry : fs::recursive_directory_iterator(base_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
  }
  fs::path folder(const char *name) {
    const fs::path dir = base_ / name;
    fs::create_directories(dir);
    return dir;
  }
  fs::path base_;
};

TEST_F(FileSafety, SaveHonoursTheFileItsFolderAndItsKind) {
  const Row rows[] = {
      {"writable file in a read-only folder",
       [](const fs::path &dir) {
         writeBytes(dir / "pendrel.cfg", Old);  // longer than New: the old length must be cut
         fs::permissions(dir, fs::perms(0555));
         return dir / "pendrel.cfg";
       },
       [](const fs::path &dir, const fs::path &file, const std::string &error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(readBytes(file), New);
         EXPECT_EQ(fileNames(dir), std::vector<std::string>{"pendrel.cfg"});
       }},
      {"symbolic link to a file elsewhere",
       [](const fs::path &dir) {
         fs::create_directories(dir / "dotfiles");
         writeBytes(dir / "dotfiles" / "clock.cfg", Old);
         fs::create_symlink("dotfiles/clock.cfg", dir / "pendrel.cfg");
         return dir / "pendrel.cfg";
       },
       [](const fs::path &dir, const fs::path &file, const std::string &error) {
         EXPECT_EQ(error, "");
         EXPECT_TRUE(fs::is_symlink(file));
         EXPECT_EQ(readBytes(dir / "dotfiles" / "clock.cfg"), New);
       }},
      {"dangling symbolic link",
       [](const fs::path &dir) {
         fs::create_symlink("kept/clock.cfg", dir / "pendrel.cfg");
         fs::create_directories(dir / "kept");
         return dir / "pendrel.cfg";
       },
       [](const fs::path &dir, const fs::path &file, const std::string &error) {
         EXPECT_EQ(error, "");
         EXPECT_TRUE(fs::is_symlink(file));
         EXPECT_EQ(readBytes(dir / "kept" / "clock.cfg"), New);
       }},
      {"private file",
       [](const fs::path &dir) {
         writeBytes(dir / "pendrel.cfg", Old);
         fs::permissions(dir / "pendrel.cfg", fs::perms(0600));
         return dir / "pendrel.cfg";
       },
       [](const fs::path &, const fs::path &file, const std::string &error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(readBytes(file), New);
         EXPECT_EQ(modeOf(file), 0600u);
       }},
      {"FIFO in place of the file",
       [](const fs::path &dir) {
         EXPECT_EQ(::mkfifo((dir / "pendrel.cfg").c_str(), 0644), 0);
         return dir / "pendrel.cfg";
       },
       [](const fs::path &, const fs::path &file, const std::string &error) {
         EXPECT_EQ(error, "Cannot write file \"" + file.string() + "\". Not a regular file");
         EXPECT_TRUE(fs::is_fifo(file));
       }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path dir = folder(row.name);
    const fs::path file = row.prepare(dir);
    std::string error;
    try {
      writeFileAtomically(file.string(), New, true);
    } catch (const FileError &e) {
      error = e.what();
    }
    row.check(dir, file, error);
  }
}

TEST_F(FileSafety, LoadRefusesWhatIsNoRegularFileAtOnce) {
  const fs::path dir = folder("load");
  ASSERT_EQ(::mkfifo((dir / "pendrel.cfg").c_str(), 0644), 0);
  // Opening a FIFO for reading waits for a writer; the load must not.
  auto load = std::async(std::launch::async, [&] {
    try {
      IniFile::load((dir / "pendrel.cfg").string());
      return std::string("loaded");
    } catch (const FileError &e) {
      return std::string(e.what());
    }
  });
  ASSERT_EQ(load.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "the load blocked on a FIFO";
  EXPECT_EQ(load.get(), "Cannot open file \"" + (dir / "pendrel.cfg").string() + "\". Not a regular file");
  EXPECT_THROW(readWholeFile("/dev/zero"), FileError);
}

TEST_F(FileSafety, ResetKeepsEveryBackupAndTheFilesPermissions) {
  const fs::path dir = folder("reset");
  const fs::path file = dir / "pendrel.cfg";
  writeBytes(file, Old);
  fs::permissions(file, fs::perms(0600));

  // Two resets in the same second: the second backup holds the reset file, the first the
  // original settings; neither replaces the other.
  const std::string first = writeDefaultSettingsFile(file.string(), momentAt(2025, 3, 14, 9, 5, 7));
  const std::string second = writeDefaultSettingsFile(file.string(), momentAt(2025, 3, 14, 9, 5, 7));
  EXPECT_EQ(first, (dir / "pendrel_20250314_09_05_07.cfg").string());
  EXPECT_EQ(second, (dir / "pendrel_20250314_09_05_07_2.cfg").string());
  EXPECT_EQ(readBytes(first), Old);
  EXPECT_EQ(readBytes(second), defaultSettingsText());
  // Settings made private stay private, in the backups too.
  EXPECT_EQ(modeOf(first), 0600u);
  EXPECT_EQ(modeOf(file), 0600u);
}

}  // namespace
