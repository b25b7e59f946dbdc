#include "platform/SoundPlayer.h"

#include "SoundFixture.h"

#include <atomic>
#include <csignal>
#include <memory>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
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
  ASSERT_TRUE(waitForSound(3 * ShortSound));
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
  ASSERT_TRUE(waitForSound(2 * ShortSound));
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
  ASSERT_TRUE(waitForSound(ShortSound));
  ASSERT_EQ(player.playImage(bytesOf(secondImage)), PlayResult::Playing);
  ASSERT_TRUE(settled());  // the device opened again for the second sound
  ASSERT_TRUE(waitForSound(2 * ShortSound));
  player.stop();
  ASSERT_TRUE(settled());
  // Only the second sound, alone and unmixed, since it started.
  const auto played = withoutLeadingSilence(this->played());
  EXPECT_GE(played.size(), 2u * ShortSound);
  EXPECT_TRUE(loops(played, second));
}

TEST_F(SoundPlayerTest, StopSilencesAndLeavesNoAudioThread) {
  // A thread started and ended first, so that a helper thread a sanitizer starts with the first
  // thread of the process is there already and counted as silent.
  std::thread([] {}).join();
  const std::size_t threadsWhenSilent = threadCount();
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  EXPECT_GT(threadCount(), threadsWhenSilent);  // the device's thread, while it plays
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  ASSERT_TRUE(settled());
  // The player's thread has returned; the system lists it until it has ended.
  for (int i = 0; i < 500 && threadCount() > threadsWhenSilent; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
  const int watchedSignals[2] = {SIGTERM, SIGINT};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(sigaction(watchedSignals[i], nullptr, &inherited[i]), 0);
    EXPECT_TRUE(inherited[i].sa_handler == SIG_DFL || inherited[i].sa_handler == SIG_IGN)
        << "signal " << watchedSignals[i] << " has a handler before the sound plays";
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ASSERT_EQ(sigaction(watchedSignals[i], &defaults, nullptr), 0);
  }
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  for (int i = 0; i < 2; ++i) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(watchedSignals[i], nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << watchedSignals[i];
    sigaction(watchedSignals[i], &inherited[i], nullptr);
  }
}

TEST_F(SoundPlayerTest, WithoutAWorkingDeviceStaysSilentAndRecovers) {
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The device is opened on the player's thread: the call returns at once, the failure comes after.
  EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.lastError().empty());
  // A broken sound is still told apart from a mute machine, at once.
  EXPECT_EQ(player.playImage(bytesOf(image.substr(0, 30))), PlayResult::Unplayable);
  player.stop();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(std::filesystem::exists(output_));

  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing) << player.lastError();
  EXPECT_TRUE(waitForSound(ShortSound));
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
  ASSERT_TRUE(settled());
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

namespace {

// A sound server that takes every connection and never answers, as a hung PulseAudio does.
class SilentSoundServer {
public:
  explicit SilentSoundServer(const std::string &path) : accepted_(std::make_shared<std::atomic<int>>(0)) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
      throw std::runtime_error("cannot listen on " + path);
    std::thread([fd, accepted = accepted_] {
      while (::accept(fd, nullptr, nullptr) >= 0)
        ++*accepted;
    }).detach();
  }
  // Waits until a client has connected; false after five seconds.
  bool waitForClient() const {
    for (int i = 0; i < 500 && *accepted_ == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return *accepted_ > 0;
  }

private:
  std::shared_ptr<std::atomic<int>> accepted_;
};

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

}  // namespace

// Playing, switching and stopping return at once even when the sound server never answers, and
// the program's end does not wait for it either. Run in a child process, which keeps the hung
// thread to itself.
TEST_F(SoundPlayerTest, AHungSoundServerHoldsNothingUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string socket = "/tmp/pendrel-silent-" + std::to_string(getpid());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        SilentSoundServer server(socket);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        const std::string image = wavImage(rampFrames(ShortSound, 100));
        SoundPlayer &sounds = SoundPlayer::instance();
        const bool taken = sounds.playImage(bytesOf(image)) == PlayResult::Playing;
        // The player's thread is now waiting for the server.
        const bool connected = server.waitForClient();
        sounds.stop();
        sounds.playImage(bytesOf(image));
        sounds.stop();
        // The calls have returned, and the player's thread is still waiting: they did not wait
        // for it (however slow the machine, which no time limit here could tell).
        const bool hung = !sounds.waitUntilDone(std::chrono::milliseconds(300));
        std::fprintf(stderr, "taken %d, connected %d, hung %d\n", taken, connected, hung);
        std::exit(taken && connected && hung ? 0 : 1);
      },
      testing::ExitedWithCode(0), "taken 1, connected 1, hung 1");
  ::unlink(socket.c_str());
  // A hung server holds a connection for half a minute or more; the child's own start and end take
  // a second or two even on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15))
      << "the child's end waited for the sound server";
}

namespace {

// The child of the test below: plays into a device that answers only when the FIFO is read, reads
// it once the player has given up, and says what happened.
[[noreturn]] void playIntoALateDevice(const std::string &fifo) {
  int argc = 1;
  char name[] = "sound_tests";
  char *argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
  SoundPlayer &sounds = SoundPlayer::instance();
  int failures = 0;
  QObject::connect(&sounds, &SoundPlayer::failed, &app, [&failures] { ++failures; });
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  const bool taken = sounds.playImage(bytesOf(image)) == PlayResult::Playing;
  QElapsedTimer waited;
  waited.start();
  while (failures == 0 && waited.elapsed() < 20000)
    app.processEvents(QEventLoop::WaitForMoreEvents, 100);
  const bool playingAfterTheLimit = sounds.isPlaying();
  // Now the device opens; whatever it writes is read until it is closed (or for 5 s).
  const int fd = ::open(fifo.c_str(), O_RDONLY);
  std::string written;
  char buffer[4096];
  waited.restart();
  while (fd >= 0 && waited.elapsed() < 5000) {
    pollfd ready = {};
    ready.fd = fd;
    ready.events = POLLIN;
    if (::poll(&ready, 1, 100) <= 0)
      continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    written.append(buffer, static_cast<std::size_t>(n));
  }
  sounds.waitUntilDone(std::chrono::seconds(5));
  app.processEvents();
  const std::size_t sounded = withoutLeadingSilence(framesOf(written)).size();
  std::fprintf(stderr, "taken %d, failed %d, playing %d, sounded %zu\n", taken, failures,
               playingAfterTheLimit, sounded);
  std::exit(0);
}

}  // namespace

// A device that answers only after the player has given up on it (and said so) plays nothing: the
// sound was withdrawn when it counted as not played. SDL's disk driver writing into a FIFO is such
// a device: its opening waits until someone reads the FIFO. Run in a child process, with an event
// loop for the player's time limit.
TEST_F(SoundPlayerTest, ADeviceThatAnswersTooLatePlaysNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string fifo = (dir_ / "late-device").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(playIntoALateDevice(fifo), testing::ExitedWithCode(0),
              "taken 1, failed 1, playing 0, sounded 0\n");
}

// A WAV file is streamed while it plays: a 1 GB one (sparse on the disk) plays with little memory
// (read whole, it would take the whole gigabyte).
TEST_F(SoundPlayerTest, AHugeFileIsStreamedNotReadWhole) {
  // The sound library is loaded and has played once, so what follows counts the file alone.
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  player.stop();
  ASSERT_TRUE(settled());

  constexpr std::uint32_t DataBytes = 1u << 30;
  std::string header = wavImage(rampFrames(1, 0)).substr(0, 44);
  header.replace(4, 4, std::string{char((DataBytes + 36) & 0xff), char(((DataBytes + 36) >> 8) & 0xff),
                                   char(((DataBytes + 36) >> 16) & 0xff), char((DataBytes + 36) >> 24)});
  header.replace(40, 4, std::string{0, 0, 0, char(DataBytes >> 24)});
  const auto path = writeFile("huge.wav", header);
  std::filesystem::resize_file(path, 44 + std::uintmax_t{DataBytes});

  const long residentBefore = residentKilobytes();
  ASSERT_EQ(player.playFile(path), PlayResult::Playing) << player.lastError();
  ASSERT_TRUE(waitForPlayed(4u << 20)) << "4 MB of sound written: " << playedBytes();
  EXPECT_TRUE(player.isPlaying()) << player.lastError();
  EXPECT_LT(residentKilobytes() - residentBefore, 20 * 1024) << "kB more while playing";
  player.stop();
  ASSERT_TRUE(settled());
}
