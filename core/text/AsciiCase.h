#pragma once
// Letter case of ASCII letters only. The settings file's names and values, the format language and
// sound names are matched this way: other bytes (UTF-8 included) are never changed, and the result
// does not depend on the user's locale.

#include <algorithm>
#include <string>
#include <string_view>

namespace pendrel {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toAsciiUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), asciiUpper);
  return text;
}

inline std::string toAsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), asciiLower);
  return text;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace pendrel
