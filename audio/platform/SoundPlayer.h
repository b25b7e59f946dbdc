#pragma once
// The program's one sound player: it loops a WAV image or file on the desktop's sound server
// (PulseAudio, or PipeWire through pipewire-pulse), or through ALSA where no server answers, until
// it is stopped or replaced.
//
// Everything that can take time happens on the player's own thread: connecting to the server (it
// may be slow or hang), opening the device, reading the file (which is decoded from the disk while
// it plays, never read whole). The calls below return at once, so the clock never waits for its
// sound. A sound that cannot reach the speakers (no server, the server went away, a device that
// refuses) is tried again every second for as long as it is wanted, and comes back by itself when
// the server does. The player's thread and its connection live only while a sound is wanted: a
// silent clock keeps neither, nor any sound library loaded before the first sound.
// The program owns one player (ClockProgram) and hands it to the windows that sound; use it from the
// user-interface thread only.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pendrel {

struct SoundRequest;

enum class PlayResult {
  Playing,     // the sound is on its way to the server or device, looped
  Unplayable,  // not a WAV the player can decode (or the file is missing): silence
  NoDevice,    // the decoder's library is missing: silence
};

class SoundPlayer : public QObject {
  Q_OBJECT
public:
  // One sound at a time. The player's thread starts with the first sound.
  SoundPlayer();
  // Stops the sound and waits briefly for the thread to close its connection.
  ~SoundPlayer() override;
  Q_DISABLE_COPY_MOVE(SoundPlayer)

  // How long a server or device may take to start a sound before `failed` says it did not answer
  // (the player goes on waiting for it, and `resumed` tells when it answers).
  static constexpr std::chrono::milliseconds StartLimit{3000};

  // Stops whatever plays, then loops this WAV image without end. The image is copied, so it need
  // not outlive the call. `name` is the sound's name as the desktop's mixer shows it. A device that
  // cannot play it is told later, by `failed`.
  PlayResult playImage(std::span<const std::byte> image, std::string_view name = {});

  // As playImage, for a WAV file, which is streamed while it plays (named by its file name). A missing file, a folder or
  // anything but a regular file, or a file that is no WAV, is Unplayable at once. A file whose
  // header passes but whose samples the decoder refuses plays the WAV image `fallback` instead,
  // where one is given (it must live for the whole run), and `fellBack` tells why.
  PlayResult playFile(const std::filesystem::path &path, std::span<const std::byte> fallback = {});

  // Ends the sound and the connection to the server or device; returns at once.
  void stop();

  // Whether a sound was asked for and is not failing (now).
  bool isPlaying() const;

  // Why the last sound asked for did not play; empty while nothing failed.
  std::string lastError() const;

  // Waits, at most `limit`, until the player's thread has carried out every request (a sound
  // reached the server or failed for the first time, a stop ended the thread): then isPlaying()
  // and lastError() tell how the last one went. False when the limit passed.
  bool waitUntilDone(std::chrono::milliseconds limit) const;

  struct Shared;

signals:
  // The sound asked for last cannot be heard: no server or device, a server that went away or
  // did not answer within StartLimit (tried again every second), or a file the decoder refused
  // (not tried again). Delivered on the user-interface thread, once until `resumed`.
  void failed(const QString &reason);
  // After `failed`, the sound reached a server or device again.
  void resumed();
  // The file asked for last could not be decoded (`reason`), and its fallback plays instead.
  void fellBack(const QString &reason);

private:
  PlayResult fail(PlayResult result, std::string reason);
  // Hands `next` to the player's thread (started when none runs).
  void request(SoundRequest next);

  std::shared_ptr<Shared> shared_;
};

}  // namespace pendrel
