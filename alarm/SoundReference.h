#pragma once
// The sound reference: the one string that names the alarm sound everywhere in the program,
// either the name of a built-in sound ("Alarm01") or "FILE:" followed by the path of a WAV file.

#include <string_view>

namespace pendrel {

constexpr std::string_view FileReferencePrefix = "FILE:";

// True when both are equal once the ASCII letters a-z are taken as capitals. Other bytes, UTF-8
// letters included, must match exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// A reference is of the file form when its first five characters, ignoring the case of a-z,
// are "FILE:" ("file:" and "File:" too).
bool isFileReference(std::string_view reference);

// The path of a file reference: everything after the prefix, its case unchanged. Empty for a
// reference that is not of the file form.
std::string_view fileReferencePath(std::string_view reference);

}  // namespace pendrel
