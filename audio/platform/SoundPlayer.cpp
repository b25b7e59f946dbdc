#include "platform/SoundPlayer.h"

#include "platform/SdlMixerLibrary.h"

#include <climits>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace pendrel {

namespace {

// Frames per device buffer: closing the device waits for about two and a half of them, so a
// small buffer keeps stopping quick (one buffer is 23 ms at 22,050 Hz).
constexpr int BufferFrames = 512;

SDL_RWops *readImage(const SdlMixerLibrary &sdl, std::span<const std::byte> image) {
  return sdl.SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
}

// Whether SDL can decode the image as a WAV, and its sample rate and channels if so. This needs
// no audio device, which tells a broken file from a machine without sound.
bool decodableWav(const SdlMixerLibrary &sdl, std::span<const std::byte> image,
                  SDL_AudioSpec &spec, std::string &error) {
  Uint8 *samples = nullptr;
  Uint32 length = 0;
  if (!sdl.SDL_LoadWAV_RW(readImage(sdl, image), 1, &spec, &samples, &length)) {
    error = sdl.SDL_GetError();
    return false;
  }
  sdl.SDL_FreeWAV(samples);
  if (length == 0) {
    error = "the WAV holds no samples";
    return false;
  }
  return true;
}

std::vector<std::byte> readFile(const std::filesystem::path &path, std::string &error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::byte> image;
  if (in) {
    image.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  if (!in)
    error = "cannot read " + path.string();
  return image;
}

}  // namespace

SoundPlayer &SoundPlayer::instance() {
  static SoundPlayer player;
  return player;
}

SoundPlayer::~SoundPlayer() {
  stop();
}

PlayResult SoundPlayer::fail(PlayResult result, std::string reason) {
  lastError_ = std::move(reason);
  return result;
}

PlayResult SoundPlayer::playImage(std::span<const std::byte> image) {
  stop();
  lastError_.clear();
  if (image.empty())
    return fail(PlayResult::Unplayable, "empty sound");
  if (image.size() > static_cast<std::size_t>(INT_MAX))
    return fail(PlayResult::Unplayable, "sound too large");
  std::string error;
  if (sdl_ == nullptr && (sdl_ = SdlMixerLibrary::load(error)) == nullptr)
    return fail(PlayResult::NoDevice, error);
  const SdlMixerLibrary &sdl = *sdl_;
  SDL_AudioSpec spec{};
  if (!decodableWav(sdl, image, spec, error))
    return fail(PlayResult::Unplayable, error);

  // SDL installs SIGINT and SIGTERM handlers with its event subsystem, and the clock would no
  // longer end on them.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return fail(PlayResult::NoDevice, sdl.SDL_GetError());
  // The device takes the sound's own rate and channels where it can, so nothing is resampled.
  if (sdl.Mix_OpenAudioDevice(spec.freq, AUDIO_S16SYS, spec.channels, BufferFrames, nullptr,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    error = sdl.SDL_GetError();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(PlayResult::NoDevice, error);
  }
  audioStarted_ = true;
  chunk_ = sdl.Mix_LoadWAV_RW(readImage(sdl, image), 1);
  if (chunk_ == nullptr || sdl.Mix_PlayChannel(-1, chunk_, -1) < 0) {
    error = sdl.SDL_GetError();
    stop();
    return fail(PlayResult::Unplayable, error);
  }
  return PlayResult::Playing;
}

PlayResult SoundPlayer::playFile(const std::filesystem::path &path) {
  stop();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return fail(PlayResult::Unplayable, "not a file: " + path.string());
  std::string error;
  const std::vector<std::byte> image = readFile(path, error);
  if (!error.empty())
    return fail(PlayResult::Unplayable, error);
  return playImage(image);
}

void SoundPlayer::stop() {
  if (!audioStarted_)
    return;
  const SdlMixerLibrary &sdl = *sdl_;
  sdl.Mix_HaltChannel(-1);
  if (chunk_ != nullptr) {
    sdl.Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }
  sdl.Mix_CloseAudio();
  sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

}  // namespace pendrel
