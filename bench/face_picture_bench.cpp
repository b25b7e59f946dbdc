// Reading a face picture file, as the clock does at start and the face chooser for its preview:
// a small PNG (the reference), a 10000 x 10000 PNG plain and Adam7-interlaced (both read a row at a
// time and shrunk as read), and SVG faces of 500 and 5000 elements (the most a face may have).
// `extra_MB` is the peak memory one read needs beyond the small picture's.
#include "PeakMemory.h"
#include "graphics/clock/FacePictureFile.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

namespace {

enum Picture : std::int64_t { SmallPng, LargePng, LargeInterlacedPng, Svg500, Svg5000 };

// A black and white PNG of `side` x `side` pixels, stripes of 16 pixels, written a row at a time
// (a 10000 x 10000 picture is a file of a few hundred KB).
bool writeStripedPng(const std::string &path, png_uint_32 side, bool interlaced) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row((side + 7) / 8);
  for (png_uint_32 x = 0; x < side; ++x)
    if ((x / 16) % 2 == 1)
      row[x / 8] = static_cast<png_byte>(row[x / 8] | (0x80 >> (x % 8)));
  bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng takes every whole row once per pass and picks the pass's pixels from it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < side; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

std::string writeSvg(const std::string &path, int shapes) {
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"450\" height=\"450\">\n";
  for (int i = 0; i < shapes - 1; ++i)
    out << "<circle cx=\"" << (i * 7) % 450 << "\" cy=\"" << (i * 13) % 450 << "\" r=\"9\" fill=\"#"
        << std::hex << (i * 2654435761u) % 0xFFFFFF << std::dec << "\"/>\n";
  out << "</svg>\n";
  return path;
}

std::string pictureFile(Picture picture) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("pendrel-bench-faces-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ("face-" + std::to_string(picture))).string();
  switch (picture) {
  case SmallPng: {
    QImage small(50, 50, QImage::Format_ARGB32);
    small.fill(Qt::red);
    small.save(QString::fromStdString(path + ".png"));
    return path + ".png";
  }
  case LargePng:
  case LargeInterlacedPng:
    writeStripedPng(path + ".png", 10000, picture == LargeInterlacedPng);
    return path + ".png";
  case Svg500:
    return writeSvg(path + ".svg", 500);
  case Svg5000:
    return writeSvg(path + ".svg", static_cast<int>(pendrel::MaxFaceSvgElements));
  }
  return {};
}

void load(const std::string &path) {
  const QImage face = pendrel::loadFacePictureFile(path);
  benchmark::DoNotOptimize(face.constBits());
}

long smallPictureKB() {
  static const long kb = [] {
    const std::string path = pictureFile(SmallPng);
    return pendrel::test::peakRiseKB([&] { load(path); });
  }();
  return kb;
}

void BM_LoadFacePicture(benchmark::State &state) {
  const auto picture = static_cast<Picture>(state.range(0));
  if ((picture == Svg500 || picture == Svg5000) && !QImageReader::supportedImageFormats().contains("svg")) {
    state.SkipWithError("Qt has no SVG image plugin here");
    return;
  }
  const std::string path = pictureFile(picture);
  const long reference = smallPictureKB();
  state.counters["extra_MB"] = double(pendrel::test::peakRiseKB([&] { load(path); }) - reference) / 1024;
  for (auto _ : state)
    load(path);
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_LoadFacePicture)
    ->ArgName("picture")
    ->DenseRange(SmallPng, Svg5000)
    ->Unit(benchmark::kMillisecond);
