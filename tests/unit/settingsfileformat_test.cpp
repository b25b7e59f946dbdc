/*
 * Checks how settings text in INI form becomes a SettingValues and goes back to text, how the
 * reset file is written, and where the settings are kept. Reading tests mostly pass a snippet to
 * readText and compare fields; writing tests compare the exact text from writtenText, CR LF line
 * ends included. Both helpers stay in memory, while tests on SettingsDir use real files in a
 * temporary directory of their own. Tests that depend on how a time of day is read or written use
 * the DefaultLocale fixture, because that format comes from process-wide data. The last groups
 * cover folder lookup and the limits applied to values when they are shown.
 */
#include "core/settings/SettingsFileFormat.h"
#include "TestSupport.h"
#include "core/format/DateTimeFormat.h"
#include "core/platform/SettingsFolders.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsDefaults.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using pendrel::test::testLocale;
using namespace pendrel;

using pendrel::test::fileNames;
using pendrel::test::momentAt;
using pendrel::test::readBytes;
using pendrel::test::writeBytes;

namespace {

// Passes no list for notes, so a test that checks what the user is told has to call
// readSettingValues itself. An empty text has no keys at all and so stands for a missing file.
SettingValues readText(const std::string &text) {
  return readSettingValues(IniFile::parse(text), testLocale());
}

// Starts from an empty IniFile, so the result holds just what writeSettingValues adds, in the
// order it adds it. Keeping the layout of an existing file needs an IniFile parsed from that file
// instead.
std::string writtenText(const SettingValues &values) {
  IniFile ini;
  writeSettingValues(ini, values, testLocale());
  return ini.serialize();
}

// The format language reads the process-wide locale data; these tests use its built-in values.
class DefaultLocale : public ::testing::Test {
private:
  // As a member, the guard is in place before SetUp runs and stays until after TearDown, and
  // googletest builds a new fixture object for each test.
  pendrel::test::LocaleGuard locale_{LocaleFormat{}};
};

// Gives each test its own empty directory, so a listing of dir_ shows exactly what the test and
// the code under test put there. It builds on DefaultLocale because saved files contain the alarm
// time as text.
class SettingsDir : public DefaultLocale {
protected:
  void SetUp() override {
    DefaultLocale::SetUp();
    // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern must be
    // a modifiable string, and dir_ can only be taken from it after the call.
    std::string pattern = (fs::temp_directory_path() / "pendrel-cfg-XXXXXX").string();
    // A failure here leaves SetUp with dir_ still empty; googletest then skips the test body but
    // still calls TearDown.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code remove_all reports a failed removal without throwing, so a leftover
    // directory does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    DefaultLocale::TearDown();
  }
  fs::path dir_;
};

}  // namespace

// The whole text must be one optional sign followed by decimal digits. Blanks are refused here
// although the reading tests accept " -1 " or " 75 " as values, so those blanks have to be gone
// before a value is judged.
TEST(SettingsInteger, AcceptsSignedDecimal32BitOnly) {
  struct Case {
    const char *text;
    // An empty optional means the text was refused, which keeps a valid "0" apart from no number.
    std::optional<int32_t> expected;
  };
  // The limits are tested on both sides: 2147483647 is taken, and 2147483648 is refused instead of
  // wrapping to a negative number. The row of twenty nines is too big even for 64 bits, so parsing
  // into a wider type and checking the range afterwards would not be enough by itself.
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"+5", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1 ", std::nullopt},
      {" 1", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"1e3", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parseInt32(c.text), c.expected) << '"' << c.text << '"';
}

// These literals pin the fallbacks independently of loadFallbacks, which other tests use as their
// starting point and which could otherwise change unnoticed.
TEST(SettingsRead, MissingFileGivesEveryFallback) {
  const SettingValues v = readText("");
  EXPECT_FALSE(v.onTop);
  EXPECT_EQ(v.left, 256);
  EXPECT_EQ(v.top, 130);
  EXPECT_EQ(v.fontName, "Arial");
  EXPECT_EQ(v.fontSize, 14);
  EXPECT_FALSE(v.bold || v.italic || v.strikeOut || v.underline);
  EXPECT_EQ(v.percentage, "100");
  EXPECT_EQ(v.clockSize, 120);
  EXPECT_EQ(v.alarmSound, "Alarm01");
  EXPECT_EQ(v.alarmText, "Wake up!!!");
  // The time is a fraction of a day, so 0.5 is noon. It has an exact binary form, which is why it
  // can be compared without a tolerance.
  EXPECT_EQ(v.alarmTime, 0.5);
  EXPECT_EQ(v.dateFormat, "dddd d mmmm yyyy");
  EXPECT_EQ(v.timeFormat, "hh:mm:ss");
}

// The value is compared as text once the blanks around it are gone: "-01" is the same number as
// "-1" but reads as false.
TEST(SettingsRead, BooleansAreTrueOnlyForMinusOne) {
  struct Key {
    const char *section, *key;
    // A pointer to member lets one loop check the same rule on different fields of SettingValues.
    bool SettingValues::*field;
  };
  const Key keys[] = {{"CLOCK", "OnTop", &SettingValues::onTop},
                      {"CLOCK", "Analog", &SettingValues::analogOn},
                      {"ALARM", "Fixed", &SettingValues::alarmFixed},
                      {"ALARM", "On", &SettingValues::alarmOn}};
  const std::pair<const char *, bool> values[] = {
      {"-1", true}, {" -1 ", true}, {"1", false}, {"true", false}, {"", false}, {"0", false}, {"-01", false}};
  for (const Key &k : keys) {
    for (const auto &[text, expected] : values) {
      const SettingValues v = readText(std::string("[") + k.section + "]\n" + k.key + "=" + text + "\n");
      EXPECT_EQ(v.*k.field, expected) << k.key << "=" << text;
    }
    // A missing key gives false too, so these four settings have no fallback that turns them on.
    EXPECT_FALSE(readText("").*k.field);
  }
}

// An unusable number is replaced by the fallback of its own key, not by zero or by the nearest
// valid number.
TEST(SettingsRead, IntegersTakeTheirFallbackWhenInvalid) {
  struct Key {
    const char *section, *key;
    int32_t SettingValues::*field;
    int32_t fallback;
  };
  const Key keys[] = {
      {"CLOCK", "Position-X", &SettingValues::left, 256},
      {"CLOCK", "Position-Y", &SettingValues::top, 130},
      {"FONT", "Size", &SettingValues::fontSize, 14},
      {"FONT", "ForeColor", &SettingValues::foreColor, 0},
      {"FONT", "BackColor", &SettingValues::backColor, 536870912},
      {"ANALOG", "ColorHour", &SettingValues::colorHour, 32768},
      {"ANALOG", "ColorMinute", &SettingValues::colorMinute, 16711680},
      {"ANALOG", "ColorSecond", &SettingValues::colorSecond, 255},
      {"ANALOG", "ClockFace", &SettingValues::clockFace, 0},
  };
  for (const Key &k : keys) {
    const std::string head = std::string("[") + k.section + "]\n" + k.key + "=";
    // A negative number is valid for each of these keys, sizes and colours included. Reading
    // applies no narrower range; shownFontSize and shownPosition limit the font size and the
    // position later, when they are shown.
    EXPECT_EQ(readText(head + "-7\n").*k.field, -7) << k.key;
    EXPECT_EQ(readText(head + "12a\n").*k.field, k.fallback) << k.key;
    EXPECT_EQ(readText(head + "\n").*k.field, k.fallback) << k.key;
    // 4294967295 is the largest unsigned 32-bit number and would turn into -1 if it were cut to 32
    // bits, so the fallback shows that the range is checked.
    EXPECT_EQ(readText(head + "4294967295\n").*k.field, k.fallback) << k.key;
    EXPECT_EQ(readText("").*k.field, k.fallback) << k.key;
  }
}

// Only the names of sections and keys are matched without regard to case; the value "Courier"
// comes back with its capital.
TEST(SettingsRead, SectionsAndKeysIgnoreLetterCase) {
  const SettingValues v = readText(
      "[clock]\nontop=-1\nPOSITION-X=5\n[Font]\nnAmE=Courier\n[alarm]\nTEXT=hi\n"
      "[format]\ndate=yyyy\ntime=hh:mm\n");
  EXPECT_TRUE(v.onTop);
  EXPECT_EQ(v.left, 5);
  EXPECT_EQ(v.fontName, "Courier");
  EXPECT_EQ(v.alarmText, "hi");
  EXPECT_EQ(v.dateFormat, "yyyy");
  EXPECT_EQ(v.timeFormat, "hh:mm");
}

// Only the four texts 100, 75, 50 and 25 are accepted. "075" and "25%" give "100" because no
// number is parsed, and "30" does so because it is not one of the four.
TEST(SettingsRead, OpacityIsComparedAsText) {
  const std::pair<const char *, const char *> cases[] = {
      {"Percentage=100\n", "100"}, {"Percentage=\n", "100"},    {"Percentage=30\n", "100"},
      {"Percentage= 75 \n", "75"}, {"Percentage=50\n", "50"},   {"Percentage=25\n", "25"},
      {"Percentage=075\n", "100"}, {"Percentage=25%\n", "100"}, {"", "100"},
  };
  for (const auto &[line, expected] : cases)
    EXPECT_EQ(readText(std::string("[OPACITY]\n") + line).percentage, expected) << line;

  // The alpha is the percentage of 255 rounded to the nearest integer: 75 % is 191.25 and gives
  // 191, 50 % is 127.5 and gives 128, 25 % is 63.75 and gives 64. A text outside the four counts
  // as fully opaque.
  const std::pair<const char *, int> alpha[] = {{"100", 255}, {"75", 191}, {"50", 128},
                                                {"25", 64},   {"", 255},   {"30", 255}};
  for (const auto &[text, expected] : alpha)
    EXPECT_EQ(opacityAlpha(text), expected) << text;
}

// Big and Medium are recognised in any letter case and anything else means 120. "160" is the size
// of Medium, but as a number in the file it is just another unknown word.
TEST(SettingsRead, ClockSizeWords) {
  const std::pair<const char *, int32_t> cases[] = {
      {"big", 200},   {"BIG", 200}, {"Medium", 160}, {"mEdIuM", 160}, {"Huge", 120},
      {"Small", 120}, {"", 120},    {"160", 120},    {"Big ", 200},
  };
  for (const auto &[word, expected] : cases)
    EXPECT_EQ(readText(std::string("[ANALOG]\nClockSize=") + word + "\n").clockSize, expected) << word;
}

// The value is split at commas, and each piece is trimmed and compared as a whole word in any
// letter case. In " STRIKEOUT ,,underline,x" the empty piece and "x" are skipped and the other two
// set their flags. "Standard" sets nothing, and "bolder" does not count as bold.
TEST(SettingsRead, StyleWordsAddFontStyles) {
  struct Case {
    const char *words;
    bool bold, italic, strikeOut, underline;
  };
  const Case cases[] = {
      {"bold, italic", true, true, false, false},
      {"Standard", false, false, false, false},
      {"Standard,Bold,Italic,StrikeOut,Underline", true, true, true, true},
      {" STRIKEOUT ,,underline,x", false, false, true, true},
      {"bolder,ital ic,Strike Out", false, false, false, false},
      {"", false, false, false, false},
      {"Underline,", false, false, false, true},
  };
  for (const Case &c : cases) {
    const SettingValues v = readText(std::string("[FONT]\nStyle=") + c.words + "\n");
    EXPECT_EQ(v.bold, c.bold) << c.words;
    EXPECT_EQ(v.italic, c.italic) << c.words;
    EXPECT_EQ(v.strikeOut, c.strikeOut) << c.words;
    EXPECT_EQ(v.underline, c.underline) << c.words;
  }
}

// An empty value is a real value for the font name and the face file, but means the fallback for
// the alarm's sound and text.
TEST(SettingsRead, TextsAndTheirEmptyValues) {
  EXPECT_EQ(readText("[FONT]\nName=\n").fontName, "");
  EXPECT_EQ(readText("[FONT]\nName= Courier New \n").fontName, "Courier New");

  EXPECT_EQ(readText("[ALARM]\nSound=\n").alarmSound, "Alarm01");
  EXPECT_EQ(readText("[ALARM]\nSound=FILE:/home/u/a b.wav\n").alarmSound, "FILE:/home/u/a b.wav");
  EXPECT_EQ(readText("[ALARM]\nText=\n").alarmText, "Wake up!!!");
  // Quotation marks belong to the text and are not stripped, so they also survive a save.
  EXPECT_EQ(readText("[ALARM]\nText=\"Get up\"\n").alarmText, "\"Get up\"");

  EXPECT_EQ(readText("[ANALOG]\nFaceFile=\n").faceFile, "");
  EXPECT_EQ(readText("[ANALOG]\nFaceFile=/p/face.png\n").faceFile, "/p/face.png");
}

TEST_F(DefaultLocale, AlarmTimeFallsBackToNoon) {
  // 7:30 is 7.5 / 24 = 0.3125 of a day. Midnight is 0.0 and must stay apart from "no time given",
  // so zero cannot serve as the mark for a missing time.
  const std::pair<const char *, Days> cases[] = {
      {"[ALARM]\n", 0.5},
      {"[ALARM]\nTime=\n", 0.5},
      {"[ALARM]\nTime=half past seven\n", 0.5},
      {"[ALARM]\nTime=7:30:00\n", 0.3125},
      {"[ALARM]\nTime=0:00:00\n", 0.0},
      {"[FORMAT]\nTime=7:30:00\n", 0.5},  // the other section's "Time"
  };
  // The tolerance of 1e-9 of a day is less than a tenth of a millisecond.
  for (const auto &[text, expected] : cases)
    EXPECT_NEAR(readText(text).alarmTime, expected, 1e-9) << text;
}

// A file written under another locale keeps its alarm time; only a time no form reads goes to
// noon, and then the user is told.
TEST_F(DefaultLocale, AlarmTimeOfAnotherLocaleIsKeptAndNoonIsTold) {
  // Other separators, a leading zero and an AM/PM mark are read although the pinned locale writes
  // "7:30:00"; 7:30 PM is 19.5 / 24 = 0.8125. An empty time also becomes noon but gives no note,
  // since there was no text to misread.
  const struct {
    const char *time;
    Days expected;
    bool told;
  } cases[] = {
      {"07:30:00", 0.3125, false},    {"07.30.00", 0.3125, false},   {"7,30,00", 0.3125, false},
      {"07 30 00", 0.3125, false},    {"7:30:00 PM", 0.8125, false}, {"", 0.5, false},
      {"half past seven", 0.5, true}, {"07h30", 0.5, true},
  };
  for (const auto &c : cases) {
    std::vector<std::string> notes;
    const SettingValues v = readSettingValues(
        IniFile::parse(std::string("[ALARM]\nOn=-1\nTime=") + c.time + "\n"), testLocale(), &notes);
    EXPECT_NEAR(v.alarmTime, c.expected, 1e-9) << c.time;
    // An unreadable time does not switch the alarm off: it stays armed, for noon, which is why the
    // note matters.
    EXPECT_TRUE(v.alarmOn) << c.time;
    if (c.told) {
      // This must be an ASSERT, because the next check reads notes[0], which does not exist in an
      // empty list.
      ASSERT_EQ(notes.size(), 1u) << c.time;
      EXPECT_EQ(notes[0], "The alarm time \"" + std::string(c.time) +
                              "\" is not a time of day: the alarm is set to noon");
    } else {
      EXPECT_TRUE(notes.empty()) << c.time;
    }
  }
}

// The date format may be any text and is only lower-cased, with the fallback for an empty one. The
// time format must match one of six texts after lower-casing, or it becomes "hh:mm:ss".
TEST(SettingsRead, FormatsAreLowerCasedAndTimeIsOneOfSix) {
  const std::pair<const char *, const char *> dates[] = {
      {"Date=DDDD D MMMM\n", "dddd d mmmm"},
      {"Date=\n", "dddd d mmmm yyyy"},
      {"", "dddd d mmmm yyyy"},
      {"Date=\xC3\x84 DD\n", "\xC3\x84 dd"},  // only A to Z change
  };
  for (const auto &[line, expected] : dates)
    EXPECT_EQ(readText(std::string("[FORMAT]\n") + line).dateFormat, expected) << line;

  // "h:mm:ss" without am/pm is not among the six, and a doubled blank before am/pm is enough to
  // miss a match.
  const std::pair<const char *, const char *> times[] = {
      {"HH:MM AM/PM", "hh:mm am/pm"},
      {"hh:mm:ss am/pm", "hh:mm:ss am/pm"},
      {"hh:mm", "hh:mm"},
      {"H:MM:SS AM/PM", "h:mm:ss am/pm"},
      {"h:mm am/pm", "h:mm am/pm"},
      {"h:mm:ss", "hh:mm:ss"},
      {"hh:mm:ss", "hh:mm:ss"},
      {"", "hh:mm:ss"},
      {"hh:nn", "hh:mm:ss"},
      {"hh:mm  am/pm", "hh:mm:ss"},
  };
  for (const auto &[value, expected] : times)
    EXPECT_EQ(readText(std::string("[FORMAT]\nTime=") + value + "\n").timeFormat, expected) << value;
}

TEST_F(DefaultLocale, WritesEveryKeyInOrder) {
  // Starting from the fallbacks leaves BackColor and the alarm's On untouched, so the expected
  // text also shows how unchanged settings are written.
  SettingValues v = loadFallbacks();
  v.onTop = true;
  v.left = -20;
  v.top = 7;
  v.analogOn = true;
  v.fontName = "Courier New";
  v.fontSize = 11;
  v.bold = v.italic = true;
  v.foreColor = 255;
  v.percentage = "50";
  v.clockSize = 200;
  v.colorHour = 1;
  v.colorMinute = 2;
  v.colorSecond = 3;
  v.clockFace = 4;
  v.faceFile = "/p/f.png";
  v.alarmSound = "FILE:/s.wav";
  v.alarmText = "\"Up\"";
  v.alarmTime = 0.3125;
  v.alarmFixed = true;
  v.dateFormat = "dd-mm-yyyy";
  v.timeFormat = "h:mm am/pm";
  // Booleans are written as -1 and 0, the size 200 as the word Big, and 0.3125 as 7:30:00 without
  // a leading zero. An empty line separates the sections, but none follows the last one.
  const std::string expected =
      "[CLOCK]\r\nOnTop=-1\r\nPosition-X=-20\r\nPosition-Y=7\r\nAnalog=-1\r\n\r\n"
      "[FONT]\r\nName=Courier New\r\nSize=11\r\nStyle=Standard,Bold,Italic\r\nForeColor=255\r\n"
      "BackColor=536870912\r\n\r\n"
      "[OPACITY]\r\nPercentage=50\r\n\r\n"
      "[ANALOG]\r\nClockSize=Big\r\nColorHour=1\r\nColorMinute=2\r\nColorSecond=3\r\nClockFace=4\r\n"
      "FaceFile=/p/f.png\r\n\r\n"
      "[ALARM]\r\nSound=FILE:/s.wav\r\nText=\"Up\"\r\nTime=7:30:00\r\nFixed=-1\r\nOn=0\r\n\r\n"
      "[FORMAT]\r\nDate=dd-mm-yyyy\r\nTime=h:mm am/pm\r\n";
  EXPECT_EQ(writtenText(v), expected);

  // Reading what was written and writing it again changes nothing.
  const SettingValues back = readText(expected);
  // Comparing the texts covers each written key at once; a value that changed on its way through
  // the reader would show up here.
  EXPECT_EQ(writtenText(back), expected);
  EXPECT_TRUE(back.bold && back.italic && !back.strikeOut && !back.underline);
  EXPECT_NEAR(back.alarmTime, 0.3125, 1e-9);
}

TEST_F(DefaultLocale, WritesStyleAndSizeWords) {
  // Returns the line of a key without its line end. Searching from the preceding line break makes
  // "Size" unable to match inside "ClockSize"; the 2 skips that CR LF. The key must be present and
  // must not be on the first line, which is a section header in written text.
  auto line = [](const std::string &text, const std::string &key) {
    const size_t at = text.find("\r\n" + key + "=");
    return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
  };
  // One object is changed step by step, so the style flags add up: the last style check has all
  // four set.
  SettingValues v = loadFallbacks();
  EXPECT_EQ(line(writtenText(v), "Style"), "Style=Standard");
  v.strikeOut = v.underline = true;
  EXPECT_EQ(line(writtenText(v), "Style"), "Style=Standard,StrikeOut,Underline");
  v.bold = v.italic = true;
  EXPECT_EQ(line(writtenText(v), "Style"), "Style=Standard,Bold,Italic,StrikeOut,Underline");

  // A size that has no word, such as 0, is written as Small and would therefore read back as 120.
  const std::pair<int32_t, const char *> sizes[] = {
      {160, "ClockSize=Medium"}, {200, "ClockSize=Big"}, {120, "ClockSize=Small"}, {0, "ClockSize=Small"}};
  for (const auto &[size, expected] : sizes) {
    v.clockSize = size;
    EXPECT_EQ(line(writtenText(v), "ClockSize"), expected);
  }
  // The writer puts out the percentage as it stands, even empty; it is the reader that turns an
  // empty one into "100".
  v.percentage = "";
  EXPECT_EQ(line(writtenText(v), "Percentage"), "Percentage=");

  // "bold, italic" loads as bold and italic, saves in the long form and loads the same again.
  const SettingValues loaded = readText("[FONT]\nStyle=bold, italic\n");
  EXPECT_EQ(line(writtenText(loaded), "Style"), "Style=Standard,Bold,Italic");
  const SettingValues again = readText(writtenText(loaded));
  EXPECT_TRUE(again.bold && again.italic && !again.strikeOut && !again.underline);
}

TEST_F(SettingsDir, SaveKeepsCommentsAndUnknownKeysAndIsStable) {
  const fs::path path = dir_ / "pendrel.cfg";
  // The input has what a save must cope with: LF line ends, names in lower case, a comment, an
  // unknown key and an unknown section.
  writeBytes(path, "[clock]\n;note\nExtra=1\nontop=0\n[Mine]\nx=y\n");

  // Goes through a full load, change and save on disk. Calling it again takes the first result as
  // its input.
  auto saveOnce = [&path] {
    IniFile ini = IniFile::load(path);
    SettingValues values = readSettingValues(ini, testLocale());
    values.onTop = true;
    writeSettingValues(ini, values, testLocale());
    ini.save(path);
    return readBytes(path);
  };
  const std::string first = saveOnce();
  SettingValues written = loadFallbacks();
  written.onTop = true;
  const std::string allKeys = writtenText(written);
  // The existing "ontop" line gets its new value in place and keeps its spelling. The missing
  // clock keys are added at the end of their own section, and the sections that were not there
  // follow after [Mine], in the order a new file has them.
  EXPECT_EQ(first,
            "[clock]\r\n;note\r\nExtra=1\r\nontop=-1\r\nPosition-X=256\r\nPosition-Y=130\r\n"
            "Analog=0\r\n\r\n[Mine]\r\nx=y\r\n\r\n" +
                allKeys.substr(allKeys.find("[FONT]")));
  // A second save must find the keys the first one added; otherwise the file would grow with each
  // save.
  EXPECT_EQ(saveOnce(), first);
}

// What "-reset" writes, read back as the next start reads it: a stay-on-top window at 60, 5 in
// 16-point Microsoft Sans Serif, 75 % opaque, a medium dial and a shorter alarm text; everything
// else as a first start without a file has it. Each setting is there in the form a save writes
// it, so a save right after the reset changes nothing in the file.
TEST_F(DefaultLocale, ResetFileReadsBackAsTheResetSettings) {
  const std::string text = defaultSettingsText();
  std::vector<std::string> notes;
  SettingValues read = readSettingValues(IniFile::parse(text), testLocale(), &notes);
  // An empty list shows that the reset file's alarm time is readable and gives the user no
  // message.
  EXPECT_EQ(notes, std::vector<std::string>{});

  SettingValues expected = loadFallbacks();
  expected.onTop = true;
  expected.left = 60;
  expected.top = 5;
  expected.fontName = "Microsoft Sans Serif";
  expected.fontSize = 16;
  expected.percentage = "75";
  expected.clockSize = ClockSizeMedium;
  expected.alarmText = "Wake up!";
  // The time has been through text, so it is compared with a tolerance first and then set equal,
  // which lets the next line compare the whole structure exactly.
  EXPECT_NEAR(read.alarmTime, expected.alarmTime, 1e-9);
  read.alarmTime = expected.alarmTime;
  EXPECT_EQ(read, expected) << "read back:\n" << writtenText(read);

  IniFile saved = IniFile::parse(text);
  writeSettingValues(saved, read, testLocale());
  EXPECT_EQ(saved.serialize(), text);

  // The file's length as it has always been (its lines end with CR LF: the save above writes them).
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
}

TEST_F(SettingsDir, ResetBacksUpTheOldFileAndWritesTheDefaults) {
  const std::string bom = "\xEF\xBB\xBF";
  // Mixes the three kinds of line end, LF, CR LF and a lone CR, behind a byte order mark, and
  // leaves the last line without an end.
  writeBytes(dir_ / "pendrel.cfg", bom + "; mine\n[CLOCK]\n\n  OnTop=0\r\nx\ry\r\nlast line");
  // The name is the one the reset would choose for the moment used below: date, hour, minute and
  // second, joined by underscores.
  writeBytes(dir_ / "pendrel_20250314_09_05_07.cfg", "an older backup of the same name, much longer");

  const std::string backup =
      writeDefaultSettingsFile((dir_ / "pendrel.cfg").string(), momentAt(2025, 3, 14, 9, 5, 7));

  // The older backup of the same name is kept; this one takes the next free name.
  EXPECT_EQ(backup, (dir_ / "pendrel_20250314_09_05_07_2.cfg").string());
  EXPECT_EQ(readBytes(dir_ / "pendrel_20250314_09_05_07.cfg"),
            "an older backup of the same name, much longer");
  // The backup is rewritten line by line rather than copied: each line end becomes CR LF, the lone
  // CR splits "x" and "y" into two lines, and the last line gets an end. The byte order mark, the
  // empty line and the indentation stay.
  EXPECT_EQ(readBytes(backup), bom + "; mine\r\n[CLOCK]\r\n\r\n  OnTop=0\r\nx\r\ny\r\nlast line\r\n");
  EXPECT_EQ(readBytes(dir_ / "pendrel.cfg"), defaultSettingsText());
  // The full listing also shows that no temporary file is left behind.
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"pendrel.cfg", "pendrel_20250314_09_05_07.cfg",
                                                       "pendrel_20250314_09_05_07_2.cfg"}));

  // A normal start after the reset gets the reset file's values.
  const SettingValues v = readSettingValues(IniFile::load(dir_ / "pendrel.cfg"), testLocale());
  EXPECT_TRUE(v.onTop);
  EXPECT_EQ(v.left, 60);
  EXPECT_EQ(v.top, 5);
  EXPECT_EQ(v.fontName, "Microsoft Sans Serif");
  EXPECT_EQ(v.fontSize, 16);
  EXPECT_EQ(v.percentage, "75");
  EXPECT_EQ(v.clockSize, 160);
  EXPECT_EQ(v.alarmText, "Wake up!");
  EXPECT_NEAR(v.alarmTime, 0.5, 1e-9);
}

// An empty result tells the caller that there was no old file to back up; the defaults are written
// all the same.
TEST_F(SettingsDir, ResetWithoutAFileMakesNoBackup) {
  EXPECT_EQ(writeDefaultSettingsFile((dir_ / "pendrel.cfg").string(), momentAt(2025, 3, 14, 9, 5, 7)), "");
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"pendrel.cfg"});
  EXPECT_EQ(readBytes(dir_ / "pendrel.cfg"), defaultSettingsText());
}

TEST_F(SettingsDir, ResetDoesNotCreateAMissingDirectory) {
  const fs::path missing = dir_ / "pendrel";
  try {
    writeDefaultSettingsFile((missing / "pendrel.cfg").string(), momentAt(2025, 3, 14, 9, 5, 7));
    // FAIL returns from the test without throwing, so the handler below cannot mistake it for the
    // expected error.
    FAIL() << "reset into a missing directory";
  } catch (const FileError &e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + (missing / "pendrel.cfg").string() + "\". No such file or directory");
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SettingsDir, ResetFailsWhenTheOldFileCannotBeRead) {
  // A directory under the file's name exists but cannot be read as a file. Unlike removed
  // permissions, this also holds when the tests run as root.
  fs::create_directory(dir_ / "pendrel.cfg");
  EXPECT_THROW(writeDefaultSettingsFile((dir_ / "pendrel.cfg").string(), momentAt(2025, 3, 14, 9, 5, 7)),
               FileError);
  // The old entry is still there and no backup was started: the reset gives up before it changes
  // anything.
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"pendrel.cfg"});
}

TEST(SettingsFolders, FollowXdgVariablesThenHomeThenTheExecutable) {
  struct Case {
    const char *name;
    FolderEnvironment env;
    const char *global, *local;
  };
  // The environment lists the home folder, the XDG configuration and data folders and the
  // executable's path. The global and the local folder are chosen independently: with only the
  // configuration folder set and no home, the global one is "/cfg/pendrel.bin/" and the local one
  // is the executable's own folder, without a subfolder. The result ends in one slash whether or
  // not the variable did.
  const Case cases[] = {
      {"home only",
       {"/home/u", "", "", "/opt/p/pendrel"},
       "/home/u/.config/pendrel/",
       "/home/u/.local/share/pendrel/"},
      {"both XDG set", {"/home/u", "/cfg", "/data/", "/opt/p/pendrel"}, "/cfg/pendrel/", "/data/pendrel/"},
      {"relative XDG ignored",
       {"/home/u/", "cfg", "./data", "/opt/p/pendrel"},
       "/home/u/.config/pendrel/",
       "/home/u/.local/share/pendrel/"},
      {"no home, no XDG", {"", "", "", "/opt/p/pendrel"}, "/opt/p/", "/opt/p/"},
      {"no home, XDG config only",
       {"", "/cfg", "", "/opt/p/Pendrel.bin.exe"},
       "/cfg/pendrel.bin/",
       "/opt/p/"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(settingsDirectory(true, c.env), c.global) << c.name;
    EXPECT_EQ(settingsDirectory(false, c.env), c.local) << c.name;
    const std::string app = applicationName(c.env.executablePath);
    EXPECT_EQ(settingsFilePath(true, c.env), c.global + app + ".cfg") << c.name;
  }
}

// The name in any letter case gives the same file, as the reset's file name is "pendrel.cfg".
TEST(SettingsFolders, ApplicationNameDropsFolderAndLastExtensionInLowerCase) {
  // Only a dot after the last slash counts, so "/a.b/" does no harm, and of two extensions just
  // the last is dropped.
  const std::pair<const char *, const char *> cases[] = {{"/usr/bin/pendrel", "pendrel"},
                                                         {"/a.b/pendrel.exe", "pendrel"},
                                                         {"pendrel.bin.exe", "pendrel.bin"},
                                                         {"/x/Pendrel", "pendrel"},
                                                         {"/x/PENDREL.EXE", "pendrel"}};
  for (const auto &[path, expected] : cases)
    EXPECT_EQ(applicationName(path), expected) << path;
}

TEST(SettingsFolders, CurrentEnvironmentNamesThisExecutable) {
  const FolderEnvironment env = currentFolderEnvironment();
  // The expected name is that of the test executable as it is built, so renaming that target means
  // changing this line.
  EXPECT_EQ(applicationName(env.executablePath), "unit_tests");
  EXPECT_TRUE(fs::path(env.executablePath).is_absolute());
  // getenv gives a null pointer for an unset variable, which the environment must hold as an empty
  // string.
  const char *home = std::getenv("HOME");
  EXPECT_EQ(env.home, home ? home : "");
}

// A font size or place the window cannot show is shown at the nearest one it can and written back
// as stored; decided without a window.
TEST(SettingsShownValues, SizesAndPlacesBeyondTheWindowSystem) {
  struct SizeCase {
    int32_t stored;
    int point, pixel;
    bool keep;
  };
  // A positive size is in points, up to 1500, and a negative one in pixels without its sign, up to
  // 2000. keepStored is set where the size shown differs from the stored one, and also for 0,
  // which gives no size at all. INT32_MIN has no positive counterpart in 32 bits, so its sign
  // cannot simply be dropped.
  const SizeCase sizes[] = {{16, 16, 0, false},         {1500, 1500, 0, false}, {1501, 1500, 0, true},
                            {INT32_MAX, 1500, 0, true}, {-20, 0, 20, false},    {-2001, 0, 2000, true},
                            {INT32_MIN, 0, 2000, true}, {0, 0, 0, true}};
  for (const SizeCase &c : sizes) {
    const ShownFontSize shown = shownFontSize(c.stored);
    EXPECT_EQ(shown.pointSize, c.point) << c.stored;
    EXPECT_EQ(shown.pixelSize, c.pixel) << c.stored;
    EXPECT_EQ(shown.keepStored, c.keep) << c.stored;
  }
  // Places are limited to the signed 16-bit range, so 40000 becomes 32767, while a negative place
  // within it stays as it is.
  EXPECT_EQ(shownPosition(40000), 32767);
  EXPECT_EQ(shownPosition(INT32_MIN), -32768);
  EXPECT_EQ(shownPosition(-40), -40);
}
