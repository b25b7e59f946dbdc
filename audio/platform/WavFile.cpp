/*
 * Judges from the chunk headings whether a file is a WAV of an accepted format, leaving the
 * samples unread. The path is checked first, then the RIFF/WAVE preamble, then the chunks are
 * walked until a data chunk follows an accepted format chunk. A walk that breaks off early ends in
 * the shared message at the bottom.
 */
#include "audio/platform/WavFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace pendrel {

namespace {

// Little-endian: 44 AC 00 00 gives 44100. Without the unsigned char step, a byte from 0x80 up
// could widen as a negative number and set the higher bits.
std::uint32_t u32(const char *p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

std::uint16_t u16(const char *p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

bool knownFormat(std::uint16_t tag) {
  return tag == 1 || tag == 2 || tag == 3 || tag == 6 || tag == 7 || tag == 0x11 || tag == 0xFFFE;
}

}  // namespace

std::optional<WavFormat> readWavHeader(const std::filesystem::path &path, std::string &error) {
  std::error_code ec;
  // Checked before opening, because opening a named pipe could block.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    error = "no such file";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    error = "the file cannot be read";
    return std::nullopt;
  }
  std::array<char, 12> riff{};
  if (!in.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return std::nullopt;
  }
  std::optional<WavFormat> format;
  // The chunks in turn: "fmt " must come before "data"; others are skipped without reading them.
  for (int chunks = 0; chunks < 64; ++chunks) {
    std::array<char, 8> head{};
    // Seeking past the end of a file can succeed, so a chunk cut short may only show here, as a
    // failed read.
    if (!in.read(head.data(), head.size()))
      break;
    const std::uint32_t size = u32(head.data() + 4);
    if (std::memcmp(head.data(), "fmt ", 4) == 0) {
      std::array<char, 16> fmt{};
      if (size < fmt.size() || !in.read(fmt.data(), fmt.size()))
        break;
      WavFormat found;
      found.formatTag = u16(fmt.data());
      found.channels = u16(fmt.data() + 2);
      // A value too big for int turns negative and fails the lower bound below.
      found.rate = static_cast<int>(u32(fmt.data() + 4));
      if (!knownFormat(found.formatTag) || found.channels < 1 || found.channels > 8 || found.rate < 1000 ||
          found.rate > 384000) {
        error = "a WAV format the player does not know";
        return std::nullopt;
      }
      format = found;
      // Skips the rest of the chunk plus the pad byte after an odd size: 18 skips 2 bytes, 19
      // skips 4.
      in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1)), std::ios::cur);
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      if (!format)
        break;
      if (size == 0) {
        error = "the WAV holds no samples";
        return std::nullopt;
      }
      return format;
    } else {
      in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
    if (!in)
      break;
  }
  error = "not a complete WAV file";
  return std::nullopt;
}

}  // namespace pendrel
