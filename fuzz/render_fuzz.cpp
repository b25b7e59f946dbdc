// Renders arbitrary formats for arbitrary moments: rendering either fails with the format error
// or returns at most 255 bytes, and never reads or writes out of bounds.
#include "format/DateTimeFormat.h"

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
  TLocaleFormat locale;
  const std::uint8_t pick = data[0];
  locale.DateSep = static_cast<char>("/.-"[pick % 3]);
  locale.TimeSep = static_cast<char>(":. "[(pick / 3) % 3]);
  if (pick & 0x40) {
    // Locale patterns that bring in further patterns and designators.
    locale.ShortDatePattern = "dddddd c/ampm 'x";
    locale.LongDatePattern = "f t tt ddddd am/pm";
    locale.ShortTimePattern = "h:mm a/p t";
    locale.LongTimePattern = "hh:nn:ss.zzz ampm c";
    locale.AmText = "";
    locale.PmText = "nachm.";
  }
  LocaleFormat = locale;

  double moment = 0;
  std::memcpy(&moment, data + 1, sizeof moment);
  const std::string_view format(reinterpret_cast<const char *>(data + 9), size - 9);
  try {
    const std::string out = RenderDateTime(format, moment);
    if (out.size() > 255) {
      std::abort();
    }
  } catch (const EConvertError &) {
  }
  return 0;
}
