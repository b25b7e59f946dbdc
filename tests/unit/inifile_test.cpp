#include "core/settings/IniFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using pendrel::FileError;
using pendrel::IniFile;
using namespace std::string_literals;

using pendrel::test::fileNames;
using pendrel::test::readBytes;
using pendrel::test::writeBytes;

namespace {

const std::string Bom = "\xEF\xBB\xBF";

class IniFileOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pendrel-ini-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

}  // namespace

// One fixture that holds every reading rule: letter case, duplicates, trimming, malformed lines.
TEST(IniFileRead, LooksUpValuesByTheFileRules) {
  const IniFile ini = IniFile::parse(
      "; comment before the first section\r\n"
      "Stray=before any section\r\n"
      "[CLOCK]\r\n"
      " \t OnTop = -1 \t\r\n"
      "Position-X=60\r\n"
      "ONTOP=0\r\n"
      "no equals sign here\r\n"
      "Text= \"quoted\" value \r\n"
      "Empty=\r\n"
      "=no key\r\n"
      "Formula=a=b\r\n"
      ";Hidden=1\r\n"
      "[clock]\r\n"
      "Position-Y=5\r\n"
      "[ FONT ]\r\n"
      "Name=spaced\r\n"
      "[Font]\r\n"
      "Name=Arial\r\n"
      "[\xC3\x84rger]\r\n"
      "k=1\r\n");

  struct Case {
    const char *section, *key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"clock", "ontop", "-1"},  // A-Z case ignored; first occurrence wins
      {"CLOCK", "Position-X", "60"},
      {"CLOCK", "Text", "\"quoted\" value"},  // quotes belong to the value
      {"CLOCK", "Empty", ""},
      {"CLOCK", "", "no key"},
      {"CLOCK", "Formula", "a=b"},        // split at the first "="
      {"CLOCK", "Hidden", std::nullopt},  // a comment is no entry
      {"CLOCK", ";Hidden", std::nullopt},
      {"CLOCK", "no equals sign here", std::nullopt},
      {"CLOCK", "Position-Y", std::nullopt},  // only in the second [clock], which is not read
      {"", "Stray", std::nullopt},
      {"FONT", "Name", "Arial"},  // "[ FONT ]" is the section " FONT "
      {" FONT ", "Name", "spaced"},
      {"\xC3\x84RGER", "K", "1"},
      {"\xC3\xA4rger", "k", std::nullopt},  // only A to Z are case-folded
      {"MISSING", "k", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ini.value(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

TEST(IniFileRead, AcceptsEveryLineEndAndTrimsControlCharacters) {
  const std::string canonical = "[A]\r\nk=v\r\n; note\r\n\r\n[B]\r\nx=1\r\n";
  const std::string forms[] = {
      canonical,
      "[A]\nk=v\n; note\n[B]\nx=1\n",
      "[A]\rk=v\r; note\r[B]\rx=1\r",
      "[A]\r\nk=v\n; note\r[B]\r\nx=1",  // mixed, no final line end
      "\n\n  [A]  \r\n\r\n\tk\t=\tv\x01\n\x1f; note\n\n\n[B]\r\r\nx=1\n\n",
      "[A]\nk=v\0\n; note\n[B]\nx=1\n"s,  // NUL is a control character too
  };
  for (const std::string &form : forms) {
    const IniFile ini = IniFile::parse(form);
    EXPECT_EQ(ini.serialize(), canonical) << testing::PrintToString(form);
    EXPECT_EQ(ini.value("a", "K"), "v");
  }
}

TEST(IniFileRead, ByteOrderMarkIsRemovedAndWrittenBackOnlyWhenPresent) {
  const IniFile withBom = IniFile::parse(Bom + "[A]\nk=v\n");
  EXPECT_TRUE(withBom.hasByteOrderMark());
  EXPECT_EQ(withBom.value("A", "k"), "v");  // the first line is still a section header
  EXPECT_EQ(withBom.serialize(), Bom + "[A]\r\nk=v\r\n");

  // An editor that adds its own mark to the file's: the section is still the first line, and
  // one mark is written back.
  const IniFile twice = IniFile::parse(Bom + Bom + "[A]\nk=v\n");
  EXPECT_TRUE(twice.hasByteOrderMark());
  EXPECT_EQ(twice.value("A", "k"), "v");
  EXPECT_EQ(twice.serialize(), Bom + "[A]\r\nk=v\r\n");

  const IniFile without = IniFile::parse("[A]\nk=v\n");
  EXPECT_FALSE(without.hasByteOrderMark());
  EXPECT_EQ(without.serialize(), "[A]\r\nk=v\r\n");

  // A mark anywhere but at the very start is text.
  const IniFile late = IniFile::parse("\n" + Bom + "[A]\nk=v\n");
  EXPECT_FALSE(late.hasByteOrderMark());
  EXPECT_EQ(late.value("A", "k"), std::nullopt);

  // A first line that shows the mark's bytes only once trimmed stays text after a save.
  const IniFile hidden = IniFile::parse("\t" + Bom + "text\n[A]\n");
  EXPECT_FALSE(hidden.hasByteOrderMark());
  const std::string written = hidden.serialize();
  EXPECT_EQ(written, "\r\n" + Bom + "text\r\n[A]\r\n");
  EXPECT_EQ(IniFile::parse(written).serialize(), written);

  // The file's own mark before such a line: a save keeps the one as the mark, the other as text,
  // and reading that again changes nothing.
  const IniFile both = IniFile::parse(Bom + "\x10" + Bom + "text\n[A]\n");
  EXPECT_TRUE(both.hasByteOrderMark());
  const std::string saved = both.serialize();
  EXPECT_EQ(saved, Bom + "\r\n" + Bom + "text\r\n[A]\r\n");
  EXPECT_EQ(IniFile::parse(saved).serialize(), saved);

  EXPECT_EQ(IniFile::parse(Bom).serialize(), Bom);
  EXPECT_EQ(IniFile::parse("").serialize(), "");
}

TEST(IniFileWrite, WritesTheFixedLayoutAndKeepsCommentsAndMalformedLines) {
  const std::string text =
      "; header\n"
      "loose text\n"
      "[CLOCK]\n"
      "OnTop  =  -1\n"
      "\n\n"
      ";note\n"
      "Extra=1\n"
      "just words\n"
      "[FONT]\n"
      "\n"
      "[FORMAT]\n"
      "Date=d\n\n\n";
  const std::string expected =
      "; header\r\n"
      "loose text\r\n"
      "[CLOCK]\r\n"
      "OnTop=-1\r\n"
      ";note\r\n"
      "Extra=1\r\n"
      "just words\r\n"
      "\r\n"
      "[FONT]\r\n"
      "\r\n"
      "[FORMAT]\r\n"
      "Date=d\r\n";
  const std::string once = IniFile::parse(text).serialize();
  EXPECT_EQ(once, expected);
  EXPECT_EQ(IniFile::parse(once).serialize(), once);
}

TEST(IniFileWrite, SetValuePlacesEntriesByTheFileRules) {
  struct Case {
    const char *name;
    std::string before;
    const char *section, *key, *value;
    std::string after;
  };
  const Case cases[] = {
      {"replaces in place, keeps the file's spelling of the key", "[A]\nOne=1\nTwo=2\nThree=3\n", "a", "TWO",
       "22", "[A]\r\nOne=1\r\nTwo=22\r\nThree=3\r\n"},
      {"adds a missing key after the last line of its section", "[A]\nOne=1\n;trailing comment\n[B]\nx=1\n",
       "A", "New", "n", "[A]\r\nOne=1\r\n;trailing comment\r\nNew=n\r\n\r\n[B]\r\nx=1\r\n"},
      {"adds a missing section with the key at the end of the file", "; only a comment\n[A]\nOne=1\n", "B",
       "Key", "v", "; only a comment\r\n[A]\r\nOne=1\r\n\r\n[B]\r\nKey=v\r\n"},
      {"writes the first of two equal keys only", "[A]\nk=1\nK=2\n", "A", "k", "3", "[A]\r\nk=3\r\nK=2\r\n"},
      {"writes into the first of two equal sections", "[A]\nx=1\n[B]\n[a]\nk=old\n", "A", "k", "new",
       "[A]\r\nx=1\r\nk=new\r\n\r\n[B]\r\n\r\n[a]\r\nk=old\r\n"},
      {"a line without '=' is no key", "[A]\nk\n", "A", "k", "v", "[A]\r\nk\r\nk=v\r\n"},
      {"into an empty file", "", "A", "k", "", "[A]\r\nk=\r\n"},
      {"stores the value as the file gives it back", "[A]\n", "A", "Text", " two\r\nlines\t",
       "[A]\r\nText=two  lines\r\n"},
  };
  for (const Case &c : cases) {
    IniFile ini = IniFile::parse(c.before);
    ini.setValue(c.section, c.key, c.value);
    const std::string written = ini.serialize();
    EXPECT_EQ(written, c.after) << c.name;
    // What is held in memory is what the written file gives back.
    EXPECT_EQ(ini.value(c.section, c.key), IniFile::parse(written).value(c.section, c.key)) << c.name;
  }
}

TEST(IniFileWrite, RefusesNamesTheFileCannotHold) {
  IniFile ini;
  for (const char *key : {"a=b", "a\nb", ";comment", "[section", "Caf\xE9", "a\xC3"})
    EXPECT_THROW(ini.setValue("A", key, "v"), std::invalid_argument) << key;
  EXPECT_THROW(ini.setValue("A\r\nB", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.setValue("\xFF", "k", "v"), std::invalid_argument);
  EXPECT_EQ(ini.serialize(), "");

  ini.setValue("A", "  padded\t", "v");  // keys are trimmed like the file trims them
  EXPECT_EQ(ini.serialize(), "[A]\r\npadded=v\r\n");
}

// A value is stored as text the next read takes back, never as a line it would leave out.
TEST(IniFileWrite, ValuesThatAreNoTextAreStoredAsText) {
  IniFile ini;
  ini.setValue("A", "nul", std::string_view("a\0b", 3));
  ini.setValue("A", "latin1", "Caf\xE9");
  ini.setValue("A", "utf8", "Caf\xC3\xA9");
  const IniFile back = IniFile::parse(ini.serialize());
  EXPECT_TRUE(back.unreadLines().empty());
  EXPECT_EQ(back.value("A", "nul"), "a b");
  EXPECT_EQ(back.value("A", "latin1"), "Caf\xEF\xBF\xBD");
  EXPECT_EQ(back.value("A", "utf8"), "Caf\xC3\xA9");
}

TEST_F(IniFileOnDisk, LoadOfAMissingFileIsEmptyAndNotExisting) {
  for (const fs::path &path : {dir_ / "none.cfg", dir_ / "no" / "folder.cfg"}) {
    const IniFile ini = IniFile::load(path);
    EXPECT_FALSE(ini.existed());
    EXPECT_EQ(ini.serialize(), "");
  }
  writeBytes(dir_ / "there.cfg", "[A]\nk=v\n");
  const IniFile ini = IniFile::load(dir_ / "there.cfg");
  EXPECT_TRUE(ini.existed());
  EXPECT_EQ(ini.value("A", "k"), "v");
}

TEST_F(IniFileOnDisk, LoadOfAFolderThrowsNamingTheFile) {
  const fs::path folder = dir_ / "pendrel.cfg";
  fs::create_directory(folder);
  try {
    IniFile::load(folder);
    FAIL() << "no error for a folder";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + folder.string() + "\". Is a directory");
  }
}

TEST_F(IniFileOnDisk, LoadWithoutReadPermissionThrowsNamingTheFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads files without read permission";
  const fs::path locked = dir_ / "locked.cfg";
  writeBytes(locked, "[A]\n");
  fs::permissions(locked, fs::perms::none);
  try {
    IniFile::load(locked);
    FAIL() << "no error for a file without read permission";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + locked.string() + "\". Permission denied");
  }
}

TEST_F(IniFileOnDisk, SaveCreatesMissingFoldersAndWritesTheSerializedText) {
  const fs::path path = dir_ / "a" / "b" / "c" / "pendrel.cfg";
  IniFile ini = IniFile::parse(Bom + "[A]\nk=v\n");
  ini.save(path);
  EXPECT_EQ(readBytes(path), Bom + "[A]\r\nk=v\r\n");

  ini.setValue("A", "k", "longer value");
  ini.save(path);
  ini.save(path);
  EXPECT_EQ(readBytes(path), ini.serialize());
  EXPECT_EQ(fileNames(path.parent_path()), std::vector<std::string>{"pendrel.cfg"});
}

TEST_F(IniFileOnDisk, SaveKeepsPermissionsAndFollowsASymbolicLink) {
  const fs::path real = dir_ / "real.cfg";
  writeBytes(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = dir_ / "link.cfg";
  fs::create_symlink(real, link);

  IniFile::parse("[A]\nk=v\n").save(link);

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(real), "[A]\r\nk=v\r\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileOnDisk, SaveFailureThrowsNamingTheFileAndLeavesNoTemporaryFile) {
  const IniFile ini = IniFile::parse("[A]\nk=v\n");

  // The target is a folder: the rename fails (also for root).
  const fs::path folderTarget = dir_ / "target.cfg";
  fs::create_directory(folderTarget);
  try {
    ini.save(folderTarget);
    FAIL() << "saved over a folder";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + folderTarget.string() + "\". Is a directory");
  }
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"target.cfg"});

  // A parent of the target is a regular file: the folders cannot be created.
  writeBytes(dir_ / "plain", "x");
  const fs::path underFile = dir_ / "plain" / "sub" / "pendrel.cfg";
  try {
    ini.save(underFile);
    FAIL() << "saved below a regular file";
  } catch (const FileError &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"" + underFile.string() + "\""), std::string::npos) << message;
  }
  EXPECT_EQ(readBytes(dir_ / "plain"), "x");
}

// A file that does not exist yet cannot be made in a folder the user may not write. (An existing,
// writable file there is rewritten in place: see filesafety_test.)
TEST_F(IniFileOnDisk, SaveOfANewFileIntoAReadOnlyFolderFails) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders";
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    IniFile::parse("[A]\nk=v\n").save(locked / "pendrel.cfg");
    FAIL() << "saved into a read-only folder";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + (locked / "pendrel.cfg").string() + "\". Permission denied");
  }
  EXPECT_TRUE(fileNames(locked).empty());
}
