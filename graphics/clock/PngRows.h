#pragma once
// A PNG file read row by row and shrunk as it is read, so a picture of any size (16 bits a channel,
// interlaced) needs only a row of it in memory: for face pictures far larger than the dial.

#include <QImage>

#include <string>

namespace pendrel {

// The PNG at `path` shrunk to at most `maxSide` pixels a side (each side on its own, as the dial
// stretches it anyway) by averaging the pixels each target pixel covers, as QImage::Format_ARGB32.
// A null image, with the reason in `error`, when the file is no PNG libpng can read. An interlaced
// PNG is read pass by pass, with a sum for every target pixel (a few MB) instead of a row.
QImage readPngShrunk(const std::string &path, int maxSide, std::string &error);

}  // namespace pendrel
