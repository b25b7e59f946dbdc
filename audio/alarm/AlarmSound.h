#pragma once
// The alarm sound on the program's player, for the alarm window and the settings dialog's preview.
// A sound reference names a built-in sound ("Alarm01", any case of a-z) or a WAV file
// ("FILE:" and a path); see SoundReference.h. One sound plays at a time for the whole program:
// playing replaces whatever plays, and a request that cannot be played leaves silence.

#include <string>
#include <string_view>

namespace pendrel {

class SoundPlayer;

// What the alarm window plays instead when its own sound cannot be played, so an alarm never
// rings silently.
constexpr std::string_view FallbackAlarmSound = "Alarm01";

// How the alarm's sound started.
struct AlarmSoundStart {
  bool playing = false;  // a sound is on its way: the alarm's own, or FallbackAlarmSound
  std::string replaced;  // why the alarm's own sound gave way to FallbackAlarmSound; "" if it did not
};

// The alarm's sound on the program's player. The operations never throw: they are called from
// window handlers, and turn every error into a result.
class AlarmSound {
public:
  explicit AlarmSound(SoundPlayer &player) : player_(player) {}

  // Starts the sound the reference names, looped without end, and returns at once.
  // False, in silence, when the reference is empty, names no built-in sound, or names a file that
  // is missing, is not a regular file or is not a WAV; and when this machine cannot play sounds at
  // all (the sound library is missing). True when the sound is on its way: a device that then
  // cannot play it (none there, or a sound server that does not answer) is told by
  // SoundPlayer::failed.
  bool play(std::string_view reference);

  // As play, but plays FallbackAlarmSound when the reference's sound cannot be played: at once when
  // it cannot be started, and later (told by SoundPlayer::fellBack) when a file's header passes but
  // the decoder refuses its samples. Not playing only if even the fallback fails.
  AlarmSoundStart playOrFallback(std::string_view reference);

  // Why the last sound did not play, for the user; empty when nothing failed.
  std::string problem() const;

  // Ends whatever sound plays and the connection it had; returns at once. True unless that fails.
  bool stop();

  SoundPlayer &player() const { return player_; }

private:
  SoundPlayer &player_;
};

// The sound a reference names, for the user: a file's name ("bell.wav") or a built-in name.
std::string alarmSoundName(std::string_view reference);

}  // namespace pendrel
