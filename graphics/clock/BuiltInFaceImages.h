#pragma once
// The built-in faces (and the program's icon) as drawn at build time: resources/draw_faces.cpp draws each SVG face and
// writes its pixels together with the source that places them in the program's read-only data,
// so showing a face costs no drawing and no memory of its own.

#include <array>
#include <cstddef>
#include <span>

namespace pendrel {

// The built-in faces, numbered 0 to FaceCount - 1, each FacePictureSize pixels square.
constexpr int FaceCount = 10;
constexpr int FacePictureSize = 225;

constexpr std::size_t BuiltInFaceImageCount = FaceCount;

// Face 0 to 9, each 225 × 225 pixels of QImage::Format_ARGB32, row after row (900 bytes a row).
extern const std::array<std::span<const std::byte>, BuiltInFaceImageCount> builtInFaceImages;

// The program's own icon at the sizes the window carries, drawn the same way: each
// AppIconSizes[i] pixels square of QImage::Format_ARGB32_Premultiplied.
constexpr std::size_t AppIconCount = 3;
constexpr std::array<int, AppIconCount> AppIconSizes = {16, 32, 48};
extern const std::array<std::span<const std::byte>, AppIconCount> builtInAppIconImages;

}  // namespace pendrel
