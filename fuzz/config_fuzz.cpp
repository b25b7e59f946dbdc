// Arbitrary bytes as a settings file, read into the clock's values and written back, under a
// locale picked by the first byte: after the first round trip has settled the values into the
// forms the clock writes, a second round trip changes nothing, neither the text nor a value.

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "format/DateTimeFormat.h"
#include "platform/LocaleData.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const QList<QLocale> &locales() {
  static const QList<QLocale> all =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  return all;
}

// One round trip: what the clock reads from `text`, written back into that same file.
std::string roundTrip(std::string_view text, pendrel::ConfigValues &values) {
  pendrel::IniFile ini = pendrel::IniFile::parse(text);
  values = pendrel::readConfigValues(ini);
  pendrel::writeConfigValues(ini, values);
  return ini.serialize();
}

bool sameValues(const pendrel::ConfigValues &a, const pendrel::ConfigValues &b) {
  return a.onTop == b.onTop && a.left == b.left && a.top == b.top && a.analog == b.analog &&
         a.fontName == b.fontName && a.fontSize == b.fontSize && a.bold == b.bold &&
         a.italic == b.italic && a.strikeOut == b.strikeOut && a.underline == b.underline &&
         a.foreColor == b.foreColor && a.backColor == b.backColor &&
         a.percentage == b.percentage && a.clockSize == b.clockSize &&
         a.colorHour == b.colorHour && a.colorMinute == b.colorMinute &&
         a.colorSecond == b.colorSecond && a.clockFace == b.clockFace &&
         a.faceFile == b.faceFile && a.alarmSound == b.alarmSound && a.alarmText == b.alarmText &&
         a.alarmTime == b.alarmTime && a.alarmFixed == b.alarmFixed && a.alarmOn == b.alarmOn &&
         a.dateFormat == b.dateFormat && a.timeFormat == b.timeFormat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned pick = data[0] | (data[1] << 8);
  pendrel::localeFormat = pendrel::LocaleFormat();
  pendrel::fillLocaleFormat(locales()[static_cast<qsizetype>(pick % locales().size())],
                            pendrel::localeFormat);
  const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);

  pendrel::ConfigValues first, second, third;
  const std::string once = roundTrip(text, first);
  const std::string twice = roundTrip(once, second);
  const std::string thrice = roundTrip(twice, third);
  check(twice == thrice);
  check(sameValues(second, third));
  // Values that were valid in the file are written back as they were read.
  check(first.fontSize == second.fontSize && first.left == second.left &&
        first.faceFile == second.faceFile && first.dateFormat == second.dateFormat &&
        first.alarmText == second.alarmText);
  check(second.alarmTime >= 0.0 && second.alarmTime < 1.0);
  return 0;
}
