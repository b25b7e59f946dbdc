#pragma once
// The two ways a sound reaches the speakers: the desktop's sound server through libpulse
// (PulseAudio, or PipeWire through pipewire-pulse) and, where no server answers, ALSA. Each plays
// a source on the calling thread (the player's own) until it is told to stop or the way is lost.
//
// Both ask for large buffers handed over a second at a time, so a ringing alarm wakes the player
// a few times a second at most, and both hand over the first part of the sound before the output
// starts, so the first thing heard is the sound, not a block of silence.

#include "audio/platform/SoundLibraries.h"
#include "audio/platform/SoundSource.h"

#include <functional>
#include <string>

namespace pendrel {

// What the output is told while it plays.
struct OutputControl {
  // False once the sound is stopped or replaced; asked whenever `wakeFd` is readable.
  std::function<bool()> wanted;
  // Readable (an eventfd) when `wanted` may have changed; the output drains it.
  int wakeFd = -1;
  // Called once, when the first part of the sound has been handed to the server or device.
  std::function<void()> started;
};

// The names the desktop shows for the stream (its volume mixer, its sound settings).
struct StreamNames {
  std::string mediaName;  // the sound's name: "Alarm01", "bell.wav"
};

struct OutputEnd {
  enum class How {
    Stopped,   // `wanted` said so
    NoServer,  // no server there (nothing listens, or libpulse is missing): try ALSA
    Failed,    // it did not start: a server that gave up on the connection, a device that refused
    Lost,      // it played, and then the server or device went away
  } how = How::Stopped;
  std::string reason;
};

OutputEnd playOnSoundServer(const PulseLibrary &pulse, SoundSource &source, const StreamNames &names,
                            const OutputControl &control);
OutputEnd playOnAlsa(const AlsaLibrary &alsa, SoundSource &source, const OutputControl &control);

// Empties the eventfd `fd`.
void drainWake(int fd);

}  // namespace pendrel
