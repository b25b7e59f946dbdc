// Parses arbitrary texts as times of day: parsing either fails with the time error or gives a
// time of day (0 <= value < 1) that renders back to the same text under "hh:nn:ss.zzz".
#include "format/DateTimeFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pendrel;
  // The first byte picks the separators and designators, the rest is the text.
  if (size < 1) {
    return 0;
  }
  TLocaleFormat locale;
  const std::uint8_t pick = data[0];
  locale.TimeSep = static_cast<char>(":.h "[pick % 4]);
  locale.DecimalSep = static_cast<char>(".,"[(pick / 4) % 2]);
  if (pick & 0x10) {
    locale.AmText = "a.m.";
    locale.PmText = "\xCE\xBC.\xCE\xBC.";
  }
  LocaleFormat = locale;

  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  try {
    const TDateTime value = ParseTimeText(text);
    if (!(value >= 0.0 && value < 1.0)) {
      std::abort();
    }
    // Whole milliseconds survive a rendering and a second parse unchanged.
    LocaleFormat.TimeSep = ':';
    LocaleFormat.DecimalSep = '.';
    if (ParseTimeText(RenderDateTime("hh:nn:ss.zzz", value)) != value) {
      std::abort();
    }
  } catch (const EConvertError &) {
  }
  return 0;
}
