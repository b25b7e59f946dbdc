#pragma once
// The pictures compiled into the program: the ten built-in clock faces, the menu icons, the format
// editor's copy picture and the splash window's picture.

#include "graphics/clock/BuiltInFaceImages.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace pendrel {

// The menu icons, numbered 0 to IconCount - 1, each IconSize pixels square:
// 0 close (red cross), 1 font (letter A), 2 colour (grid of coloured squares),
// 3 opacity (dots fading from dark to light), 4 clock, 5 alarm clock, 6 information,
// 7 calendar page, 8 dark dial, 9 broom.
constexpr int IconCount = 10;
constexpr int IconSize = 16;

// Face `index` as a FacePictureSize x FacePictureSize QImage::Format_ARGB32 picture whose
// alpha is either 0 (transparent, colour 0) or 255 (opaque). The dial fills the picture;
// outside the dial it is transparent, and inside too, except for face 6: an opaque white square
// (the round window cuts its corners).
// A negative index gives a fully transparent picture; an index of FaceCount or more throws
// std::out_of_range("List index (<index>) out of bounds"). Drawn at build time; the picture
// shares the program's read-only data (it is copied only if changed).
QImage faceImage(int index);

// Face `index` drawn afresh at `pixels` square, for a screen with more pixels than the built-in
// picture: the same picture at a finer grain. Negative and too large indexes as faceImage.
QImage faceImage(int index, int pixels);

// Face `index` for a dial of `pixels` device pixels on a scaled screen: drawn an eighth larger and
// scaled down smoothly by the dial, as the big 1x dial is scaled from its 225-pixel picture, so
// its rim is as smooth at every scale.
QImage faceImageForPixels(int index, QSize pixels);

// Icon `index` as an IconSize x IconSize pixmap with an alpha channel.
// An index outside 0 .. IconCount - 1 throws std::out_of_range like faceImage.
QPixmap menuIcon(int index);

// The same icon for menus, sharp at every scale (drawn from the SVG for 1x to 3x).
QIcon scalableMenuIcon(int index);

// The program's own icon (a small dial), the same picture the installed menu entry shows.
QIcon applicationIcon();

// The picture of the format editor's copy button (the word Copy on a line that bends into an
// arrow), CopyPictureSize pixels square with an alpha channel.
constexpr int CopyPictureSize = 56;
QPixmap copyPicture();

// The splash window's picture: a cyan computer screen showing a white spanner, on a grey stand,
// SplashPictureWidth x SplashPictureHeight pixels with an alpha channel. Rendered once.
constexpr int SplashPictureWidth = 27;
constexpr int SplashPictureHeight = 37;
QImage splashPicture();

}  // namespace pendrel
