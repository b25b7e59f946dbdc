// Parses arbitrary texts as times of day: parsing either fails with the time error or gives a
// time of day (0 <= value < 1) that renders back to the same text under "hh:nn:ss.zzz". The read
// that takes any locale's form gives the locale's own result where that exists, and otherwise
// nothing or a time of day.
#include "core/format/DateTimeFormat.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pendrel;
  // The first byte picks the separators and designators, the rest is the text.
  if (size < 1) {
    return 0;
  }
  LocaleFormat locale;
  const std::uint8_t pick = data[0];
  locale.timeSeparator = static_cast<char>(":.h "[pick % 4]);
  locale.decimalSeparator = static_cast<char>(".,"[(pick / 4) % 2]);
  if (pick & 0x10) {
    locale.amText = "a.m.";
    locale.pmText = "\xCE\xBC.\xCE\xBC.";
  }

  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::optional<Days> anyForm = parseTimeTextAnySeparator(text, locale);
  if (anyForm && !(*anyForm >= 0.0 && *anyForm < 1.0)) {
    std::abort();
  }
  try {
    const Days value = parseTimeText(text, locale);
    if (!(value >= 0.0 && value < 1.0) || anyForm != value) {
      std::abort();
    }
    // Whole milliseconds survive a rendering and a second parse unchanged.
    LocaleFormat plain = locale;
    plain.timeSeparator = ':';
    plain.decimalSeparator = '.';
    if (parseTimeText(renderDateTime("hh:nn:ss.zzz", value, plain), plain) != value) {
      std::abort();
    }
  } catch (const ConvertError &) {
  }
  return 0;
}
