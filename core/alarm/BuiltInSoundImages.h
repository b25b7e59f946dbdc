#pragma once
// The images of the built-in alarm sounds. resources/make_sounds.py writes them at build time,
// together with the source that defines this array over the program's read-only data, so the
// sounds are in memory from start-up and an alarm needs no file.

#include <array>
#include <cstddef>
#include <span>

namespace pendrel {

constexpr std::size_t BuiltInSoundCount = 10;

// Alarm01 to Alarm10 in order, each a complete WAV file as it would be on disk.
extern const std::array<std::span<const std::byte>, BuiltInSoundCount> builtInSoundImages;

}  // namespace pendrel
