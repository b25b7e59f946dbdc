#include "platform/SoundPlayer.h"

#include "SoundFixture.h"

#include <csignal>
#include <filesystem>

using namespace pendrel;
using namespace pendrel::test;

namespace {

std::span<const std::byte> bytesOf(const std::string &s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}

std::size_t threadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

// True when `played` is `sound` from its start, over and over, with nothing else in between.
testing::AssertionResult loops(const std::vector<Frame> &played, const std::vector<Frame> &sound) {
  for (std::size_t k = 0; k < played.size(); ++k) {
    if (played[k] != sound[k % sound.size()])
      return testing::AssertionFailure()
             << "frame " << k << " (pass " << k / sound.size() << ") is " << played[k].first
             << "," << played[k].second << ", the sound has " << sound[k % sound.size()].first
             << "," << sound[k % sound.size()].second;
  }
  return testing::AssertionSuccess();
}

constexpr int ShortSound = 1103;  // 50 ms at 22,050 Hz

}  // namespace

class SoundPlayerTest : public SoundTest {
protected:
  SoundPlayer &player = SoundPlayer::instance();
};

TEST_F(SoundPlayerTest, PlaysAFileOverAndOverWithoutAGap) {
  const auto sound = rampFrames(ShortSound, 100);
  ASSERT_EQ(player.playFile(writeFile("short.wav", wavImage(sound))), PlayResult::Playing)
      << player.lastError();
  EXPECT_TRUE(player.isPlaying());
  ASSERT_TRUE(waitForPlayed(5 * ShortSound * 4));
  player.stop();
  const auto played = withoutLeadingSilence(this->played());
  EXPECT_GE(played.size(), 3u * ShortSound);
  EXPECT_TRUE(loops(played, sound));
}

TEST_F(SoundPlayerTest, PlaysItsOwnCopyOfAnImageInMemory) {
  const auto sound = rampFrames(ShortSound, 7000);
  {
    std::string image = wavImage(sound);
    ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing) << player.lastError();
    image.assign(image.size(), '\0');  // the caller's buffer may change or go at once
  }
  ASSERT_TRUE(waitForPlayed(3 * ShortSound * 4));
  player.stop();
  const auto played = withoutLeadingSilence(this->played());
  EXPECT_GE(played.size(), 2u * ShortSound);
  EXPECT_TRUE(loops(played, sound));
}

TEST_F(SoundPlayerTest, ASecondSoundReplacesTheFirst) {
  const auto first = rampFrames(ShortSound, 100);
  const auto second = rampFrames(ShortSound, 20000);
  const std::string firstImage = wavImage(first), secondImage = wavImage(second);
  ASSERT_EQ(player.playImage(bytesOf(firstImage)), PlayResult::Playing);
  ASSERT_TRUE(waitForPlayed(2 * ShortSound * 4));
  ASSERT_EQ(player.playImage(bytesOf(secondImage)), PlayResult::Playing);
  ASSERT_TRUE(waitForPlayed(3 * ShortSound * 4));
  player.stop();
  // Only the second sound, alone and unmixed, since it started.
  const auto played = withoutLeadingSilence(this->played());
  EXPECT_GE(played.size(), 2u * ShortSound);
  EXPECT_TRUE(loops(played, second));
}

TEST_F(SoundPlayerTest, StopSilencesAndLeavesNoAudioThread) {
  const std::size_t threadsWhenSilent = threadCount();
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForPlayed(2 * ShortSound * 4));
  EXPECT_GT(threadCount(), threadsWhenSilent);  // the device's thread, while it plays
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(threadCount(), threadsWhenSilent);
  const auto writtenAtStop = playedBytes();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // several device buffers
  EXPECT_EQ(playedBytes(), writtenAtStop);
  player.stop();  // stopping again, with nothing playing, does nothing
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(SoundPlayerTest, LeavesSigtermAndSigintToTheProgram) {
  // The test starts from the default dispositions, whatever it inherited (nohup or a background
  // job ignore SIGINT), after checking that no handler is there already from an earlier sound.
  struct sigaction inherited[2] {};
  const int signals[2] = {SIGTERM, SIGINT};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(sigaction(signals[i], nullptr, &inherited[i]), 0);
    EXPECT_TRUE(inherited[i].sa_handler == SIG_DFL || inherited[i].sa_handler == SIG_IGN)
        << "signal " << signals[i] << " has a handler before the sound plays";
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ASSERT_EQ(sigaction(signals[i], &defaults, nullptr), 0);
  }
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  for (int i = 0; i < 2; ++i) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(signals[i], nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signals[i];
    sigaction(signals[i], &inherited[i], nullptr);
  }
}

TEST_F(SoundPlayerTest, WithoutAWorkingDeviceStaysSilentAndRecovers) {
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::NoDevice);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.lastError().empty());
  // A broken sound is still told apart from a mute machine.
  EXPECT_EQ(player.playImage(bytesOf(image.substr(0, 30))), PlayResult::Unplayable);
  player.stop();
  EXPECT_FALSE(std::filesystem::exists(output_));

  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing) << player.lastError();
  EXPECT_TRUE(waitForPlayed(ShortSound * 4));
}

struct BrokenImageCase {
  const char *what;
  std::string bytes;
  friend void PrintTo(const BrokenImageCase &c, std::ostream *os) { *os << c.what; }
};

class SoundPlayerBrokenImageTest : public SoundTest,
                                   public testing::WithParamInterface<BrokenImageCase> {};

TEST_P(SoundPlayerBrokenImageTest, IsUnplayableAndEndsTheSoundBefore) {
  SoundPlayer &player = SoundPlayer::instance();
  const std::string good = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(good)), PlayResult::Playing);

  const std::string &broken = GetParam().bytes;
  EXPECT_EQ(player.playImage(bytesOf(broken)), PlayResult::Unplayable);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.lastError().empty());
  const auto writtenAfter = playedBytes();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // over two device buffers
  EXPECT_EQ(playedBytes(), writtenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Images, SoundPlayerBrokenImageTest,
    testing::Values(
        BrokenImageCase{"Empty", ""},
        BrokenImageCase{"Text", "RIFF? No, just a line of text that is long enough to be read.\n"},
        BrokenImageCase{"Png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29)},
        BrokenImageCase{"CutInTheHeader", wavImage(rampFrames(ShortSound, 100)).substr(0, 30)},
        BrokenImageCase{"NoDataChunk", wavImage({}).substr(0, 36)},
        BrokenImageCase{"NoFrames", wavImage({})}),
    [](const auto &info) { return std::string(info.param.what); });
