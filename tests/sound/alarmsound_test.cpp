/*
 * Tests the alarm's sound from the reference in a setting to the samples that come out. A
 * reference is a built-in name or "FILE:" and a path; the tests play it through alarmSound_, wait
 * until enough has been heard, stop, and compare the recorded frames with those expected. play()
 * reports a refused reference by returning false, while playOrFallback() puts Alarm01 in its place
 * and gives the reason. Part of the work happens on the player's thread, so a test calls settled()
 * or waitForSound() before it judges what that thread did.
 */
#include "audio/alarm/AlarmSound.h"

#include "audio/platform/SoundPlayer.h"
#include "core/alarm/BuiltInSounds.h"

#include "SoundFixture.h"

using namespace pendrel;
using namespace pendrel::test;

namespace {

// The frames of a built-in sound's data chunk (which starts at byte 44 of every image).
std::vector<Frame> builtInFrames(std::string_view name) {
  // The result is dereferenced at once, so the name has to be one that exists, as alarm01, alarm02
  // and alarm03 do.
  const auto image = findBuiltInSound(name)->image;
  // The chunk's size is little-endian, lowest byte first: 3C 11 00 00 is 0x113C, 4412 bytes or
  // 1103 stereo frames. The bytes are widened to size_t before the shifts, so the top one cannot
  // run into an int's sign bit.
  const auto dataBytes =
      std::to_integer<std::size_t>(image[40]) | std::to_integer<std::size_t>(image[41]) << 8 |
      std::to_integer<std::size_t>(image[42]) << 16 | std::to_integer<std::size_t>(image[43]) << 24;
  return framesOf(std::string(reinterpret_cast<const char *>(image.data()) + 44, dataBytes));
}

constexpr int ShortSound = 1103;  // 50 ms at 22,050 Hz

}  // namespace

class AlarmSoundTest : public SoundTest {
protected:
  // What was played since the sound started, its leading silence left out; stops the sound.
  // The next sound's recording starts after it.
  std::vector<Frame> stopAndTakePlayed() {
    // The order matters: the sound has to be over before the recording is read, and the mark moves
    // only after the read. Marking earlier would lose these frames, and leaving the mark out would
    // hand them to the next sound's check.
    alarmSound_.stop();
    EXPECT_TRUE(settled());
    EXPECT_TRUE(silentFromNowOn());
    auto heard = soundedPart(playedSinceMark());
    markRecording();
    return heard;
  }

  // The first `count` frames of a built-in sound after its own leading silence, and as many as
  // a recording may miss at its start.
  static std::vector<Frame> opening(std::string_view name, std::size_t count) {
    auto frames = withoutLeadingSilence(builtInFrames(name));
    // The margin is for a recording that starts late. One that missed 200 frames begins at frame
    // 200, and its 1000 frames reach up to frame 1199, so 1000 expected frames would not be
    // enough.
    frames.resize(count + MonitorMissesAtMost);
    return frames;
  }
};

TEST_F(AlarmSoundTest, BuiltInNamesPlayTheirOwnSamplesInAnyLetterCase) {
  for (const char *reference : {"Alarm03", "alarm03", "ALARM03"}) {
    SCOPED_TRACE(reference);
    ASSERT_TRUE(alarmSound_.play(reference));
    ASSERT_TRUE(waitForSound(1000));
    auto played = stopAndTakePlayed();
    ASSERT_GE(played.size(), 1000u);
    EXPECT_TRUE(beginsAs(played, opening("alarm03", 1000), 1000));
  }
}

TEST_F(AlarmSoundTest, EachNameHasItsOwnSound) {
  ASSERT_TRUE(alarmSound_.play("Alarm02"));
  ASSERT_TRUE(waitForSound(1000));
  auto played = stopAndTakePlayed();
  ASSERT_GE(played.size(), 1000u);
  EXPECT_TRUE(beginsAs(played, opening("alarm02", 1000), 1000));
  // The counter-check: it fails if two names share their samples, or if the comparison accepts
  // whatever it is given.
  EXPECT_FALSE(beginsAs(played, opening("alarm03", 1000), 1000));
}

TEST_F(AlarmSoundTest, UnknownNamesGiveFalseAndSilence) {
  // Near misses: a number without a sound, a missing zero, a space too many, and no name at all.
  // Alarm01 is started anew in each round so that the refused name has a sound to end.
  for (const char *reference : {"Alarm11", "Alarm1", "Alarm 01", ""}) {
    SCOPED_TRACE(reference);
    ASSERT_TRUE(alarmSound_.play("Alarm01"));
    EXPECT_FALSE(alarmSound_.play(reference));
    EXPECT_FALSE(playing());  // what played before has ended
  }
}

TEST_F(AlarmSoundTest, FileReferenceIgnoresThePrefixCaseAndKeepsThePath) {
  const auto sound = rampFrames(ShortSound, 100);
  const auto path = writeFile("Bell.WAV", wavImage(sound));
  // Only the start is checked for each spelling. The samples are compared once, after the loop,
  // since all three name the same file.
  for (const std::string prefix : {"FILE:", "file:", "File:"}) {
    SCOPED_TRACE(prefix);
    EXPECT_TRUE(alarmSound_.play(prefix + path.string()));
    EXPECT_TRUE(playing());
  }
  ASSERT_TRUE(waitForSound(ShortSound));
  auto played = stopAndTakePlayed();
  ASSERT_GE(played.size(), std::size_t{ShortSound});
  EXPECT_TRUE(loopsFromTheStart(played, sound));
  // The path's own letters are not folded: bell.wav is another, missing file.
  EXPECT_FALSE(alarmSound_.play("FILE:" + (dir_ / "bell.wav").string()));
}

// What the test puts at the path before playing it. None and Missing both create nothing, but
// Missing still names the path in the reference.
enum class Entry { None, Missing, Folder, File };

struct BadFileCase {
  const char *what;
  Entry entry;  // None: the reference "FILE:" alone
  std::string content;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
  // raw bytes.
  friend void PrintTo(const BadFileCase &c, std::ostream *os) { *os << c.what; }
};

class AlarmSoundBadFileTest : public AlarmSoundTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(AlarmSoundBadFileTest, GivesFalseAndSilence) {
  const BadFileCase &c = GetParam();
  const auto path = dir_ / "alarm.wav";
  if (c.entry == Entry::Folder)
    std::filesystem::create_directory(path);
  if (c.entry == Entry::File)
    writeFile("alarm.wav", c.content);
  const std::string reference = c.entry == Entry::None ? "FILE:" : "FILE:" + path.string();
  // A good sound comes first, so that the silence below shows the refused file ended it, not
  // merely that nothing was started.
  ASSERT_TRUE(alarmSound_.play("Alarm01"));
  EXPECT_FALSE(alarmSound_.play(reference));
  EXPECT_FALSE(playing());
  ASSERT_TRUE(settled());
  EXPECT_TRUE(silentFromNowOn());
}

// CutHeader gives its length, 16, because the text holds zero bytes: without it the string would
// end after six. Its header announces 0x1024 more bytes, yet the file stops right after the "fmt "
// tag. The names from the lambda become part of the test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmSoundBadFileTest,
    testing::Values(BadFileCase{"NoPath", Entry::None, ""}, BadFileCase{"Missing", Entry::Missing, ""},
                    BadFileCase{"Folder", Entry::Folder, ""}, BadFileCase{"Empty", Entry::File, ""},
                    BadFileCase{"Text", Entry::File, "Wake up at seven, then tea.\n"},
                    BadFileCase{"CutHeader", Entry::File, std::string("RIFF\x24\x10\0\0WAVEfmt ", 16)}),
    [](const auto &test) { return std::string(test.param.what); });

TEST_F(AlarmSoundTest, FallbackPlaysAlarm01WhenTheSoundCannotBePlayedAndSaysWhy) {
  const auto alarm01 = opening("alarm01", 1000);
  std::filesystem::create_directory(dir_ / "folder.wav");
  const auto renamed = writeFile("song.wav", "ID3\x04\x00 not a WAV but an MP3");
  const std::pair<std::string, std::string> cases[] = {
      {"Alarm11", "no built-in sound has that name"},
      {"", "no sound is set"},
      {"FILE:" + (dir_ / "missing.wav").string(), "no such file"},
      {"FILE:" + (dir_ / "folder.wav").string(), "not a regular file"},
      {"FILE:" + renamed.string(), "not a WAV file"},
  };
  for (const auto &[reference, reason] : cases) {
    SCOPED_TRACE(reference);
    // The reasons are compared word for word, so rewording a message in the program means changing
    // it here too. Here playing is true although the sound asked for was refused: it speaks for
    // Alarm01, and a filled replaced tells the two apart.
    const AlarmSoundStart start = alarmSound_.playOrFallback(reference);
    EXPECT_TRUE(start.playing);
    EXPECT_EQ(start.replaced, reason);
    ASSERT_TRUE(waitForSound(1000));
    auto played = stopAndTakePlayed();
    EXPECT_TRUE(beginsAs(played, alarm01, 1000));
  }
}

// A file whose header passes but whose samples the decoder refuses is found out only on the
// player's thread: Alarm01 plays there instead, never silence.
class AlarmSoundUndecodableTest : public AlarmSoundTest,
                                  public testing::WithParamInterface<UndecodableCase> {};

TEST_P(AlarmSoundUndecodableTest, FallsBackToAlarm01) {
  const auto path = writeFile("odd.wav", GetParam().bytes);
  // Without a fallback the decoder refuses the samples on the player's thread: silence.
  ASSERT_TRUE(alarmSound_.play("FILE:" + path.string())) << "the header check refused it";
  // play() has returned before the decoder has seen the samples, so playing() means something only
  // once the thread is done.
  ASSERT_TRUE(settled());
  ASSERT_FALSE(playing()) << "the decoder took it: not a case for this test";
  const AlarmSoundStart start = alarmSound_.playOrFallback("FILE:" + path.string());
  EXPECT_TRUE(start.playing);
  EXPECT_EQ(start.replaced, "") << "the header passed: found out on the player's thread";
  ASSERT_TRUE(waitForSound(1000));
  EXPECT_TRUE(playing());
  auto played = stopAndTakePlayed();
  ASSERT_GE(played.size(), 1000u);
  EXPECT_TRUE(beginsAs(played, opening("alarm01", 1000), 1000));
}

// A case added to undecodableWavs() is run here without further change.
INSTANTIATE_TEST_SUITE_P(Files, AlarmSoundUndecodableTest, testing::ValuesIn(undecodableWavs()),
                         [](const auto &test) { return std::string(test.param.what); });

// Nothing is played here. A name without a sound, such as Alarm11, is still given back unchanged,
// and only an empty reference gets the general wording.
TEST_F(AlarmSoundTest, AlarmSoundNamesAFileByItsNameAndABuiltInSoundAsItIs) {
  EXPECT_EQ(alarmSoundName("FILE:/home/ann/sounds/bell.wav"), "bell.wav");
  EXPECT_EQ(alarmSoundName("Alarm11"), "Alarm11");
  EXPECT_EQ(alarmSoundName(""), "The alarm sound");
}

TEST_F(AlarmSoundTest, FallbackLeavesAPlayableSoundAlone) {
  const auto sound = rampFrames(ShortSound, 100);
  const AlarmSoundStart start =
      alarmSound_.playOrFallback("FILE:" + writeFile("own.wav", wavImage(sound)).string());
  ASSERT_TRUE(start.playing);
  EXPECT_EQ(start.replaced, "");
  ASSERT_TRUE(waitForSound(ShortSound));
  auto played = stopAndTakePlayed();
  ASSERT_GE(played.size(), std::size_t{ShortSound});
  EXPECT_TRUE(loopsFromTheStart(played, sound));
}

// The results speak for the sound and not for the device: a missing output does not turn a good
// reference into a refused one, while an unknown name or a missing file is still told apart.
TEST_F(AlarmSoundTest, OnAMuteMachineExistingSoundsStillCountAsPlayable) {
  NoSoundOutput nowhere(dir_);
  const auto good = writeFile("good.wav", wavImage(rampFrames(ShortSound, 100)));
  EXPECT_TRUE(alarmSound_.play("Alarm01"));
  EXPECT_TRUE(alarmSound_.play("FILE:" + good.string()));
  EXPECT_TRUE(alarmSound_.playOrFallback("Alarm11").playing);
  EXPECT_FALSE(alarmSound_.play("Alarm11"));
  EXPECT_FALSE(alarmSound_.play("FILE:" + (dir_ / "missing.wav").string()));
  EXPECT_FALSE(playing());
  EXPECT_TRUE(alarmSound_.stop());
}

TEST_F(AlarmSoundTest, StopWithNothingPlayingIsFine) {
  EXPECT_TRUE(alarmSound_.stop());
  EXPECT_TRUE(alarmSound_.stop());
  EXPECT_FALSE(playing());
  // The client list is searched for the program's name because pactl is itself a client while it
  // asks. The list of playback streams can be compared with nothing at all, as recordings do not
  // appear in it.
  EXPECT_EQ(server().pactl("list short clients").find("Pendrel"), std::string::npos)
      << "a connection was opened for it";
  EXPECT_EQ(server().pactl("list short sink-inputs"), "");
}
