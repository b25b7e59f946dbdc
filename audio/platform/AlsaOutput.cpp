// The sound through ALSA where no sound server answers: a buffer of a second in four periods,
// filled whenever a period is free. The player's thread waits in poll() on the device and on the
// wake descriptor together, so a stop ends the sound at once; ALSA starts no thread of its own.

#include "audio/platform/SoundOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <vector>

namespace pendrel {

namespace {

constexpr unsigned BufferMicroseconds = 1000000;

}  // namespace

void drainWake(int fd) {
  eventfd_t value = 0;
  (void)eventfd_read(fd, &value);
}

OutputEnd playOnAlsa(const AlsaLibrary &a, SoundSource &source, const OutputControl &control) {
  snd_pcm_t *pcm = nullptr;
  // Not blocking: a device another program holds is an error now, not a wait.
  int error = a.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0)
    return {OutputEnd::How::Failed, std::string("ALSA: ") + a.snd_strerror(error)};
  const auto fail = [&](OutputEnd::How how, int code) {
    a.snd_pcm_drop(pcm);
    a.snd_pcm_close(pcm);
    return OutputEnd{how, std::string("ALSA: ") + a.snd_strerror(code)};
  };
  // The device starts once its whole buffer is filled (the sound first), and asks for more a
  // period at a time.
  error = a.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(source.channels()), static_cast<unsigned>(source.rate()),
                               1, BufferMicroseconds);
  if (error < 0)
    return fail(OutputEnd::How::Failed, error);
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t periodFrames = 0;
  if ((error = a.snd_pcm_get_params(pcm, &bufferFrames, &periodFrames)) < 0)
    return fail(OutputEnd::How::Failed, error);

  const int deviceFds = a.snd_pcm_poll_descriptors_count(pcm);
  if (deviceFds < 0)
    return fail(OutputEnd::How::Failed, deviceFds);
  std::vector<pollfd> fds(static_cast<std::size_t>(deviceFds) + 1);
  a.snd_pcm_poll_descriptors(pcm, fds.data(), static_cast<unsigned>(deviceFds));
  fds.back() = pollfd{control.wakeFd, POLLIN, 0};

  std::vector<std::int16_t> samples(bufferFrames * static_cast<std::size_t>(source.channels()));
  std::size_t pending = 0;  // frames read from the sound and not yet taken by the device
  std::size_t at = 0;       // where they start in `samples`
  bool started = false;
  for (;;) {
    if (!control.wanted()) {
      a.snd_pcm_drop(pcm);
      a.snd_pcm_close(pcm);
      return {OutputEnd::How::Stopped, {}};
    }
    snd_pcm_sframes_t free = a.snd_pcm_avail_update(pcm);
    if (free < 0) {
      if (a.snd_pcm_recover(pcm, static_cast<int>(free), 1) < 0)
        return fail(started ? OutputEnd::How::Lost : OutputEnd::How::Failed, static_cast<int>(free));
      continue;
    }
    if (free > 0 && pending == 0) {
      pending = static_cast<std::size_t>(free) < bufferFrames ? static_cast<std::size_t>(free) : bufferFrames;
      at = 0;
      std::string readError;
      if (!source.read(samples.data(), pending, readError)) {
        a.snd_pcm_drop(pcm);
        a.snd_pcm_close(pcm);
        return {OutputEnd::How::Failed, readError};
      }
    }
    if (free > 0) {
      const std::size_t frames =
          static_cast<std::size_t>(free) < pending ? static_cast<std::size_t>(free) : pending;
      const snd_pcm_sframes_t written =
          a.snd_pcm_writei(pcm, samples.data() + at * static_cast<std::size_t>(source.channels()), frames);
      if (written < 0 && written != -EAGAIN) {
        if (a.snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
          return fail(started ? OutputEnd::How::Lost : OutputEnd::How::Failed, static_cast<int>(written));
        continue;
      }
      if (written > 0) {
        at += static_cast<std::size_t>(written);
        pending -= static_cast<std::size_t>(written);
        if (!started) {
          started = true;
          control.started();
        }
        // More may fit at once (the first fill, a period freed meanwhile).
        continue;
      }
    }
    for (pollfd &p : fds)
      p.revents = 0;
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
      return fail(started ? OutputEnd::How::Lost : OutputEnd::How::Failed, -errno);
    if (fds.back().revents != 0)
      drainWake(control.wakeFd);
    unsigned short revents = 0;
    a.snd_pcm_poll_descriptors_revents(pcm, fds.data(), static_cast<unsigned>(deviceFds), &revents);
    if ((revents & (POLLERR | POLLNVAL)) != 0 && a.snd_pcm_avail_update(pcm) < 0 &&
        a.snd_pcm_recover(pcm, -EPIPE, 1) < 0)
      return fail(started ? OutputEnd::How::Lost : OutputEnd::How::Failed, -EPIPE);
  }
}

}  // namespace pendrel
