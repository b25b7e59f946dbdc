#pragma once
// A sound decoded as it plays, through libsndfile, and looped without end: a WAV image held in
// memory (the built-in sounds) or a file read from the disk a piece at a time, so even a huge file
// takes little memory. Frames come out as interleaved 16-bit samples at the sound's own rate and
// channels, which the output takes as they are.

#include "audio/platform/SoundLibraries.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pendrel {

class SoundSource {
public:
  // The decoder's verdict on a WAV image in memory, or on a file; null with the reason in `error`
  // when it cannot decode it (or it holds no frames).
  static std::unique_ptr<SoundSource> fromImage(const SndfileLibrary &sndfile, std::vector<std::byte> image,
                                                std::string &error);
  static std::unique_ptr<SoundSource> fromFile(const SndfileLibrary &sndfile,
                                               const std::filesystem::path &path, std::string &error);
  ~SoundSource();
  SoundSource(const SoundSource &) = delete;
  SoundSource &operator=(const SoundSource &) = delete;

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  std::size_t frameBytes() const { return static_cast<std::size_t>(channels_) * 2; }

  // Fills `frames` frames, going on from the sound's start after its end; false, with the reason
  // in `error`, when the decoder cannot read on (a file cut short or changed while it plays).
  bool read(std::int16_t *out, std::size_t frames, std::string &error);

  struct Memory;

private:
  SoundSource(const SndfileLibrary &sndfile, std::unique_ptr<Memory> memory);
  bool open(SNDFILE *file, const SF_INFO &info, std::string &error);

  const SndfileLibrary &sf_;
  std::unique_ptr<Memory> memory_;  // the image a memory sound reads from; null for a file
  SNDFILE *file_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
};

}  // namespace pendrel
