/*
 * Tells file references from built-in names by their prefix, and splits a file's path for display.
 */
#include "core/alarm/SoundReference.h"

#include <algorithm>

namespace pendrel {

// substr shortens its count to what is there, so a reference shorter than the prefix is compared
// whole and does not match.
bool isFileReference(std::string_view reference) {
  return equalIgnoringAsciiCase(reference.substr(0, FileReferencePrefix.size()), FileReferencePrefix);
}

std::string_view fileReferencePath(std::string_view reference) {
  return isFileReference(reference) ? reference.substr(FileReferencePrefix.size()) : std::string_view();
}

std::string fileReference(std::string_view path) {
  return std::string(FileReferencePrefix) + std::string(path);
}

SoundCaption soundCaption(std::string_view reference) {
  if (!isFileReference(reference))
    return {std::string(reference), {}};
  const std::string_view path = fileReferencePath(reference);
  // The separators are ASCII, so a byte search never cuts a UTF-8 character.
  const size_t cut = path.find_last_of("\\/:");
  if (cut == std::string_view::npos)
    return {std::string(path), {}};
  // The separator stays with the folder: "C:\a\b.wav" gives "b.wav" and "C:\a\". A path ending in
  // a separator gives an empty name.
  return {std::string(path.substr(cut + 1)), std::string(path.substr(0, cut + 1))};
}

}  // namespace pendrel
