#include "graphics/clock/PngRows.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace pendrel {

namespace {

// libpng's error jumps skip C++ destructors: every object with one lives outside the functions
// that set a jump (readInfo, readRows), which hold plain data only.
struct Reading {
  std::FILE *file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  ~Reading() {
    if (png != nullptr)
      png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (file != nullptr)
      std::fclose(file);
  }
};

void keepError(png_structp png, png_const_charp message) {
  static_cast<Reading *>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct Layout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool interlaced = false;
};

bool readInfo(Reading &reading, Layout &layout) {
  png_structp png = reading.png;
  png_infop info = reading.info;
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_init_io(png, reading.file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  layout.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Every kind of PNG as 8-bit BGRA, the byte order of QImage::Format_ARGB32 on this machine.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t{layout.width} * 4;
}

// The sums, per target column, of the source pixels one target row covers; colours weighted by
// their alpha, so transparent pixels add no colour.
struct Sums {
  std::uint64_t *b, *g, *r, *a;
  std::uint32_t *count;

  // Adds the BGRA pixel `p` to target pixel `c`.
  void add(std::size_t c, const png_byte *p) const {
    b[c] += std::uint64_t{p[0]} * p[3];
    g[c] += std::uint64_t{p[1]} * p[3];
    r[c] += std::uint64_t{p[2]} * p[3];
    a[c] += p[3];
    ++count[c];
  }
};

void emitRow(const Sums &sums, uchar *out, int width) {
  for (int x = 0; x < width; ++x) {
    uchar *p = out + 4 * x;
    const std::uint64_t alpha = sums.a[x];
    if (alpha == 0) {
      p[0] = p[1] = p[2] = p[3] = 0;
    } else {
      p[0] = static_cast<uchar>(sums.b[x] / alpha);
      p[1] = static_cast<uchar>(sums.g[x] / alpha);
      p[2] = static_cast<uchar>(sums.r[x] / alpha);
      p[3] = static_cast<uchar>(alpha / std::max<std::uint32_t>(sums.count[x], 1));
    }
    sums.b[x] = sums.g[x] = sums.r[x] = sums.a[x] = 0;
    sums.count[x] = 0;
  }
}

bool readRows(Reading &reading, const Layout &layout, png_byte *row, const int *column, const Sums &sums,
              QImage &image) {
  png_structp png = reading.png;
  if (setjmp(png_jmpbuf(png)))
    return false;
  const int outWidth = image.width();
  const int outHeight = image.height();
  int target = 0;
  for (png_uint_32 y = 0; y < layout.height; ++y) {
    png_read_row(png, row, nullptr);
    const int rowTarget = static_cast<int>(std::uint64_t{y} * outHeight / layout.height);
    if (rowTarget != target) {
      emitRow(sums, image.scanLine(target), outWidth);
      target = rowTarget;
    }
    for (png_uint_32 x = 0; x < layout.width; ++x) {
      const png_byte *p = row + 4 * x;
      const auto c = static_cast<std::size_t>(column[x]);
      sums.add(c, p);
    }
  }
  emitRow(sums, image.scanLine(target), outWidth);
  return true;
}

// An interlaced PNG comes in seven passes, each a smaller picture of every so many pixels of the
// whole; without libpng's interlace handling (which needs the whole picture in memory) its rows
// are those of the passes. Each pixel is added to the target pixel it falls in, for the whole
// target at once: `sums` holds width x height cells of the target, row by row.
bool readPasses(Reading &reading, const Layout &layout, png_byte *row, const int *column, const Sums &sums,
                int outWidth, int outHeight) {
  png_structp png = reading.png;
  if (setjmp(png_jmpbuf(png)))
    return false;
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 passWidth = PNG_PASS_COLS(layout.width, pass);
    const png_uint_32 passHeight = PNG_PASS_ROWS(layout.height, pass);
    if (passWidth == 0 || passHeight == 0)
      continue;  // an empty pass has no rows in the file
    for (png_uint_32 passRow = 0; passRow < passHeight; ++passRow) {
      png_read_row(png, row, nullptr);
      const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(passRow, pass);
      const std::size_t first = std::size_t{y} * static_cast<unsigned>(outHeight) / layout.height *
                                static_cast<std::size_t>(outWidth);
      for (png_uint_32 passColumn = 0; passColumn < passWidth; ++passColumn) {
        const png_byte *p = row + 4 * passColumn;
        const std::size_t c =
            first + static_cast<std::size_t>(column[PNG_COL_FROM_PASS_COL(passColumn, pass)]);
        sums.add(c, p);
      }
    }
  }
  return true;
}

}  // namespace

QImage readPngShrunk(const std::string &path, int maxSide, std::string &error) {
  Reading reading;
  reading.file = std::fopen(path.c_str(), "rb");
  if (reading.file == nullptr) {
    error = "cannot open the file";
    return {};
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, reading.file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    error = "not a PNG picture";
    return {};
  }
  reading.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, keepError, ignoreWarning);
  if (reading.png == nullptr || (reading.info = png_create_info_struct(reading.png)) == nullptr) {
    error = "out of memory";
    return {};
  }
  Layout layout;
  if (!readInfo(reading, layout)) {
    error = reading.message.empty() ? "a PNG layout the reader does not know" : reading.message;
    return {};
  }
  if (layout.width == 0 || layout.height == 0)
    return {};
  const int outWidth =
      static_cast<int>(std::min<png_uint_32>(layout.width, static_cast<png_uint_32>(maxSide)));
  const int outHeight =
      static_cast<int>(std::min<png_uint_32>(layout.height, static_cast<png_uint_32>(maxSide)));
  QImage image(outWidth, outHeight, QImage::Format_ARGB32);
  std::vector<png_byte> row(std::size_t{layout.width} * 4);
  std::vector<int> column(layout.width);
  for (png_uint_32 x = 0; x < layout.width; ++x)
    column[x] = static_cast<int>(std::uint64_t{x} * static_cast<unsigned>(outWidth) / layout.width);
  if (image.isNull()) {
    error = "out of memory";
    return {};
  }
  if (layout.interlaced) {
    // Sums for every target pixel: 36 bytes each, some 7 MB for the largest target.
    const std::size_t cells = static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight);
    std::vector<std::uint64_t> b(cells), g(cells), r(cells), a(cells);
    std::vector<std::uint32_t> count(cells);
    const Sums sums{b.data(), g.data(), r.data(), a.data(), count.data()};
    if (!readPasses(reading, layout, row.data(), column.data(), sums, outWidth, outHeight)) {
      error = reading.message.empty() ? "the PNG data is damaged" : reading.message;
      return {};
    }
    for (int y = 0; y < outHeight; ++y) {
      const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth);
      emitRow(Sums{sums.b + first, sums.g + first, sums.r + first, sums.a + first, sums.count + first},
              image.scanLine(y), outWidth);
    }
    return image;
  }
  std::vector<std::uint64_t> b(outWidth), g(outWidth), r(outWidth), a(outWidth);
  std::vector<std::uint32_t> count(outWidth);
  if (!readRows(reading, layout, row.data(), column.data(),
                Sums{b.data(), g.data(), r.data(), a.data(), count.data()}, image)) {
    error = reading.message.empty() ? "the PNG data is damaged" : reading.message;
    return {};
  }
  return image;
}

}  // namespace pendrel
