/*
 * Joins the names, captions and WAV images by position into one table, which the listing, the name
 * lookup and the index search share. The lookup returns a pointer into that table, and the index
 * search works out its answer from that pointer.
 */
#include "core/alarm/BuiltInSounds.h"

#include "core/alarm/BuiltInSoundImages.h"
#include "core/alarm/SoundReference.h"

#include <array>

namespace pendrel {

namespace {

constexpr std::array<std::string_view, BuiltInSoundCount> Names = {"alarm01", "alarm02", "alarm03", "alarm04",
                                                                   "alarm05", "alarm06", "alarm07", "alarm08",
                                                                   "alarm09", "alarm10"};
constexpr std::array<std::string_view, BuiltInSoundCount> Captions = {
    "Alarm01", "Alarm02", "Alarm03", "Alarm04", "Alarm05",
    "Alarm06", "Alarm07", "Alarm08", "Alarm09", "Alarm10"};

const std::array<BuiltInSound, BuiltInSoundCount> &table() {
  // Filled on the first call, not during this file's static initialisation, when
  // builtInSoundImages from another source might not be set up yet. The table then stays put, so
  // pointers and spans into it remain valid.
  static const std::array<BuiltInSound, BuiltInSoundCount> sounds = [] {
    std::array<BuiltInSound, BuiltInSoundCount> result;
    for (std::size_t i = 0; i < BuiltInSoundCount; ++i)
      result[i] = {Names[i], Captions[i], "WAV", builtInSoundImages[i]};
    return result;
  }();
  return sounds;
}

}  // namespace

std::span<const BuiltInSound> builtInSounds() { return table(); }

const BuiltInSound *findBuiltInSound(std::string_view name) {
  for (const BuiltInSound &sound : table()) {
    if (equalIgnoringAsciiCase(name, sound.name))
      return &sound;
  }
  return nullptr;
}

std::optional<std::size_t> builtInSoundIndex(std::string_view name) {
  const BuiltInSound *sound = findBuiltInSound(name);
  if (sound == nullptr)
    return std::nullopt;
  // The pointer leads into the array behind table(), so the difference is the position: alarm03
  // gives 2.
  return static_cast<std::size_t>(sound - table().data());
}

}  // namespace pendrel
