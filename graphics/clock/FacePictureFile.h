#pragma once
// Reading a picture file chosen as the clock's face.

#include <QImage>

#include <cstdint>

#include <string>

namespace pendrel {

// The largest face picture file read, and the largest side a face picture is kept at.
constexpr qint64 MaxFacePictureFileSize = 64 * 1024 * 1024;
constexpr int MaxFacePictureSide = 450;
// The largest picture a face may be, in pixels, and the memory Qt's readers may take to decode one.
constexpr qint64 MaxFacePicturePixels = 100'000'000;
constexpr int MaxDecodingMegabytes = 420;
// The largest SVG face (unpacked, for SVGZ) and the most elements it may have: Qt draws it on the
// user-interface thread, in time that grows with its elements.
constexpr std::uint64_t MaxFaceSvgBytes = 4 * 1024 * 1024;
constexpr std::uint64_t MaxFaceSvgElements = 5000;

// Reads a face picture file in the format its extension names (bmp, ico, jpg, jpeg, gif, png,
// tif, tiff and whatever else Qt reads), each side at most MaxFacePictureSide pixels. Throws
// std::runtime_error naming the file when it is missing, no regular file, larger than
// MaxFacePictureFileSize, its extension is unknown or its content cannot be read in that format,
// or it is an SVG beyond MaxFaceSvgBytes or MaxFaceSvgElements.
QImage loadFacePictureFile(const std::string &path);

}  // namespace pendrel
