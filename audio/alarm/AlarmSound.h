#pragma once
// The two operations on the alarm sound, for the alarm window and the settings dialog's preview.
// A sound reference names a built-in sound ("Alarm01", any case of a-z) or a WAV file
// ("FILE:" and a path); see SoundReference.h. One sound plays at a time for the whole program:
// playing replaces whatever plays, and a request that cannot be played leaves silence.

#include <string>
#include <string_view>

namespace pendrel {

// What the alarm window plays instead when its own sound cannot be played, so an alarm never
// rings silently.
constexpr std::string_view FallbackAlarmSound = "Alarm01";

// Starts the sound the reference names, looped without end, and returns at once.
// False, in silence, when the reference is empty, names no built-in sound, or names a file that
// is missing, is not a regular file or is not a WAV; and when this machine cannot play sounds at
// all (the sound library is missing). True when the sound is on its way: a device that then
// cannot play it (none there, or a sound server that does not answer) is told by
// SoundPlayer::failed.
bool playAlarmSound(std::string_view reference);

// As playAlarmSound, but plays FallbackAlarmSound when the reference's sound cannot be played.
// False only if even that fails.
bool playAlarmSoundOrFallback(std::string_view reference);

// Why the last sound did not play, for the user; empty when nothing failed.
std::string alarmSoundProblem();

// Ends whatever sound plays and closes the audio device; returns at once. True unless that fails.
bool stopAlarmSound();

}  // namespace pendrel
