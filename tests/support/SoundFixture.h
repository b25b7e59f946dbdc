#pragma once
// What the sound tests share: a PulseAudio server of the test's own with a recorder on its null
// sink (SoundServer.h), short WAV files made to order, and reading back what was heard.
//
// The recording runs in real time from the test's start: silence, the sound, silence again after
// a stop. The player works on a thread of its own: a test waits for it (settled()) before it looks
// at what a stop or a failure did.

#include "audio/alarm/AlarmSound.h"
#include "audio/platform/SoundPlayer.h"

#include "SoundServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pendrel::test {

using Frame = std::pair<std::int16_t, std::int16_t>;

// A 16-bit stereo PCM WAV image of these frames.
inline std::string wavImage(const std::vector<Frame> &frames, std::uint32_t rate = 22050) {
  std::string out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  const auto dataBytes = static_cast<std::uint32_t>(frames.size() * 4);
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  out += "data";
  u32(dataBytes);
  for (const Frame &f : frames) {
    u16(static_cast<std::uint16_t>(f.first));
    u16(static_cast<std::uint16_t>(f.second));
  }
  return out;
}

// `count` frames that are all different and none silent, so a stretch of output tells where in
// the sound it is and a leading silence is easy to tell from it.
// A WAV of a second's worth of bytes whose header passes every check of the player's own (a known
// format tag, channels, a rate, a data chunk) with a format the decoder refuses: `blockAlign`
// and `bits` as given, and `extension` (cbSize first) after the 16 bytes of the format.
inline std::string undecodableWav(std::uint16_t tag, std::uint16_t blockAlign, std::uint16_t bits,
                                  const std::string &extension = {}) {
  std::string fmt;
  auto put = [](std::string &out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  put(fmt, tag, 2);
  put(fmt, 2, 2);  // stereo, as the recorded output is read
  put(fmt, 22050, 4);
  put(fmt, 22050u * blockAlign, 4);
  put(fmt, blockAlign, 2);
  put(fmt, bits, 2);
  fmt += extension;
  const std::string data(22050, '\x55');
  std::string out = "RIFF";
  put(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
  out += "WAVEfmt ";
  put(out, static_cast<std::uint32_t>(fmt.size()), 4);
  out += fmt;
  out += "data";
  put(out, static_cast<std::uint32_t>(data.size()), 4);
  return out + data;
}

struct UndecodableCase {
  const char *what;
  std::string bytes;
  friend void PrintTo(const UndecodableCase &c, std::ostream *os) { *os << c.what; }
};

// Files whose header the player takes and whose samples the decoder refuses.
inline std::vector<UndecodableCase> undecodableWavs() {
  const std::string adpcmExtension("\x02\x00\xF9\x01", 4);        // 505 samples a block
  std::string extensible("\x16\x00\x10\x00\x03\x00\x00\x00", 8);  // 16 valid bits, left, right
  extensible += std::string(16, '\x77');                          // a sub-format GUID no decoder knows
  return {{"zero_bits", undecodableWav(1, 0, 0)},
          {"ADPCM_block_0", undecodableWav(0x11, 0, 4, adpcmExtension)},
          {"MS_ADPCM_block_0", undecodableWav(2, 0, 4, adpcmExtension)},
          {"float_16_bits", undecodableWav(3, 4, 16)},
          {"extensible_unknown_GUID", undecodableWav(0xFFFE, 4, 16, extensible)}};
}

inline std::vector<Frame> rampFrames(int count, int first) {
  std::vector<Frame> frames;
  for (int i = 0; i < count; ++i)
    frames.emplace_back(static_cast<std::int16_t>(first + i), static_cast<std::int16_t>(-first - i));
  return frames;
}

inline std::vector<Frame> framesOf(const std::string &bytes) {
  std::vector<Frame> frames;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    auto s = [&bytes](std::size_t i) {
      return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    frames.emplace_back(s(at), s(at + 2));
  }
  return frames;
}

// The frames from the first one that is not silent.
inline std::vector<Frame> withoutLeadingSilence(std::vector<Frame> frames) {
  std::size_t start = 0;
  while (start < frames.size() && frames[start] == Frame{0, 0})
    ++start;
  frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(start));
  return frames;
}

// The frames from the first one that is not silent to the last one that is not.
inline std::vector<Frame> soundedPart(std::vector<Frame> frames) {
  frames = withoutLeadingSilence(std::move(frames));
  while (!frames.empty() && frames.back() == Frame{0, 0})
    frames.pop_back();
  return frames;
}

// The server of this test process, started at its first use and ended with the process. Each
// sound test runs in a process of its own, so each has a server of its own.
inline SoundServer &testSoundServer() {
  static SoundServer server(std::filesystem::temp_directory_path() /
                            ("pendrel-sound-server-" + std::to_string(getpid())));
  return server;
}

constexpr int RecordedRate = 22050;

// A recording of the sink's monitor may lack the very first moment of a new stream: the server
// mixes the stream into what the sink has already rendered ahead (as a sound card hears it all),
// and the monitor has passed that on already. Up to this much of a sound's start may be missing.
constexpr std::size_t MonitorMissesAtMost = RecordedRate * 30 / 1000;

// True when `heard` is `sound` over and over with nothing else in between, from a frame of its
// first MonitorMissesAtMost frames on.
inline testing::AssertionResult loopsFromTheStart(const std::vector<Frame> &heard,
                                                  const std::vector<Frame> &sound) {
  if (heard.empty())
    return testing::AssertionFailure() << "nothing heard";
  for (std::size_t from = 0; from <= MonitorMissesAtMost && from < sound.size(); ++from) {
    bool all = true;
    for (std::size_t k = 0; all && k < heard.size(); ++k)
      all = heard[k] == sound[(from + k) % sound.size()];
    if (all)
      return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not the sound looped from its start; first heard "
                                     << heard.front().first << "," << heard.front().second;
}

// True when the first `count` frames of `heard` are those of `sound` from a frame of its first
// MonitorMissesAtMost on.
inline testing::AssertionResult beginsAs(const std::vector<Frame> &heard, const std::vector<Frame> &sound,
                                         std::size_t count) {
  if (heard.size() < count)
    return testing::AssertionFailure() << "only " << heard.size() << " frames heard";
  for (std::size_t from = 0; from <= MonitorMissesAtMost && from + count <= sound.size(); ++from)
    if (std::equal(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(count),
                   sound.begin() + static_cast<std::ptrdiff_t>(from)))
      return testing::AssertionSuccess();
  return testing::AssertionFailure() << "not the sound's start; first heard " << heard.front().first << ","
                                     << heard.front().second;
}

class SoundTest : public testing::Test {
protected:
  void SetUp() override {
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ =
        std::filesystem::temp_directory_path() / ("pendrel-sound-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::create_directories(dir_);
    output_ = dir_ / "heard.raw";
    SoundServer &server = testSoundServer();
    if (!server.answers()) {
      ASSERT_TRUE(server.start()) << "the test's sound server did not start: " << server.log();
    }
    // Never the machine's speakers, even when the test is run by hand.
    setenv("PULSE_SERVER", server.address().c_str(), 1);
    recorder_ = std::make_unique<SoundRecorder>(server, output_);
    ASSERT_TRUE(recorder_->waitUntilRecording()) << "the recorder did not start";
  }

  void TearDown() override {
    alarmSound_.stop();
    EXPECT_TRUE(settled()) << "the player's thread did not finish";
    recorder_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  SoundServer &server() const { return testSoundServer(); }

  std::filesystem::path writeFile(const std::string &name, const std::string &bytes) const {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Waits until the player has carried out every request; false after a few seconds.
  bool settled() const { return player_.waitUntilDone(std::chrono::seconds(5)); }
  bool playing() const { return player_.isPlaying(); }

  // Waits until at least `frames` frames of sound have been heard since the mark (the test's
  // start unless moved; the silence before the sound left out); false after 20 s without them.
  bool waitForSound(std::size_t frames) const {
    return waitUntil([&] { return soundedPart(playedSinceMark()).size() >= frames; });
  }

  // What is recorded from now on counts as heard since the mark.
  void markRecording() { mark_ = recorder_->bytes() / 4; }
  std::vector<Frame> playedSinceMark() const {
    auto frames = played();
    frames.erase(frames.begin(),
                 frames.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, frames.size())));
    return frames;
  }

  // Waits until the recording has gone on for `seconds` more, and tells whether the last half of
  // that is silent: nothing is heard any more.
  testing::AssertionResult silentFromNowOn(double seconds = 0.6) const {
    const auto from = recorder_->bytes();
    const auto more = static_cast<std::uintmax_t>(seconds * RecordedRate) * 4;
    if (!waitUntil([&] { return recorder_->bytes() >= from + more; }))
      return testing::AssertionFailure() << "the recording stopped";
    const auto frames = played();
    const auto tail = static_cast<std::size_t>(seconds * RecordedRate / 2);
    for (std::size_t i = frames.size() - tail; i < frames.size(); ++i)
      if (frames[i] != Frame{0, 0})
        return testing::AssertionFailure()
               << "sound " << frames[i].first << "," << frames[i].second << " heard "
               << (frames.size() - i) * 1000 / RecordedRate << " ms before the recording's end";
    return testing::AssertionSuccess();
  }

  template <typename Condition>
  static bool waitUntil(const Condition &condition) {
    return waitFor(condition, std::chrono::seconds(20));
  }

  // Everything recorded so far.
  std::vector<Frame> played() const { return framesOf(recorder_->contents()); }

  std::filesystem::path dir_;
  std::filesystem::path output_;
  std::unique_ptr<SoundRecorder> recorder_;
  // The player under test, as the program owns one, and the alarm sound on it.
  SoundPlayer player_;
  AlarmSound alarmSound_{player_};
  std::size_t mark_ = 0;  // frames of the recording before the mark
};

}  // namespace pendrel::test
