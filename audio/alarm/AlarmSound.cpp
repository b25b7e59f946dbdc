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
  return startSoundSafely(reference) != PlayResult::Unplayable;
}

bool playAlarmSoundOrFallback(std::string_view reference) {
  if (startSoundSafely(reference) != PlayResult::Unplayable)
    return true;
  return startSoundSafely(FallbackAlarmSound) != PlayResult::Unplayable;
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
