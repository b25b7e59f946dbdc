#pragma once
// What the sound tests share: SDL's disk audio driver writing to a file of the test's own,
// short WAV files made to order, and reading back what was played.
//
// The disk driver writes the mixed output, 16-bit stereo at the sound's own rate here, one device
// buffer (4096 frames, 186 ms of sound) every SDL_DISKAUDIODELAY milliseconds. The tests set that
// to 5 so they run faster than real time, play short sounds and wait for bytes, not for seconds.
// The player works on a thread of its own: a test waits for it (settled()) before it looks at
// what a stop or a failure did.

#include "alarm/AlarmSound.h"
#include "platform/SoundPlayer.h"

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
  const std::string adpcmExtension("\x02\x00\xF9\x01", 4);  // 505 samples a block
  std::string extensible("\x16\x00\x10\x00\x03\x00\x00\x00", 8);  // 16 valid bits, left, right
  extensible += std::string(16, '\x77');  // a sub-format GUID no decoder knows
  return {{"zero_bits", undecodableWav(1, 0, 0)},
          {"twelve_bits", undecodableWav(1, 4, 12)},
          {"ADPCM_block_0", undecodableWav(0x11, 0, 4, adpcmExtension)},
          {"A_law_16_bits", undecodableWav(6, 4, 16)},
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

class SoundTest : public testing::Test {
protected:
  void SetUp() override {
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = std::filesystem::temp_directory_path() /
           ("pendrel-sound-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::create_directories(dir_);
    output_ = dir_ / "played.raw";
    // Never the machine's speakers, even when the test is run by hand.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }

  void TearDown() override {
    stopAlarmSound();
    EXPECT_TRUE(settled()) << "the player's thread did not finish";
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path writeFile(const std::string &name, const std::string &bytes) const {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Waits until the player has carried out every request; false after a few seconds.
  static bool settled() { return SoundPlayer::instance().waitUntilDone(std::chrono::seconds(5)); }

  std::uintmax_t playedBytes() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(output_, ec);
    return ec ? 0 : size;
  }

  // Waits until the driver has written at least `bytes`, silence included (it writes through a
  // stdio buffer, so the file lags a little behind the sound); false after 20 s without them.
  bool waitForPlayed(std::uintmax_t bytes) const {
    return waitUntil([&] { return playedBytes() >= bytes; });
  }

  // Waits until the device asked for last is open (the driver starts its file afresh then: what
  // an earlier device wrote is gone) and at least `frames` frames of sound have been written
  // after the silence the device starts with (a buffer or two on a loaded machine); false after
  // 20 s without them.
  bool waitForSound(std::size_t frames) const {
    return settled() && waitUntil([&] { return withoutLeadingSilence(played()).size() >= frames; });
  }

  template <typename Condition>
  static bool waitUntil(const Condition &condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Everything the driver wrote; complete once the sound has stopped.
  std::vector<Frame> played() const {
    std::ifstream in(output_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return framesOf(bytes.str());
  }

  std::filesystem::path dir_;
  std::filesystem::path output_;
};

}  // namespace pendrel::test
