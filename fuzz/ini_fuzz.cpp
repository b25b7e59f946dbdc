// Arbitrary bytes as a settings file: writing what was read must be stable, must keep every
// value, and a value set afterwards must read back the same before and after writing.

#include "core/settings/IniFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

void check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using pendrel::IniFile;
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);

  const IniFile parsed = IniFile::parse(bytes);
  const std::string once = parsed.serialize();
  IniFile reparsed = IniFile::parse(once);
  const std::string twice = reparsed.serialize();
  check(once == twice);
  check(parsed.hasByteOrderMark() == reparsed.hasByteOrderMark());

  // Section and key names and a value taken from the input itself: up to the first two NUL bytes.
  const size_t cut1 = bytes.find('\0');
  const size_t cut2 = cut1 == std::string_view::npos ? cut1 : bytes.find('\0', cut1 + 1);
  const std::string_view section = bytes.substr(0, std::min<size_t>(cut1, 24));
  const std::string_view key = cut1 == std::string_view::npos
                                   ? std::string_view("Key")
                                   : bytes.substr(cut1 + 1, std::min<size_t>(cut2 - cut1 - 1, 24));
  const std::string_view value = cut2 == std::string_view::npos ? bytes : bytes.substr(cut2 + 1);

  // Writing keeps every value the program could look up.
  const std::pair<std::string_view, std::string_view> names[] = {{section, key}, {"CLOCK", "OnTop"}};
  for (const auto &[s, k] : names)
    check(parsed.value(s, k) == reparsed.value(s, k));

  try {
    reparsed.setValue(section, key, value);
  } catch (const std::invalid_argument &) {
    return 0;  // a name the file cannot hold
  }
  const std::optional<std::string> stored = reparsed.value(section, key);
  check(stored.has_value());
  // Only trimmed, unless bytes that are no text had to be replaced.
  if (pendrel::isUtf8Text(value))
    check(stored->size() <= value.size());
  const std::string written = reparsed.serialize();
  const IniFile back = IniFile::parse(written);
  check(back.value(section, key) == stored);
  check(back.serialize() == written);
  return 0;
}
