/*
 * Matches sound references against the file prefix with only a-z folded to capitals, byte by byte
 * and independent of the locale, so fileReferencePath cuts the prefix off exactly when
 * isFileReference has found it.
 */
#include "alarm/SoundReference.h"

#include <algorithm>

namespace pendrel {

namespace {

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

bool isFileReference(std::string_view reference) {
  // substr shortens itself to what is there, so "FI" or an empty reference compares unequal
  // instead of reading past the end.
  return equalIgnoringAsciiCase(reference.substr(0, FileReferencePrefix.size()), FileReferencePrefix);
}

std::string_view fileReferencePath(std::string_view reference) {
  return isFileReference(reference) ? reference.substr(FileReferencePrefix.size()) : std::string_view();
}

}  // namespace pendrel
