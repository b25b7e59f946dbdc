#include "audio/platform/SoundPlayer.h"

#include "SoundFixture.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
             << "frame " << k << " (pass " << k / sound.size() << ") is " << played[k].first << ","
             << played[k].second << ", the sound has " << sound[k % sound.size()].first << ","
             << sound[k % sound.size()].second;
  }
  return testing::AssertionSuccess();
}

constexpr int ShortSound = 1103;  // 50 ms at 22,050 Hz

// The first frame of the second sound of ASecondSoundReplacesTheFirst (whose frames are all above
// the first's); frames.size() if none.
std::size_t firstOfSecond(const std::vector<Frame> &frames) {
  return static_cast<std::size_t>(
      std::find_if(frames.begin(), frames.end(), [](Frame f) { return f.first >= 20000; }) - frames.begin());
}

// Where `part` begins in `frames`; frames.size() if nowhere.
std::size_t find(const std::vector<Frame> &frames, Frame part) {
  return static_cast<std::size_t>(std::find(frames.begin(), frames.end(), part) - frames.begin());
}

// The player's signals, counted, with an event loop to deliver them.
struct Signals {
  int failed = 0;
  int resumed = 0;
  QString reason;
  Signals(SoundPlayer &player, QObject &context) {
    QObject::connect(&player, &SoundPlayer::failed, &context, [this](const QString &why) {
      ++failed;
      reason = why;
    });
    QObject::connect(&player, &SoundPlayer::resumed, &context, [this] { ++resumed; });
  }
  // Runs the event loop until `condition` holds; false after 20 s.
  template <typename Condition>
  static bool until(const Condition &condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
      if (waited.elapsed() > 20000)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
};

// An application object for the player's signals and its time limit, for one test.
struct EventLoop {
  int argc = 1;
  char name[12] = "sound_tests";
  char *argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  // What earlier tests of the same process told without an event loop is not this test's.
  EventLoop() { QCoreApplication::processEvents(); }
};

}  // namespace

class SoundPlayerTest : public SoundTest {
protected:
  SoundPlayer &player = player_;
};

TEST_F(SoundPlayerTest, PlaysAFileOverAndOverWithoutAGap) {
  const auto sound = rampFrames(ShortSound, 100);
  ASSERT_EQ(player.playFile(writeFile("short.wav", wavImage(sound))), PlayResult::Playing)
      << player.lastError();
  EXPECT_TRUE(player.isPlaying());
  ASSERT_TRUE(waitForSound(3 * ShortSound));
  player.stop();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(silentFromNowOn());
  const auto played = soundedPart(this->played());
  EXPECT_GE(played.size(), 3u * ShortSound);
  EXPECT_TRUE(loopsFromTheStart(played, sound));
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
  ASSERT_TRUE(silentFromNowOn());
  const auto played = soundedPart(this->played());
  EXPECT_GE(played.size(), 2u * ShortSound);
  EXPECT_TRUE(loopsFromTheStart(played, sound));
}

TEST_F(SoundPlayerTest, ASecondSoundReplacesTheFirst) {
  const auto first = rampFrames(ShortSound, 100);
  const auto second = rampFrames(ShortSound, 20000);
  const std::string firstImage = wavImage(first), secondImage = wavImage(second);
  ASSERT_EQ(player.playImage(bytesOf(firstImage)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  ASSERT_EQ(player.playImage(bytesOf(secondImage)), PlayResult::Playing);
  ASSERT_TRUE(waitUntil([&] {
    const auto heard = soundedPart(played());
    return heard.size() - std::min(heard.size(), firstOfSecond(heard)) >= 2u * ShortSound;
  }));
  player.stop();
  ASSERT_TRUE(silentFromNowOn());
  // The first sound, then (after a moment of silence at most) the second, alone and unmixed.
  const auto heard = soundedPart(played());
  const std::size_t switched = firstOfSecond(heard);
  const auto before = soundedPart({heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(switched)});
  EXPECT_GE(before.size(), std::size_t{ShortSound});
  EXPECT_TRUE(loopsFromTheStart(before, first));
  EXPECT_TRUE(
      loopsFromTheStart({heard.begin() + static_cast<std::ptrdiff_t>(switched), heard.end()}, second));
}

TEST_F(SoundPlayerTest, StopSilencesAndLeavesNoThreadOrConnection) {
  // A thread started and ended first, so that a helper thread a sanitizer starts with the first
  // thread of the process is there already and counted as silent.
  std::thread([] {}).join();
  const std::size_t threadsWhenSilent = threadCount();
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  EXPECT_GT(threadCount(), threadsWhenSilent);  // the player's thread, while it plays
  EXPECT_NE(server().pactl("list short sink-inputs"), "");
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  ASSERT_TRUE(settled());
  // The player's thread has returned; the system lists it until it has ended.
  EXPECT_TRUE(waitUntil([&] { return threadCount() == threadsWhenSilent; })) << threadCount();
  EXPECT_EQ(server().pactl("list short sink-inputs"), "") << "the stream is still on the server";
  EXPECT_TRUE(silentFromNowOn());
  player.stop();  // stopping again, with nothing playing, does nothing
  EXPECT_FALSE(player.isPlaying());
}

// The desktop shows the stream as the program's alarm: its name and icon, the sound's name, and
// the role by which a desktop routes and ducks sounds.
TEST_F(SoundPlayerTest, TheStreamIsNamedAsTheProgramsAlarm) {
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image), "Alarm03"), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  const std::string stream = server().pactl("list sink-inputs");
  for (const char *property :
       {"media.role = \"alarm\"", "media.name = \"Alarm03\"", "application.name = \"Pendrel\"",
        "application.id = \"com.corvamet.Pendrel\"", "application.icon_name = \"com.corvamet.Pendrel\""})
    EXPECT_NE(stream.find(property), std::string::npos) << property << " in\n" << stream;
}

// The server's default output changes while the sound plays (headphones plugged in, a choice in the
// sound settings): the sound goes there.
TEST_F(SoundPlayerTest, FollowsTheServersDefaultOutput) {
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  const std::string module =
      server().pactl("load-module module-null-sink sink_name=other rate=22050 channels=2 format=s16le");
  ASSERT_EQ(module.rfind("pactl failed", 0), std::string::npos) << module;
  SoundRecorder other(server(), dir_ / "other.raw", "other");
  ASSERT_TRUE(other.waitUntilRecording());
  ASSERT_EQ(server().pactl("set-default-sink other"), "");
  EXPECT_TRUE(waitUntil([&] { return soundedPart(framesOf(other.contents())).size() >= 2u * ShortSound; }))
      << server().pactl("list short sink-inputs");
  // The first output has nothing left to play. (Its monitor cannot tell: the server moves a
  // recording of the default output's monitor along with the default.)
  const std::string sinks = server().pactl("list short sinks");
  EXPECT_EQ(sinks.find("null\tmodule-null-sink.c\ts16le 2ch 22050Hz\tRUNNING"), std::string::npos) << sinks;
  EXPECT_NE(sinks.find("other\tmodule-null-sink.c\ts16le 2ch 22050Hz\tRUNNING"), std::string::npos) << sinks;
  // The server as the next test expects it, where the tests share one process.
  player.stop();
  ASSERT_TRUE(settled());
  server().pactl("set-default-sink null");
  server().pactl("unload-module " + module);
}

TEST_F(SoundPlayerTest, LeavesSigtermAndSigintToTheProgram) {
  // The test starts from the default dispositions, whatever it inherited (nohup or a background
  // job ignore SIGINT), after checking that no handler is there already from an earlier sound.
  struct sigaction inherited[2]{};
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
  ASSERT_TRUE(waitForSound(ShortSound));
  for (int i = 0; i < 2; ++i) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(watchedSignals[i], nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << watchedSignals[i];
    sigaction(watchedSignals[i], &inherited[i], nullptr);
  }
}

TEST_F(SoundPlayerTest, WithoutAServerOrDeviceStaysSilentAndSaysWhy) {
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  {
    NoSoundOutput nowhere(dir_);
    // The output is opened on the player's thread: the call returns at once, the failure comes after.
    EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NE(player.lastError().find("no sound server"), std::string::npos) << player.lastError();
    EXPECT_NE(player.lastError().find("ALSA"), std::string::npos) << player.lastError();
    // A broken sound is still told apart from a mute machine, at once.
    EXPECT_EQ(player.playImage(bytesOf(image.substr(0, 30))), PlayResult::Unplayable);
    player.stop();
    ASSERT_TRUE(settled());
  }
  EXPECT_TRUE(soundedPart(played()).empty());
  EXPECT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing) << player.lastError();
  EXPECT_TRUE(waitForSound(ShortSound));
}

// Where no sound server answers, ALSA plays the sound. Here ALSA's own default device is the pulse
// plugin into the test's server, named in ALSA's configuration, while the player finds no server.
TEST_F(SoundPlayerTest, PlaysThroughAlsaWhereNoServerAnswers) {
  const auto sound = rampFrames(ShortSound, 3000);
  const std::string image = wavImage(sound);
  const auto config = dir_ / "asound.conf";
  std::ofstream(config) << "pcm.!default { type pulse server \"" << server().address() << "\" }\n";
  {
    NoSoundOutput noServer(dir_);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
    ASSERT_TRUE(waitForSound(4 * ShortSound)) << player.lastError();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NE(server().pactl("list sink-inputs").find("ALSA plug-in"), std::string::npos)
        << server().pactl("list sink-inputs");
    player.stop();
    ASSERT_TRUE(settled());
  }
  ASSERT_TRUE(silentFromNowOn());
  const auto played = soundedPart(this->played());
  EXPECT_GE(played.size(), 4u * ShortSound);
  EXPECT_TRUE(loopsFromTheStart(played, sound));
}

// The server goes away while the sound plays (killed, restarted by the desktop): the player says
// so at once, tries again every second, and the sound comes back by itself with the server.
TEST_F(SoundPlayerTest, ASoundServerThatComesBackBringsTheSoundBack) {
  EventLoop loop;
  Signals told(player, loop.app);
  const auto sound = rampFrames(ShortSound, 500);
  const std::string image = wavImage(sound);
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  recorder_.reset();
  server().stop();
  ASSERT_TRUE(Signals::until([&] { return told.failed == 1; }));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NE(told.reason.indexOf(QStringLiteral("went away")), -1) << told.reason.toStdString();

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a try or two with no server
  ASSERT_TRUE(server().start()) << server().log();
  recorder_ = std::make_unique<SoundRecorder>(server(), dir_ / "after.raw");
  ASSERT_TRUE(recorder_->waitUntilRecording());
  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(Signals::until([&] { return told.resumed == 1; }));
  EXPECT_LT(back.elapsed(), 3000) << "ms until the sound was back";
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(told.failed, 1) << "the failure was told more than once";
  ASSERT_TRUE(waitForSound(2 * ShortSound));
  player.stop();
  ASSERT_TRUE(silentFromNowOn());
  // The sound goes on from where the server lost it, looped as before.
  const auto heard = soundedPart(played());
  const std::size_t from = find(sound, heard.front());
  ASSERT_LT(from, sound.size()) << "what came back is not the sound";
  std::vector<Frame> rotated(sound.begin() + static_cast<std::ptrdiff_t>(from), sound.end());
  rotated.insert(rotated.end(), sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(from));
  EXPECT_TRUE(loops(heard, rotated));
}

// A server that hangs (stopped) when the sound starts: after the time limit the player says the
// device did not answer; when the server goes on, the sound starts and the player says so.
TEST_F(SoundPlayerTest, AServerThatAnswersLateIsHeardThen) {
  EventLoop loop;
  Signals told(player, loop.app);
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  server().pause();
  QElapsedTimer waited;
  waited.start();
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  EXPECT_LT(waited.elapsed(), 1000) << "ms for the call";
  ASSERT_TRUE(Signals::until([&] { return told.failed == 1; }));
  // Qt's coarse timers, which a wait of seconds gets, may fire up to 5 % early.
  EXPECT_GE(waited.elapsed(), SoundPlayer::StartLimit.count() * 95 / 100 - 20);
  EXPECT_EQ(told.reason, QStringLiteral("the sound device did not answer"));
  EXPECT_FALSE(player.isPlaying());
  server().resume();
  ASSERT_TRUE(Signals::until([&] { return told.resumed == 1; }));
  EXPECT_TRUE(player.isPlaying());
  EXPECT_TRUE(waitForSound(2 * ShortSound));
}

struct BrokenImageCase {
  const char *what;
  std::string bytes;
  friend void PrintTo(const BrokenImageCase &c, std::ostream *os) { *os << c.what; }
};

class SoundPlayerBrokenImageTest : public SoundTest, public testing::WithParamInterface<BrokenImageCase> {};

TEST_P(SoundPlayerBrokenImageTest, IsUnplayableAndEndsTheSoundBefore) {
  SoundPlayer &player = player_;
  const std::string good = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(good)), PlayResult::Playing);

  const std::string &broken = GetParam().bytes;
  EXPECT_EQ(player.playImage(bytesOf(broken)), PlayResult::Unplayable);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.lastError().empty());
  ASSERT_TRUE(settled());
  EXPECT_TRUE(silentFromNowOn());
}

INSTANTIATE_TEST_SUITE_P(
    Images, SoundPlayerBrokenImageTest,
    testing::Values(
        BrokenImageCase{"Empty", ""},
        BrokenImageCase{"Text", "RIFF? No, just a line of text that is long enough to be read.\n"},
        BrokenImageCase{"Png",
                        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29)},
        BrokenImageCase{"CutInTheHeader", wavImage(rampFrames(ShortSound, 100)).substr(0, 30)},
        BrokenImageCase{"NoDataChunk", wavImage({}).substr(0, 36)},
        BrokenImageCase{"NoFrames", wavImage({})}),
    [](const auto &test) { return std::string(test.param.what); });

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
// a stop ends the player's thread and its connection at once too, so the program's end never
// waits for a server.
TEST_F(SoundPlayerTest, AHungSoundServerHoldsNothingUp) {
  const std::string socket = (dir_ / "silent").string();
  SilentSoundServer silent(socket);
  setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  QElapsedTimer calls;
  calls.start();
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(silent.waitForClient());
  // The player's thread is now waiting for the server.
  EXPECT_FALSE(player.waitUntilDone(std::chrono::milliseconds(300)));
  calls.restart();
  player.stop();
  player.playImage(bytesOf(image));
  player.stop();
  EXPECT_LT(calls.elapsed(), 1000) << "ms for the calls";
  EXPECT_TRUE(player.waitUntilDone(std::chrono::seconds(2))) << "the player's thread waits for the server";
  EXPECT_FALSE(player.isPlaying());
}

// A WAV file is decoded from the disk as it plays: a 1 GB one (sparse on the disk) plays with little
// memory (read whole, it would take the whole gigabyte).
TEST_F(SoundPlayerTest, AHugeFileIsStreamedNotReadWhole) {
  // The sound libraries are loaded and have played once, so what follows counts the file alone.
  const std::string image = wavImage(rampFrames(ShortSound, 100));
  ASSERT_EQ(player.playImage(bytesOf(image)), PlayResult::Playing);
  ASSERT_TRUE(waitForSound(ShortSound));
  player.stop();
  ASSERT_TRUE(settled());

  constexpr std::uint32_t DataBytes = 1u << 30;
  std::string header = wavImage(rampFrames(1, 0)).substr(0, 44);
  header.replace(4, 4,
                 std::string{char((DataBytes + 36) & 0xff), char(((DataBytes + 36) >> 8) & 0xff),
                             char(((DataBytes + 36) >> 16) & 0xff), char((DataBytes + 36) >> 24)});
  header.replace(40, 4, std::string{0, 0, 0, char(DataBytes >> 24)});
  const auto path = writeFile("huge.wav", header);
  std::filesystem::resize_file(path, 44 + std::uintmax_t{DataBytes});

  const long residentBefore = residentKilobytes();
  ASSERT_EQ(player.playFile(path), PlayResult::Playing) << player.lastError();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(player.isPlaying()) << player.lastError();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the first request or two
  EXPECT_TRUE(player.isPlaying()) << player.lastError();
  EXPECT_LT(residentKilobytes() - residentBefore, 20 * 1024) << "kB more while playing";
  player.stop();
  ASSERT_TRUE(settled());
}
