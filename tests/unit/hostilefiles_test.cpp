// Odd and hostile settings files: read correctly or refused as unreadable, never mangled; no
// unbounded reads; no temporary files left behind.

#include "TestSupport.h"

#include "core/settings/FileAccess.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFileFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/time.h>
#include <unistd.h>

using pendrel::test::testLocale;
using namespace pendrel;
using pendrel::test::fileNames;
using pendrel::test::momentAt;
using pendrel::test::readBytes;
using pendrel::test::writeBytes;
namespace fs = std::filesystem;

namespace {

std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

class HostileFiles : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pendrel-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A file in another encoding is refused as a whole; a stray byte costs only its own line, and the
// armed alarm beside it is still read.
TEST_F(HostileFiles, TextThatIsNotUtf8CostsItsLinesOrTheWholeFile) {
  const std::u16string settings = u"[CLOCK]\r\nPosition-X=300\r\n";
  const std::string alarm = "[ALARM]\r\nOn=-1\r\nTime=07:30:00\r\n";
  struct Case {
    const char *name;
    std::string bytes;
    bool refused;
    std::vector<int> unread;
  };
  const Case cases[] = {
      {"UTF-16 little endian", utf16(settings, false), true, {}},
      {"UTF-16 big endian", utf16(settings, true), true, {}},
      {"NUL byte in a line", alarm + std::string("[FONT]\r\nName=Ari\0al\r\n", 21), false, {5}},
      {"NUL bytes at the end", alarm + std::string("\0\0", 2), false, {}},
      {"UTF-16 mark in front", "\xFF\xFE" + alarm, false, {1}},
      {"big-endian UTF-16 mark in front", "\xFE\xFF" + alarm, false, {1}},
      {"Latin-1 byte", alarm + "[FONT]\r\nName=Caf\xE9\r\n", false, {5}},
      {"cut sequence", alarm + "[FONT]\r\nName=Caf\xC3", false, {5}},
      {"overlong slash", "[FONT]\r\nName=a\xC0\xAF\n" + alarm, false, {2}},
      {"surrogate", "[X]\nA=\xED\xA0\x80\r\nB=\xFF\r" + alarm, false, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "pendrel.cfg";
    writeBytes(file, c.bytes);
    if (c.refused) {
      try {
        IniFile::load(file.string());
        ADD_FAILURE() << "loaded";
      } catch (const FileError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + file.string() + "\". Not a UTF-8 text file");
      }
    } else {
      const IniFile ini = IniFile::load(file.string());
      EXPECT_EQ(ini.unreadLines(), c.unread);
      const SettingValues values = readSettingValues(ini, testLocale());
      EXPECT_TRUE(values.alarmOn);
      EXPECT_NEAR(values.alarmTime, 0.3125, 1e-9);
      EXPECT_EQ(ini.serialize().find('\0'), std::string::npos);
    }
    EXPECT_EQ(readBytes(file), c.bytes);
  }
  // Real UTF-8, with a byte-order mark and characters of every length, is read.
  writeBytes(dir_ / "good.cfg", "\xEF\xBB\xBF[FONT]\r\nName=Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x90\r\n");
  const IniFile good = IniFile::load((dir_ / "good.cfg").string());
  EXPECT_EQ(good.value("FONT", "Name"), "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x90");
  EXPECT_TRUE(good.unreadLines().empty());
}

TEST_F(HostileFiles, ReadsAreBounded) {
  // A link to an endless device is refused at once, not read until memory runs out.
  fs::create_symlink("/dev/zero", dir_ / "zero.cfg");
  EXPECT_THROW(readWholeFile((dir_ / "zero.cfg").string()), FileError);
  // A regular file beyond the limit is refused naming the limit.
  {
    const fs::path big = dir_ / "big.cfg";
    writeBytes(big, "");
    fs::resize_file(big, MaxReadSize + 1);
    try {
      readWholeFile(big.string());
      ADD_FAILURE() << "read a file over the limit";
    } catch (const FileError &e) {
      EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + big.string() + "\". Larger than 16 MB");
    }
  }
  writeBytes(dir_ / "limit.cfg", std::string(4096, ';'));
  EXPECT_EQ(readWholeFile((dir_ / "limit.cfg").string())->size(), 4096u);
}

TEST_F(HostileFiles, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
  const fs::path file = dir_ / "pendrel.cfg";
  writeBytes(file, "[CLOCK]\r\n");
  const auto make = [&](const std::string &name, std::chrono::seconds age) {
    writeBytes(dir_ / name, "half a save");
    fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - age);
  };
  make(".pendrel.cfg.tmp4242_1", std::chrono::seconds(3600));  // ours, old: removed
  make(".pendrel.cfg.tmp4242_2", std::chrono::seconds(120));   // ours, old: removed
  make(".pendrel.cfg.tmp777_9", std::chrono::seconds(5));      // ours, a save running now: kept
  make(".pendrel.cfg.tmpx_1", std::chrono::seconds(3600));     // not our pattern: kept
  make(".other.cfg.tmp4242_1", std::chrono::seconds(3600));    // another file's: kept
  make("pendrel.cfg.tmp4242_1", std::chrono::seconds(3600));   // no leading dot: kept
  // A reset killed while it wrote the backup.
  make(".pendrel_20250314_09_05_07.cfg.tmp4242_1", std::chrono::seconds(3600));    // removed
  make(".pendrel_20250314_09_05_07_2.cfg.tmp4242_1", std::chrono::seconds(3600));  // removed
  make(".pendrel_notes.cfg.tmp4242_1", std::chrono::seconds(3600));                // not a backup: kept

  writeFileAtomically(file.string(), "[CLOCK]\r\nOnTop=-1\r\n", true);
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{".other.cfg.tmp4242_1", ".pendrel.cfg.tmp777_9",
                                                       ".pendrel.cfg.tmpx_1", ".pendrel_notes.cfg.tmp4242_1",
                                                       "pendrel.cfg", "pendrel.cfg.tmp4242_1"}));

  // A save that fails leaves nothing of its own behind: here the file's place is a folder.
  fs::create_directory(dir_ / "taken.cfg");
  EXPECT_THROW(writeFileAtomically((dir_ / "taken.cfg").string(), "x", true), FileError);
  EXPECT_EQ(fileNames(dir_).size(), 7u);
}

// A settings file without any write permission bit is the user's word that it stays as it is:
// no save and no reset replaces it, also when the clock runs as root (who passes every check of
// access rights).
TEST_F(HostileFiles, AFileNoOneMayWriteIsNeverReplaced) {
  const fs::path file = dir_ / "pendrel.cfg";
  writeBytes(file, "[CLOCK]\r\nOnTop=0\r\n");
  fs::permissions(file, fs::perms(0444));
  const std::string refused = "Cannot write file \"" + file.string() + "\". Permission denied";
  const auto error = [](const std::function<void()> &write) {
    try {
      write();
    } catch (const FileError &e) {
      return std::string(e.what());
    }
    return std::string("written");
  };
  EXPECT_EQ(error([&] { writeFileAtomically(file.string(), "[CLOCK]\r\nOnTop=-1\r\n", true); }), refused);
  EXPECT_EQ(error([&] { writeDefaultSettingsFile(file.string(), 45720.5); }), refused);
  EXPECT_EQ(readBytes(file), "[CLOCK]\r\nOnTop=0\r\n");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"pendrel.cfg"});
  fs::permissions(file, fs::perms(0644));
}

}  // namespace

// Large files are read and saved whole, in linear time (bench/ measures it); a save whose layout
// (CR LF, an empty line between sections) would outgrow what the next start reads is refused,
// and the file is left as it was, so the next start still has the settings.
TEST_F(HostileFiles, ASaveNeverWritesAFileTheNextStartRefuses) {
  const fs::path file = dir_ / "pendrel.cfg";
  std::string text = "[CLOCK]\nOnTop=-1\n";
  for (int n = 0; static_cast<std::int64_t>(text.size()) < MaxReadSize - 64; ++n)
    text += "[Other program " + std::to_string(n) + "]\nSetting=1\n";
  writeBytes(file, text);
  const IniFile ini = IniFile::load(file.string());
  SettingValues values = readSettingValues(ini, testLocale());
  EXPECT_TRUE(values.onTop);
  values.left = 321;
  try {
    updateSettingsFile(file.string(), values, testLocale());
    ADD_FAILURE() << "saved a file the next start refuses";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file.string() +
                                         "\". The settings would take more than 16 MB, more than "
                                         "the clock reads");
  }
  EXPECT_EQ(readBytes(file), text);
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"pendrel.cfg"});
  // A large file that stays within the limit is saved, and read back.
  text.resize(static_cast<std::size_t>(MaxReadSize / 2));
  text += "\n";
  writeBytes(file, text);
  updateSettingsFile(file.string(), values, testLocale());
  EXPECT_EQ(readSettingValues(IniFile::load(file.string()), testLocale()).left, 321);
}

// A clock run as root on another user's settings folder (sudo -E) never writes through a link
// that user planted: not over a file of root's, not into a new file where a dangling link points,
// not through a linked folder. Its own links are followed as before.
TEST_F(HostileFiles, RootNeverWritesThroughAnotherUsersLink) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a link to another user; make test runs as root";
  constexpr uid_t Other = 65534;  // nobody
  const fs::path secret = dir_ / "root-only";
  writeBytes(secret, "secret\n");
  fs::create_directory(dir_ / "user");
  fs::create_directory(dir_ / "elsewhere");
  const auto plant = [&](const fs::path &target, const fs::path &link) {
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), Other, Other), 0) << link;
  };
  plant(secret, dir_ / "user" / "pendrel.cfg");
  plant(dir_ / "elsewhere" / "new.cfg", dir_ / "user" / "dangling.cfg");
  plant(dir_ / "elsewhere", dir_ / "user" / "folder");
  const std::string planted[] = {(dir_ / "user" / "pendrel.cfg").string(),
                                 (dir_ / "user" / "dangling.cfg").string(),
                                 (dir_ / "user" / "folder" / "pendrel.cfg").string()};
  for (const std::string &path : planted) {
    SCOPED_TRACE(path);
    try {
      writeFileAtomically(path, "[CLOCK]\r\n", false);
      ADD_FAILURE() << "written through the link";
    } catch (const FileError &e) {
      EXPECT_NE(std::string(e.what()).find("belongs to another user and is not followed"), std::string::npos)
          << e.what();
    }
    EXPECT_THROW(writeDefaultSettingsFile(path, momentAt(2025, 3, 5, 9, 5, 7)), FileError);
  }
  EXPECT_EQ(readBytes(secret), "secret\n");
  EXPECT_EQ(fileNames(dir_ / "elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"elsewhere", "root-only", "user"}));
  // Root's own link is followed, as any user's own is.
  fs::create_symlink(secret, dir_ / "own.cfg");
  writeFileAtomically((dir_ / "own.cfg").string(), "mine\n", false);
  EXPECT_EQ(readBytes(secret), "mine\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "own.cfg"));
}
