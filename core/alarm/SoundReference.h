#pragma once
// The sound reference: the one string that names the alarm sound everywhere in the program,
// either the name of a built-in sound ("Alarm01") or "FILE:" followed by the path of a WAV file.

#include "core/text/AsciiCase.h"

#include <string>
#include <string_view>

namespace pendrel {

constexpr std::string_view FileReferencePrefix = "FILE:";

// A reference is of the file form when its first five characters, ignoring the case of a-z,
// are "FILE:" ("file:" and "File:" too).
bool isFileReference(std::string_view reference);

// The path of a file reference: everything after the prefix, its case unchanged. Empty for a
// reference that is not of the file form.
std::string_view fileReferencePath(std::string_view reference);

// The reference to the sound file at `path`.
std::string fileReference(std::string_view path);

// How a sound is named to the user: a built-in sound by its name; a file by its file name, with
// its folder (everything up to the last '\', '/' or ':', kept) apart, for a hint.
struct SoundCaption {
  std::string name;
  std::string folder;
};
SoundCaption soundCaption(std::string_view reference);

}  // namespace pendrel
