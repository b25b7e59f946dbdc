// Arbitrary bytes as a settings file, read into the clock's values and written back, under a
// locale picked by the first byte: after the first round trip has settled the values into the
// forms the clock writes, a second round trip changes nothing, neither the text nor a value.

#include "core/format/DateTimeFormat.h"
#include "core/platform/LocaleData.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFileFormat.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
  if (!condition)
    std::abort();
}

const QList<QLocale> &locales() {
  static const QList<QLocale> all =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  return all;
}

// One round trip: what the clock reads from `text`, written back into that same file.
std::string roundTrip(std::string_view text, const pendrel::LocaleFormat &locale,
                      pendrel::SettingValues &values) {
  pendrel::IniFile ini = pendrel::IniFile::parse(text);
  values = pendrel::readSettingValues(ini, locale);
  pendrel::writeSettingValues(ini, values, locale);
  return ini.serialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2)
    return 0;
  const unsigned pick = data[0] | (data[1] << 8);
  pendrel::LocaleFormat locale;
  pendrel::fillLocaleFormat(locales()[static_cast<qsizetype>(pick % locales().size())], locale);
  const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);

  pendrel::SettingValues first, second, third;
  const std::string once = roundTrip(text, locale, first);
  const std::string twice = roundTrip(once, locale, second);
  const std::string thrice = roundTrip(twice, locale, third);
  check(twice == thrice);
  check(second == third);
  // Values that were valid in the file are written back as they were read.
  check(first.fontSize == second.fontSize && first.left == second.left && first.faceFile == second.faceFile &&
        first.dateFormat == second.dateFormat && first.alarmText == second.alarmText);
  check(second.alarmTime >= 0.0 && second.alarmTime < 1.0);
  return 0;
}
