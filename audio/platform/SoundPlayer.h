#pragma once
// The program's one sound player: it loops a WAV image or file, through SDL2_mixer, until it is
// stopped or replaced.
//
// Everything that can take time happens on the player's own thread: loading the sound library's
// audio part, opening the device (a sound server may be slow or hang), reading the file (which is
// streamed from the disk while it plays, never read whole). The calls below return at once, so
// the clock never waits for its sound. The device is open only while a sound plays, and the
// player's thread lives only as long as the device: a silent clock keeps no audio thread.
// Use it from the user-interface thread only.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace pendrel {

struct SoundRequest;

enum class PlayResult {
  Playing,     // the sound is on its way to the device, looped
  Unplayable,  // not a WAV the player can decode (or the file is missing): silence
  NoDevice,    // the sound library is missing: silence
};

class SoundPlayer : public QObject {
  Q_OBJECT
public:
  // The player of the program: one sound at a time for the whole run.
  static SoundPlayer &instance();

  // How long a device may take to start a sound before the sound counts as not played.
  static constexpr std::chrono::milliseconds StartLimit{3000};

  // Stops whatever plays, then loops this WAV image without end. The image is copied, so it need
  // not outlive the call. A device that cannot play it is told later, by `failed`.
  PlayResult playImage(std::span<const std::byte> image);

  // As playImage, for a WAV file, which is streamed while it plays. A missing file, a folder or
  // anything but a regular file, or a file that is no WAV, is Unplayable at once. A file whose
  // header passes but whose samples the decoder refuses plays the WAV image `fallback` instead,
  // where one is given (it must live for the whole run), and `fellBack` tells why.
  PlayResult playFile(const std::filesystem::path &path, std::span<const std::byte> fallback = {});

  // Ends the sound and closes the audio device; returns at once.
  void stop();

  // Whether a sound was asked for and has not failed (so far).
  bool isPlaying() const;

  // Why the last sound asked for did not play; empty while nothing failed.
  std::string lastError() const;

  // Waits, at most `limit`, until the player's thread has carried out every request: then
  // isPlaying() and lastError() tell how the last one went. False when the limit passed.
  bool waitUntilDone(std::chrono::milliseconds limit) const;

  struct Shared;

signals:
  // The sound asked for last could not be played: no working device, a device that did not answer
  // within StartLimit, or a file the decoder refused. Delivered on the user-interface thread.
  void failed(const QString &reason);
  // The file asked for last could not be decoded (`reason`), and its fallback plays instead.
  void fellBack(const QString &reason);

private:
  SoundPlayer();
  ~SoundPlayer() override;

  PlayResult fail(PlayResult result, std::string reason);
  // Hands `next` to the player's thread (started when none runs).
  void request(SoundRequest next);

  std::shared_ptr<Shared> shared_;
};

}  // namespace pendrel
