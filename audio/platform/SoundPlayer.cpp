#include "audio/platform/SoundPlayer.h"

#include "audio/platform/SoundLibraries.h"
#include "audio/platform/SoundOutput.h"
#include "audio/platform/SoundSource.h"
#include "audio/platform/WavFile.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

// What should sound now: nothing, a WAV image (the built-in sounds) or a WAV file.
struct SoundRequest {
  enum class Kind { Stop, Image, File } kind = Kind::Stop;
  std::vector<std::byte> image;
  std::filesystem::path path;
  // A file the decoder refuses gives way to this image (for the whole run in read-only data).
  std::span<const std::byte> fallback;
  std::string name;
};

enum class Told { Failed, FellBack, Resumed };

// The state the user-interface thread and the player's thread share, all of it under `mutex`. It
// outlives the player while a thread still works on it (at the program's end).
struct SoundPlayer::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  SoundRequest want;
  std::uint64_t asked = 0;  // requests made
  std::uint64_t done = 0;   // requests carried out by the thread (the last one it took)
  bool wantSound = false;
  bool failed = false;  // the sound asked for cannot be heard now, and `failed` said so
  std::string lastError;
  bool threadRunning = false;
  bool sounding = false;  // the sound asked for reached a server or device
  // Readable when a request was made: wakes the thread out of its output's wait.
  int wakeFd = -1;
  // Tells the player what happened to a request; cleared when the player goes.
  std::function<void(std::uint64_t request, Told what, const std::string &reason)> tell;

  ~Shared() {
    if (wakeFd >= 0)
      ::close(wakeFd);
  }
  void wake() const {
    if (wakeFd >= 0)
      (void)eventfd_write(wakeFd, 1);
  }
};

namespace {

// A second between tries of a sound that cannot be heard: soon enough that a server that comes
// back is heard at once, rare enough to cost nothing.
constexpr std::chrono::seconds RetryInterval{1};

// The sound of `r`, decoded; a file the decoder refuses gives way to `r.fallback` where there is
// one, and `replaced` says why.
std::unique_ptr<SoundSource> openSource(const SndfileLibrary &sndfile, SoundRequest &r, std::string &error,
                                        std::string &replaced) {
  if (r.kind == SoundRequest::Kind::Image)
    return SoundSource::fromImage(sndfile, std::move(r.image), error);
  auto source = SoundSource::fromFile(sndfile, r.path, error);
  if (source == nullptr && !r.fallback.empty()) {
    replaced = error;
    source =
        SoundSource::fromImage(sndfile, std::vector<std::byte>(r.fallback.begin(), r.fallback.end()), error);
  }
  return source;
}

// One try at the speakers: the desktop's sound server, or ALSA where none is there.
OutputEnd playOnce(SoundSource &source, const StreamNames &names, const OutputControl &control) {
  std::string serverError;
  OutputEnd end{OutputEnd::How::NoServer, {}};
  if (const PulseLibrary *pulse = PulseLibrary::load(serverError))
    end = playOnSoundServer(*pulse, source, names, control);
  else
    end.reason = serverError;
  if (end.how != OutputEnd::How::NoServer)
    return end;
  std::string alsaError;
  const AlsaLibrary *alsa = AlsaLibrary::load(alsaError);
  OutputEnd viaAlsa =
      alsa != nullptr ? playOnAlsa(*alsa, source, control) : OutputEnd{OutputEnd::How::Failed, alsaError};
  if (viaAlsa.how == OutputEnd::How::Failed)
    viaAlsa.reason = end.reason + "; " + viaAlsa.reason;
  return viaAlsa;
}

// The player's thread: carries out the newest request, again and again, until nothing is wanted.
void runPlayer(std::shared_ptr<SoundPlayer::Shared> shared) {
  // Named for what it is in top, a debugger and the benchmarks.
  pthread_setname_np(pthread_self(), "pendrel-sound");
  SoundPlayer::Shared &s = *shared;
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.done == s.asked) {
      s.threadRunning = false;
      s.changed.notify_all();
      return;
    }
    const std::uint64_t request = s.asked;
    SoundRequest next = std::exchange(s.want, SoundRequest{});
    const auto current = [&s, request] { return s.asked == request; };
    if (next.kind == SoundRequest::Kind::Stop) {
      s.done = request;
      continue;
    }
    lock.unlock();
    std::string error;
    std::string replaced;
    std::unique_ptr<SoundSource> source;
    if (const SndfileLibrary *sndfile = SndfileLibrary::load(error))
      source = openSource(*sndfile, next, error, replaced);
    lock.lock();
    if (!current())
      continue;
    if (source == nullptr) {
      // Not the sound's server or device: the sound itself. Trying again would not help.
      s.done = request;
      s.failed = true;
      s.lastError = error;
      if (s.tell)
        s.tell(request, Told::Failed, error);
      s.changed.notify_all();
      continue;
    }
    if (!replaced.empty() && s.tell)
      s.tell(request, Told::FellBack, replaced);

    const StreamNames names{next.name};
    OutputControl control;
    control.wakeFd = s.wakeFd;
    control.wanted = [&s, request] {
      const std::lock_guard guard(s.mutex);
      return s.asked == request;
    };
    control.started = [&s, request] {
      const std::lock_guard guard(s.mutex);
      if (s.asked != request)
        return;
      s.sounding = true;
      s.done = request;
      if (s.failed && s.tell)
        s.tell(request, Told::Resumed, {});
      s.failed = false;
      s.lastError.clear();
      s.changed.notify_all();
    };
    while (current()) {
      lock.unlock();
      const OutputEnd end = playOnce(*source, names, control);
      lock.lock();
      s.sounding = false;
      if (!current() || end.how == OutputEnd::How::Stopped)
        break;
      // Heard no more, or not at all: say so once, and try again in a second.
      s.done = request;
      if (!s.failed) {
        s.failed = true;
        s.lastError = end.reason;
        if (s.tell)
          s.tell(request, Told::Failed, end.reason);
      }
      s.changed.notify_all();
      s.changed.wait_for(lock, RetryInterval, [&] { return !current(); });
    }
  }
}

}  // namespace

SoundPlayer::SoundPlayer() : shared_(std::make_shared<Shared>()) {
  shared_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  shared_->tell = [this](std::uint64_t, Told what, const std::string &reason) {
    QMetaObject::invokeMethod(
        this,
        [this, what, reason] {
          switch (what) {
          case Told::Failed:
            emit failed(QString::fromStdString(reason));
            break;
          case Told::FellBack:
            emit fellBack(QString::fromStdString(reason));
            break;
          case Told::Resumed:
            emit resumed();
            break;
          }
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
  // The connection is closed before the program ends; a thread still busy is left to the end of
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
    shared_->sounding = false;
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
  shared_->wake();
  if (!threadError.empty()) {
    if (sound)
      emit failed(QString::fromStdString(threadError));
    return;
  }
  // A server that does not answer (one that hangs) counts as no sound after a while, and the
  // window says so; the player keeps waiting for it, and `resumed` tells when it answers.
  if (sound && QCoreApplication::instance() != nullptr) {
    QTimer::singleShot(StartLimit, this, [this, request] {
      {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->asked != request || shared_->sounding || shared_->failed)
          return;
        shared_->failed = true;
        shared_->lastError = "the sound device did not answer";
      }
      emit failed(QStringLiteral("the sound device did not answer"));
    });
  }
}

PlayResult SoundPlayer::playImage(std::span<const std::byte> image, std::string_view name) {
  if (image.empty())
    return fail(PlayResult::Unplayable, "empty sound");
  if (image.size() > static_cast<std::size_t>(INT_MAX))
    return fail(PlayResult::Unplayable, "sound too large");
  std::string error;
  const SndfileLibrary *sndfile = SndfileLibrary::load(error);
  if (sndfile == nullptr)
    return fail(PlayResult::NoDevice, error);
  // Decodable here and now, so a broken image is told apart from a machine without sound.
  std::vector<std::byte> copy(image.begin(), image.end());
  if (SoundSource::fromImage(*sndfile, copy, error) == nullptr)
    return fail(PlayResult::Unplayable, error);
  SoundRequest next;
  next.kind = SoundRequest::Kind::Image;
  next.image = std::move(copy);
  next.name = name.empty() ? std::string("Alarm") : std::string(name);
  request(std::move(next));
  return PlayResult::Playing;
}

PlayResult SoundPlayer::playFile(const std::filesystem::path &path, std::span<const std::byte> fallback) {
  std::string error;
  if (!readWavHeader(path, error))
    return fail(PlayResult::Unplayable, error);
  if (SndfileLibrary::load(error) == nullptr)
    return fail(PlayResult::NoDevice, error);
  SoundRequest next;
  next.kind = SoundRequest::Kind::File;
  next.path = path;
  next.fallback = fallback;
  next.name = path.filename().string();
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
    return shared_->done == shared_->asked && (!shared_->threadRunning || shared_->wantSound);
  });
}

}  // namespace pendrel
