#pragma once
// A WAV file's header, read without its samples: enough to tell at once, on the user-interface
// thread, whether the player can take the file; the decoder reads the rest on the player's thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pendrel {

struct WavFormat {
  int rate = 0;
  int channels = 0;
  std::uint16_t formatTag = 0;  // 1 PCM, 3 float, 6 A-law, 7 mu-law, 2 and 0x11 ADPCM, 0xFFFE
};

// The format of the WAV file at `path`, or nothing (with the reason in `error`) when it is missing,
// no regular file, or not a RIFF WAVE file with a format the player knows and a data chunk.
std::optional<WavFormat> readWavHeader(const std::filesystem::path &path, std::string &error);

}  // namespace pendrel
