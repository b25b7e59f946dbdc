#pragma once
// Small helpers shared by the unit tests: moments from calendar dates, the locale data put back
// after a test (LocaleGuard), and whole-file reads and writes.

#include "LocaleGuard.h"
#include "core/format/DateTimeFormat.h"

#include <QDate>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pendrel::test {

// Day number of a Gregorian date, counted from 30 December 1899: the distance of the two Julian
// days as Qt's calendar counts them (years from 1 on; Qt's calendar has no year 0).
inline long long dayNumber(int y, int m, int d) {
  return QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
}

// A moment from its calendar date and time of day. Before 30 December 1899 the day counts
// backwards while the time of day still counts forwards (-1.25 is 29 December 1899 06:00).
inline Days momentAt(int y, int mo, int d, int h = 0, int n = 0, int s = 0, double ms = 0) {
  const auto day = static_cast<double>(dayNumber(y, mo, d));
  const double time = (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
  return day < 0 ? day - time : day + time;
}

inline std::string readBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeBytes(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::vector<std::string> fileNames(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pendrel::test
