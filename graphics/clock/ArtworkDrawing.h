#pragma once
// Drawing the built-in artwork from its SVG pictures: the menu icons and the copy picture while
// the clock runs, the faces once at build time (resources/draw_faces.cpp).

#include <QImage>
#include <QString>

namespace pendrel {

// The SVG picture at `path` drawn anti-aliased onto a transparent square of `size` pixels.
// Throws std::runtime_error when the picture cannot be read.
QImage drawSvg(const QString &path, int size);
// The same onto a transparent picture of `size` pixels.
QImage drawSvg(const QString &path, QSize size);

// A face drawn from its SVG picture at `path`, `size` pixels square, as QImage::Format_ARGB32
// with only fully transparent and fully opaque pixels: edge pixels covered by half or more
// become opaque in their own (un-premultiplied) colour, the others vanish.
QImage drawFace(const QString &path, int size);

}  // namespace pendrel
