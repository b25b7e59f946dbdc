// Arbitrary Qt date patterns and separator texts, as a locale could give them: the translation
// into the clock's format language always renders, for any moment, without an error and within
// the length limit; a separator text always reduces to one byte that is plain ASCII.

#include "core/format/DateTimeFormat.h"
#include "core/platform/LocaleData.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pendrel;
  if (size < 10)
    return 0;
  // 8 bytes of moment (a day number within the calendar and a time of day), then UTF-16 text.
  std::uint32_t day = 0, ms = 0;
  std::memcpy(&day, data, 4);
  std::memcpy(&ms, data + 4, 4);
  const Days moment = static_cast<double>(day % 2958465) + (ms % 86400000) / 86400000.0;
  // Copied, not cast: the input bytes need not be aligned for char16_t.
  std::u16string text((size - 8) / 2, u'\0');
  std::memcpy(text.data(), data + 8, text.size() * 2);
  const QString pattern = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));

  LocaleFormat locale;
  const std::string translated = translateQtDatePattern(pattern);
  locale.shortDatePattern = translated;
  locale.longDatePattern = translated;
  for (const std::string &format :
       {translated, std::string("c"), std::string("dddddd"), std::string("ddddd tt")}) {
    try {
      check(renderDateTime(format, moment, locale).size() <= 255);
    } catch (const ConvertError &) {
      std::abort();  // a translated pattern never holds a stray "a"
    }
  }

  const char separator = reduceLocaleSeparator(std::u16string_view(text).substr(0, 4), '/');
  check(static_cast<unsigned char>(separator) < 0x80);
  return 0;
}
