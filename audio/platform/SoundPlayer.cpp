#include "platform/SoundPlayer.h"

#include "platform/SdlMixerLibrary.h"
#include "platform/WavFile.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace pendrel {

// What should sound now: nothing, a WAV image (decoded into memory, the built-in sounds) or a WAV
// file (streamed from the disk).
struct SoundRequest {
  enum class Kind { Stop, Image, File } kind = Kind::Stop;
  // The library to play it with; a stop closes the device with the one it was opened with.
  const SdlMixerLibrary *sdl = nullptr;
  std::vector<std::byte> image;
  std::filesystem::path path;
  // A file the decoder refuses gives way to this image (for the whole run in read-only data).
  std::span<const std::byte> fallback;
  int rate = 0;
  int channels = 0;
};

// The state the user-interface thread and the player's thread share, all of it under `mutex`. It
// outlives the player while a thread still works on it (a device that never answers, at the
// program's end).
struct SoundPlayer::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  SoundRequest want;
  std::uint64_t asked = 0;  // requests made
  std::uint64_t done = 0;   // requests carried out by the thread (the last one it took)
  bool wantSound = false;
  bool failed = false;
  std::string lastError;
  bool threadRunning = false;
  bool deviceOpen = false;  // as the thread last left it
  // Tells the player of a failure, or of a file replaced by its fallback; cleared when the player
  // goes.
  std::function<void(std::uint64_t request, const std::string &reason, bool replaced)> tell;
};

namespace {

// A larger device buffer means fewer wake-ups while the sound plays: at least an eighth of a
// second (4096 frames at 22,050 Hz), so the audio thread wakes some five times a second on a sound
// card (some thirty through PulseAudio, which asks for sound in smaller pieces). It also delays the
// first sound: SDL hands the device one block of silence while SDL_mixer still holds it paused, so
// a larger block would keep the alarm silent for longer. Stopping waits for a block or two, which
// only the player's own thread does.
int bufferFrames(int rate) {
  int frames = 512;
  while (frames < rate / 8 && frames < 8192)
    frames *= 2;
  return frames;
}

// Files up to this size that the streaming decoder refuses (ADPCM, say) are decoded whole instead.
constexpr std::uintmax_t LargestWholeFile = 64u * 1024 * 1024;

SDL_RWops *readImage(const SdlMixerLibrary &sdl, std::span<const std::byte> image) {
  return sdl.SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
}

// Whether SDL can decode the image as a WAV, and its sample rate and channels if so. This needs
// no audio device, which tells a broken image from a machine without sound.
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

// The device as the player's thread holds it; only that thread touches it.
struct Device {
  const SdlMixerLibrary *sdl = nullptr;
  bool open = false;
  Mix_Chunk *chunk = nullptr;
  Mix_Music *music = nullptr;
};

void closeSound(Device &s) {
  if (!s.open)
    return;
  const SdlMixerLibrary &sdl = *s.sdl;
  sdl.Mix_HaltChannel(-1);
  sdl.Mix_HaltMusic();
  if (s.chunk != nullptr)
    sdl.Mix_FreeChunk(s.chunk);
  if (s.music != nullptr)
    sdl.Mix_FreeMusic(s.music);
  s.chunk = nullptr;
  s.music = nullptr;
  sdl.Mix_CloseAudio();
  sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

// Opens the device for `r` and starts the sound, unless `stillWanted` says by then (a device can
// take long to open) that the sound was cancelled or replaced.
// A file the decoder refuses plays `r.fallback` instead, where there is one: `replaced` then says
// why, and the result is true.
template <typename StillWanted>
bool openSound(Device &s, const SoundRequest &r, const StillWanted &stillWanted, std::string &error,
               std::string &replaced) {
  s.sdl = r.sdl;
  const SdlMixerLibrary &sdl = *s.sdl;
  if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = sdl.SDL_GetError();
    return false;
  }
  // The device takes the sound's own rate and channels where it can, so nothing is resampled.
  if (sdl.Mix_OpenAudioDevice(r.rate, AUDIO_S16SYS, r.channels, bufferFrames(r.rate), nullptr,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    error = sdl.SDL_GetError();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.open = true;
  if (!stillWanted()) {
    error = "cancelled";
    closeSound(s);
    return false;
  }
  bool playing = false;
  if (r.kind == SoundRequest::Kind::File) {
    s.music = sdl.Mix_LoadMUS(r.path.c_str());
    if (s.music != nullptr) {
      playing = sdl.Mix_PlayMusic(s.music, -1) == 0;
    } else {
      std::error_code ec;
      const auto size = std::filesystem::file_size(r.path, ec);
      if (!ec && size <= LargestWholeFile) {
        s.chunk = sdl.Mix_LoadWAV_RW(sdl.SDL_RWFromFile(r.path.c_str(), "rb"), 1);
        playing = s.chunk != nullptr && sdl.Mix_PlayChannel(-1, s.chunk, -1) >= 0;
      }
    }
    // The device works, the file's sound does not: the fallback plays on the open device.
    if (!playing && s.chunk == nullptr && s.music == nullptr && !r.fallback.empty()) {
      replaced = sdl.SDL_GetError();
      if (replaced.empty())
        replaced = "the sound could not be decoded";
      s.chunk = sdl.Mix_LoadWAV_RW(readImage(sdl, r.fallback), 1);
      playing = s.chunk != nullptr && sdl.Mix_PlayChannel(-1, s.chunk, -1) >= 0;
    }
  } else {
    s.chunk = sdl.Mix_LoadWAV_RW(readImage(sdl, r.image), 1);
    playing = s.chunk != nullptr && sdl.Mix_PlayChannel(-1, s.chunk, -1) >= 0;
  }
  if (!playing) {
    error = sdl.SDL_GetError();
    if (error.empty())
      error = "the sound could not be decoded";
    closeSound(s);
  }
  return playing;
}

// The player's thread: carries out the newest request, again and again, until nothing sounds and
// nothing is asked for.
void runPlayer(std::shared_ptr<SoundPlayer::Shared> shared) {
  SoundPlayer::Shared &s = *shared;
  Device device;
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.done == s.asked) {
      if (!device.open) {
        s.threadRunning = false;
        s.changed.notify_all();
        return;
      }
      s.changed.wait(lock, [&s] { return s.done != s.asked; });
    }
    const std::uint64_t request = s.asked;
    const SoundRequest next = std::exchange(s.want, SoundRequest{});
    lock.unlock();
    closeSound(device);
    std::string error;
    std::string replaced;
    const auto stillWanted = [&s, request] {
      const std::lock_guard guard(s.mutex);
      return s.asked == request;
    };
    const bool ok = next.kind == SoundRequest::Kind::Stop ||
                    openSound(device, next, stillWanted, error, replaced);
    lock.lock();
    s.deviceOpen = device.open;
    s.done = request;
    if (request == s.asked && next.kind != SoundRequest::Kind::Stop) {
      s.failed = !ok;
      s.lastError = ok ? std::string() : error;
      if (!ok && s.tell)
        s.tell(request, error, false);
      else if (ok && !replaced.empty() && s.tell)
        s.tell(request, replaced, true);
    }
    s.changed.notify_all();
  }
}

}  // namespace

SoundPlayer &SoundPlayer::instance() {
  static SoundPlayer player;
  return player;
}

SoundPlayer::SoundPlayer() : shared_(std::make_shared<Shared>()) {
  shared_->tell = [this](std::uint64_t, const std::string &reason, bool replaced) {
    QMetaObject::invokeMethod(
        this,
        [this, reason, replaced] {
          if (replaced)
            emit fellBack(QString::fromStdString(reason));
          else
            emit failed(QString::fromStdString(reason));
        },
        Qt::QueuedConnection);
  };
}

SoundPlayer::~SoundPlayer() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->tell = nullptr;
  }
  stop();
  // The device is closed before the program ends; one that does not answer is left to the end of
  // the process, which must not wait for it.
  waitUntilDone(std::chrono::milliseconds(300));
}

PlayResult SoundPlayer::fail(PlayResult result, std::string reason) {
  stop();
  const std::lock_guard lock(shared_->mutex);
  shared_->wantSound = false;
  shared_->failed = true;
  shared_->lastError = std::move(reason);
  return result;
}

void SoundPlayer::request(SoundRequest next) {
  const bool sound = next.kind != SoundRequest::Kind::Stop;
  std::uint64_t request = 0;
  std::string threadError;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->want = std::move(next);
    request = ++shared_->asked;
    shared_->wantSound = sound;
    shared_->failed = false;
    shared_->lastError.clear();
    if (!shared_->threadRunning) {
      try {
        std::thread(runPlayer, shared_).detach();
        shared_->threadRunning = true;
      } catch (const std::system_error &e) {
        // No thread (the process is at its limit): nothing will carry the request out.
        shared_->want = SoundRequest{};
        shared_->done = request;
        shared_->wantSound = false;
        shared_->failed = sound;
        threadError = std::string("no thread for the sound: ") + e.what();
        if (sound)
          shared_->lastError = threadError;
      }
    }
  }
  shared_->changed.notify_all();
  if (!threadError.empty()) {
    if (sound)
      emit failed(QString::fromStdString(threadError));
    return;
  }
  // A device that does not answer (a sound server that hangs) counts as no device after a while.
  // The request is then withdrawn: a device that opens later plays nothing.
  if (sound && QCoreApplication::instance() != nullptr) {
    QTimer::singleShot(StartLimit, this, [this, request] {
      {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->asked != request || shared_->done == request || shared_->failed)
          return;
        shared_->want = SoundRequest{};
        ++shared_->asked;
        shared_->wantSound = false;
        shared_->failed = true;
        shared_->lastError = "the sound device did not answer";
      }
      shared_->changed.notify_all();
      emit failed(QStringLiteral("the sound device did not answer"));
    });
  }
}

PlayResult SoundPlayer::playImage(std::span<const std::byte> image) {
  if (image.empty())
    return fail(PlayResult::Unplayable, "empty sound");
  if (image.size() > static_cast<std::size_t>(INT_MAX))
    return fail(PlayResult::Unplayable, "sound too large");
  std::string error;
  const SdlMixerLibrary *sdl = SdlMixerLibrary::load(error);
  if (sdl == nullptr)
    return fail(PlayResult::NoDevice, error);
  SDL_AudioSpec spec{};
  if (!decodableWav(*sdl, image, spec, error))
    return fail(PlayResult::Unplayable, error);
  SoundRequest next;
  next.kind = SoundRequest::Kind::Image;
  next.sdl = sdl;
  next.image.assign(image.begin(), image.end());
  next.rate = spec.freq;
  next.channels = spec.channels;
  request(std::move(next));
  return PlayResult::Playing;
}

PlayResult SoundPlayer::playFile(const std::filesystem::path &path,
                                 std::span<const std::byte> fallback) {
  std::string error;
  const std::optional<WavFormat> format = readWavHeader(path, error);
  if (!format)
    return fail(PlayResult::Unplayable, error);
  const SdlMixerLibrary *sdl = SdlMixerLibrary::load(error);
  if (sdl == nullptr)
    return fail(PlayResult::NoDevice, error);
  SoundRequest next;
  next.kind = SoundRequest::Kind::File;
  next.sdl = sdl;
  next.path = path;
  next.fallback = fallback;
  next.rate = format->rate;
  next.channels = format->channels;
  request(std::move(next));
  return PlayResult::Playing;
}

void SoundPlayer::stop() {
  {
    const std::lock_guard lock(shared_->mutex);
    // Nothing sounds and nothing is on its way: nothing to do.
    if (!shared_->threadRunning) {
      shared_->wantSound = false;
      return;
    }
  }
  request(SoundRequest{});
}

bool SoundPlayer::isPlaying() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->wantSound && !shared_->failed;
}

std::string SoundPlayer::lastError() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->lastError;
}

bool SoundPlayer::waitUntilDone(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit, [this] {
    return shared_->done == shared_->asked &&
           (!shared_->threadRunning || shared_->deviceOpen || shared_->wantSound);
  });
}

}  // namespace pendrel
