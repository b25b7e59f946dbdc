#include "alarm/AlarmSound.h"

#include "alarm/BuiltInSounds.h"
#include "alarm/SoundReference.h"
#include "platform/SoundPlayer.h"

#include <filesystem>
#include <string>

namespace pendrel {

namespace {

PlayResult startSound(std::string_view reference) {
  SoundPlayer &player = SoundPlayer::instance();
  if (isFileReference(reference))
    return player.playFile(std::filesystem::path(std::string(fileReferencePath(reference))));
  const BuiltInSound *sound = findBuiltInSound(reference);
  if (sound == nullptr) {
    player.stop();
    return PlayResult::Unplayable;
  }
  // The built-in sounds are in the program's read-only data for the whole run.
  return player.playImage(sound->image);
}

// The operations turn every error into a false result: they are called from window handlers
// that must not see one.
PlayResult startSoundSafely(std::string_view reference) {
  try {
    return startSound(reference);
  } catch (...) {
    return PlayResult::Unplayable;
  }
}

}  // namespace

bool playAlarmSound(std::string_view reference) {
  return startSoundSafely(reference) == PlayResult::Playing;
}

bool playAlarmSoundOrFallback(std::string_view reference) {
  const PlayResult result = startSoundSafely(reference);
  if (result != PlayResult::Unplayable)
    return result == PlayResult::Playing;
  return startSoundSafely(FallbackAlarmSound) == PlayResult::Playing;
}

std::string alarmSoundProblem() {
  try {
    return SoundPlayer::instance().lastError();
  } catch (...) {
    return {};
  }
}

bool stopAlarmSound() {
  try {
    SoundPlayer::instance().stop();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace pendrel
