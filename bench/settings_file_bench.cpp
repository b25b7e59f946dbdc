// Reading and saving the settings file at start and at close, for files of the usual 34 lines and
// for files a user (or another program) made large: many comments, many sections, many keys in
// one section, one long value. Each large file is measured at 1 MB and 15 MB (the clock reads up
// to 16); the ratio against the usual file shows whether the cost grows with the size alone.
// `extra_MB` is the peak memory one read (or save) needs beyond the usual file's.
#include "LocaleGuard.h"
#include "PeakMemory.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsFileFormat.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using pendrel::test::testLocale;
namespace {

enum Shape : std::int64_t { Usual, Comments, Sections, Keys, LongValue };

// A settings file of about `bytes` bytes of the given shape, with the clock's own keys in it.
std::string fileText(Shape shape, std::int64_t bytes) {
  std::string text = pendrel::defaultSettingsText();
  std::string filler;
  filler.reserve(static_cast<std::size_t>(bytes) + 64);
  for (std::int64_t n = 0; shape != Usual && static_cast<std::int64_t>(filler.size()) < bytes; ++n) {
    const std::string number = std::to_string(n);
    switch (shape) {
    case Comments:
      filler += "; a comment the clock keeps, number " + number + "\r\n";
      break;
    case Sections:
      filler += "[Other program " + number + "]\r\nSetting=" + number + "\r\n";
      break;
    case Keys:
      if (n == 0)
        filler += "[Other program]\r\n";
      filler += "Setting" + number + "=" + number + "\r\n";
      break;
    case LongValue:
      filler = "[Other program]\r\nNotes=" + std::string(static_cast<std::size_t>(bytes), 'x') + "\r\n";
      break;
    case Usual:
      break;
    }
  }
  return text + filler;
}

std::filesystem::path benchFile(Shape shape, std::int64_t bytes) {
  const auto dir = std::filesystem::temp_directory_path() / ("pendrel-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / ("settings-" + std::to_string(shape) + "-" + std::to_string(bytes) + ".cfg");
  std::ofstream(path, std::ios::binary) << fileText(shape, bytes);
  return path;
}

void read(const std::filesystem::path &path) {
  pendrel::SettingValues values =
      pendrel::readSettingValues(pendrel::IniFile::load(path.string()), testLocale());
  benchmark::DoNotOptimize(values);
}

void save(const std::filesystem::path &path, pendrel::SettingValues &values) {
  values.left = values.left == 60 ? 61 : 60;  // a change, as a drag makes
  pendrel::updateSettingsFile(path.string(), values, testLocale());
}

// The peak memory of one read and one save of the usual file, in KB.
long usualReadKB() {
  static const long kb = [] {
    const auto path = benchFile(Usual, 0);
    return pendrel::test::peakRiseKB([&] { read(path); });
  }();
  return kb;
}

void BM_ReadSettings(benchmark::State &state) {
  const auto path = benchFile(static_cast<Shape>(state.range(0)), state.range(1));
  const long reference = usualReadKB();
  state.counters["extra_MB"] = double(pendrel::test::peakRiseKB([&] { read(path); }) - reference) / 1024;
  for (auto _ : state)
    read(path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_SaveSettings(benchmark::State &state) {
  const auto path = benchFile(static_cast<Shape>(state.range(0)), state.range(1));
  pendrel::SettingValues values =
      pendrel::readSettingValues(pendrel::IniFile::load(path.string()), testLocale());
  const long reference = usualReadKB();
  state.counters["extra_MB"] =
      double(pendrel::test::peakRiseKB([&] { save(path, values); }) - reference) / 1024;
  for (auto _ : state)
    save(path, values);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void shapes(benchmark::internal::Benchmark *b) {
  b->ArgNames({"shape", "bytes"});
  b->Args({Usual, 0});
  for (const Shape shape : {Comments, Sections, Keys, LongValue})
    for (const std::int64_t size : {std::int64_t{1} << 20, std::int64_t{15} << 20})
      b->Args({shape, size});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ReadSettings)->Apply(shapes);
BENCHMARK(BM_SaveSettings)->Apply(shapes);
