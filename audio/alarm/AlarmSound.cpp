#include "audio/alarm/AlarmSound.h"

#include "audio/platform/SoundPlayer.h"
#include "core/alarm/BuiltInSounds.h"
#include "core/alarm/SoundReference.h"

#include <exception>
#include <filesystem>
#include <span>
#include <string>

namespace pendrel {

namespace {

struct Started {
  PlayResult result = PlayResult::Unplayable;
  std::string problem;  // why it is not Playing
};

// `fallback`: the image a file the decoder refuses gives way to, on the player's thread.
Started startSound(SoundPlayer &player, std::string_view reference, std::span<const std::byte> fallback) {
  if (isFileReference(reference)) {
    const PlayResult result =
        player.playFile(std::filesystem::path(std::string(fileReferencePath(reference))), fallback);
    return {result, result == PlayResult::Playing ? std::string() : player.lastError()};
  }
  const BuiltInSound *sound = findBuiltInSound(reference);
  if (sound == nullptr) {
    player.stop();
    return {PlayResult::Unplayable,
            reference.empty() ? "no sound is set" : "no built-in sound has that name"};
  }
  // The built-in sounds are in the program's read-only data for the whole run.
  const PlayResult result = player.playImage(sound->image, alarmSoundName(reference));
  return {result, result == PlayResult::Playing ? std::string() : player.lastError()};
}

// The operations turn every error into a false result: they are called from window handlers
// that must not see one.
Started startSoundSafely(SoundPlayer &player, std::string_view reference,
                         std::span<const std::byte> fallback = {}) {
  try {
    return startSound(player, reference, fallback);
  } catch (const std::exception &e) {
    return {PlayResult::Unplayable, e.what()};
  } catch (...) {
    return {PlayResult::Unplayable, "the sound could not be started"};
  }
}

}  // namespace

bool AlarmSound::play(std::string_view reference) {
  return startSoundSafely(player_, reference).result == PlayResult::Playing;
}

AlarmSoundStart AlarmSound::playOrFallback(std::string_view reference) {
  const BuiltInSound *fallback = findBuiltInSound(FallbackAlarmSound);
  const Started own =
      startSoundSafely(player_, reference, fallback ? fallback->image : std::span<const std::byte>());
  if (own.result != PlayResult::Unplayable)
    return {own.result == PlayResult::Playing, {}};
  return {startSoundSafely(player_, FallbackAlarmSound).result == PlayResult::Playing, own.problem};
}

std::string alarmSoundName(std::string_view reference) {
  if (isFileReference(reference))
    return std::filesystem::path(std::string(fileReferencePath(reference))).filename().string();
  return reference.empty() ? std::string("The alarm sound") : std::string(reference);
}

std::string AlarmSound::problem() const {
  try {
    return player_.lastError();
  } catch (...) {
    return {};
  }
}

bool AlarmSound::stop() {
  try {
    player_.stop();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace pendrel
