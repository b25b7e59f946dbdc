// Renders arbitrary formats for arbitrary moments: rendering either fails with the format error
// or returns at most 255 bytes, and never reads or writes out of bounds.
#include "core/format/DateTimeFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pendrel;
  // The first byte picks the locale data, the next eight the moment, the rest is the format.
  if (size < 9) {
    return 0;
  }
  LocaleFormat locale;
  const std::uint8_t pick = data[0];
  locale.dateSeparator = static_cast<char>("/.-"[pick % 3]);
  locale.timeSeparator = static_cast<char>(":. "[(pick / 3) % 3]);
  if (pick & 0x40) {
    // Locale patterns that bring in further patterns and designators.
    locale.shortDatePattern = "dddddd c/ampm 'x";
    locale.longDatePattern = "f t tt ddddd am/pm";
    locale.shortTimePattern = "h:mm a/p t";
    locale.longTimePattern = "hh:nn:ss.zzz ampm c";
    locale.amText = "";
    locale.pmText = "nachm.";
  }

  double moment = 0;
  std::memcpy(&moment, data + 1, sizeof moment);
  const std::string_view format(reinterpret_cast<const char *>(data + 9), size - 9);
  try {
    const std::string out = renderDateTime(format, moment, locale);
    if (out.size() > 255) {
      std::abort();
    }
  } catch (const ConvertError &) {
  }
  return 0;
}
