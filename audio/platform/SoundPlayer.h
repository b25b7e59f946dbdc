#pragma once
// The program's one sound player: it loops a WAV image or file in the background, through
// SDL2_mixer, until it is stopped or replaced.
//
// The audio device is open only while a sound plays: a silent clock keeps no audio thread. The
// sound library itself is loaded when the first sound plays.
// Use it from the user-interface thread only.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

struct Mix_Chunk;

namespace pendrel {

struct SdlMixerLibrary;

enum class PlayResult {
  Playing,     // the sound plays, looped
  Unplayable,  // not a WAV the player can decode (or the file is missing): silence
  NoDevice,    // no audio device could be opened, or the sound library is missing: silence
};

class SoundPlayer {
public:
  // The player of the program: one sound at a time for the whole run.
  static SoundPlayer &instance();

  SoundPlayer(const SoundPlayer &) = delete;
  SoundPlayer &operator=(const SoundPlayer &) = delete;

  // Stops whatever plays, then loops this WAV image without end. The image is copied, so it
  // need not outlive the call. Returns at once.
  PlayResult playImage(std::span<const std::byte> image);

  // As playImage, for a WAV file read when playing starts. A missing file, a folder or anything
  // but a regular file is Unplayable.
  PlayResult playFile(const std::filesystem::path &path);

  // Ends the sound and closes the audio device; does nothing when nothing plays.
  void stop();

  bool isPlaying() const { return chunk_ != nullptr; }

  // Why the last play did not start a sound; empty after a successful one.
  const std::string &lastError() const { return lastError_; }

private:
  SoundPlayer() = default;
  ~SoundPlayer();

  PlayResult fail(PlayResult result, std::string reason);

  const SdlMixerLibrary *sdl_ = nullptr;  // loaded when the first sound plays
  bool audioStarted_ = false;  // SDL's audio subsystem is up and the device open
  Mix_Chunk *chunk_ = nullptr;
  std::string lastError_;
};

}  // namespace pendrel
