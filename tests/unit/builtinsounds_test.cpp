#include "core/alarm/BuiltInSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

using namespace pendrel;

namespace {

std::uint32_t u32(std::span<const std::byte> b, std::size_t at) {
  return std::to_integer<std::uint32_t>(b[at]) | std::to_integer<std::uint32_t>(b[at + 1]) << 8 |
         std::to_integer<std::uint32_t>(b[at + 2]) << 16 | std::to_integer<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) | std::to_integer<unsigned>(b[at + 1])
                                                                           << 8);
}

std::int16_t sample(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::int16_t>(u16(b, at));
}

std::string tag(std::span<const std::byte> b, std::size_t at) {
  std::string s(4, ' ');
  for (std::size_t i = 0; i < 4; ++i)
    s[i] = static_cast<char>(b[at + i]);
  return s;
}

struct SoundCase {
  const char *name;
  std::size_t imageBytes, dataBytes;
  int trailingChunks;
};

// The sizes the program promises for its sounds; each trailing chunk is 8 + 68 bytes.
constexpr SoundCase Sounds[] = {
    {"alarm01", 491516, 491472, 0}, {"alarm02", 331108, 330608, 6}, {"alarm03", 355588, 355392, 2},
    {"alarm04", 409152, 408804, 4}, {"alarm05", 728396, 728200, 2}, {"alarm06", 600252, 599904, 4},
    {"alarm07", 560944, 560672, 3}, {"alarm08", 505788, 505592, 2}, {"alarm09", 483904, 483632, 3},
    {"alarm10", 335564, 335292, 3},
};

}  // namespace

TEST(BuiltInSounds, TenInOrderTakingTheirPromisedSpace) {
  const auto sounds = builtInSounds();
  ASSERT_EQ(sounds.size(), std::size(Sounds));
  std::size_t total = 0;
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(Sounds[i].name);
    EXPECT_EQ(sounds[i].name, Sounds[i].name);
    EXPECT_EQ(sounds[i].type, "WAV");
    // The caption the settings list shows (and the settings file then stores) finds the sound.
    EXPECT_EQ(sounds[i].caption, "A" + std::string(sounds[i].name.substr(1)));
    EXPECT_EQ(findBuiltInSound(sounds[i].caption), &sounds[i]);
    EXPECT_EQ(sounds[i].image.size(), Sounds[i].imageBytes);
    total += sounds[i].image.size();
  }
  EXPECT_EQ(total, 4802212u);
}

class BuiltInImageTest : public testing::TestWithParam<std::size_t> {};

TEST_P(BuiltInImageTest, IsAStandardWavWithTheSharedFormat) {
  const SoundCase &c = Sounds[GetParam()];
  const auto image = builtInSounds()[GetParam()].image;
  ASSERT_EQ(image.size(), c.imageBytes);
  EXPECT_EQ(tag(image, 0), "RIFF");
  EXPECT_EQ(u32(image, 4), c.imageBytes - 8);
  EXPECT_EQ(tag(image, 8), "WAVE");
  EXPECT_EQ(tag(image, 12), "fmt ");
  EXPECT_EQ(u32(image, 16), 16u);
  EXPECT_EQ(u16(image, 20), 1);       // PCM
  EXPECT_EQ(u16(image, 22), 2);       // channels
  EXPECT_EQ(u32(image, 24), 22050u);  // frames a second
  EXPECT_EQ(u32(image, 28), 88200u);  // bytes a second
  EXPECT_EQ(u16(image, 32), 4);       // block align
  EXPECT_EQ(u16(image, 34), 16);      // bits a sample
  EXPECT_EQ(tag(image, 36), "data");
  EXPECT_EQ(u32(image, 40), c.dataBytes);
}

TEST_P(BuiltInImageTest, TrailingChunksFillTheRestExactly) {
  const SoundCase &c = Sounds[GetParam()];
  const auto image = builtInSounds()[GetParam()].image;
  std::size_t at = 44 + c.dataBytes;
  int chunks = 0;
  while (at + 8 <= image.size()) {
    SCOPED_TRACE(at);
    EXPECT_EQ(u32(image, at + 4), 68u);
    at += 8 + u32(image, at + 4);
    ++chunks;
  }
  EXPECT_EQ(at, image.size());  // no partial chunk and nothing beyond the last one
  EXPECT_EQ(chunks, c.trailingChunks);
}

TEST_P(BuiltInImageTest, LoopsWithoutAClickAndStaysClearOfFullScale) {
  const SoundCase &c = Sounds[GetParam()];
  const auto data = builtInSounds()[GetParam()].image.subspan(44, c.dataBytes);
  // Both channels start and end at zero, so the jump from the last frame back to the first is
  // none, and the very first start out of silence is soft too.
  for (std::size_t at : {std::size_t{0}, std::size_t{2}, c.dataBytes - 4, c.dataBytes - 2})
    EXPECT_EQ(sample(data, at), 0) << "byte " << at;
  int peak = 0;
  double energy = 0;
  for (std::size_t at = 0; at < data.size(); at += 2) {
    const int s = sample(data, at);
    peak = std::max(peak, std::abs(s));
    energy += double(s) * s;
  }
  const double peakDb = 20 * std::log10(peak / 32768.0);
  const double rmsDb = 10 * std::log10(energy / (data.size() / 2) / (32768.0 * 32768.0));
  EXPECT_LE(peakDb, -3.0);   // headroom: never clips
  EXPECT_GE(peakDb, -15.0);  // and is loud enough to wake someone
  EXPECT_GE(rmsDb, -30.0);   // sounds for a good part of its pass, not one short tick
}

INSTANTIATE_TEST_SUITE_P(Sounds, BuiltInImageTest, testing::Range<std::size_t>(0, 10),
                         [](const auto &test) { return std::string(Sounds[test.param].name); });

struct LookupCase {
  std::string name;
  std::optional<std::size_t> found;  // index into the table
  friend void PrintTo(const LookupCase &c, std::ostream *os) { *os << testing::PrintToString(c.name); }
};

class BuiltInLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(BuiltInLookupTest, MatchesNamesIgnoringTheCaseOfAsciiLettersOnly) {
  const LookupCase &c = GetParam();
  const BuiltInSound *sound = findBuiltInSound(c.name);
  EXPECT_EQ(builtInSoundIndex(c.name), c.found);
  if (!c.found) {
    EXPECT_EQ(sound, nullptr) << sound->name;
    return;
  }
  ASSERT_NE(sound, nullptr);
  // The entry of the table itself, so its image is the one that lives for the whole run.
  EXPECT_EQ(sound, &builtInSounds()[*c.found]);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BuiltInLookupTest,
    testing::Values(LookupCase{"Alarm03", 2}, LookupCase{"alarm03", 2}, LookupCase{"ALARM03", 2},
                    LookupCase{"aLaRm03", 2}, LookupCase{"Alarm01", 0}, LookupCase{"ALARM10", 9},
                    LookupCase{"Alarm11", {}}, LookupCase{"Alarm1", {}}, LookupCase{"Alarm 01", {}},
                    LookupCase{"", {}}, LookupCase{"Alarm00", {}}, LookupCase{"Alarm01 ", {}},
                    LookupCase{" Alarm01", {}}, LookupCase{"Alarm010", {}},
                    LookupCase{std::string("Alarm01\0", 8), {}},
                    // Digits and other bytes are not letters: folding them by the case bit
                    // would take 0x10 0x11 for "01".
                    LookupCase{"Alarm\x10\x11", {}}, LookupCase{"ALARM\x10\x11", {}},
                    LookupCase{"\xC3\x81larm01", {}},  // "Álarm01"
                    LookupCase{"FILE:alarm01", {}}));
