#pragma once
// The ten alarm sounds the program carries in memory for the whole run, and their lookup by name.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace pendrel {

struct BuiltInSound {
  std::string_view name;             // "alarm01" to "alarm10"
  std::string_view caption;          // "Alarm01" to "Alarm10", as the user sees and stores it
  std::string_view type;             // always "WAV"
  std::span<const std::byte> image;  // the whole WAV file, never moved or freed
};

// All ten, in the order of their numbers.
std::span<const BuiltInSound> builtInSounds();

// The sound with this name, ignoring the case of the letters a-z ("ALARM03" finds alarm03);
// nullptr when no sound has it ("Alarm1", "Alarm 01", "").
const BuiltInSound *findBuiltInSound(std::string_view name);

// Where that sound stands in builtInSounds() (0 for Alarm01); nothing when no sound has the name.
std::optional<std::size_t> builtInSoundIndex(std::string_view name);

}  // namespace pendrel
