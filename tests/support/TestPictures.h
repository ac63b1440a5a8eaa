// Pictures for the tests: made to show a fault (turns, palettes, alpha), read back with Qt's
// readers or with ImageMagick as a decoder of its own, and compared pixel by pixel.
#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <string>

// ---- Made pictures ----

// The colours of the four quadrants of QuadrantImage: top-left, top-right, bottom-left,
// bottom-right.
inline const QColor QuadrantColors[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};

// A picture whose four quadrants have the colours above, so every turn and mirror shows.
QImage QuadrantImage(int width, int height);

// The colour at the centre of a quadrant (0 top-left .. 3 bottom-right).
QColor QuadrantCentre(const QImage& image, int quadrant);

// A picture with smooth gradients, edges and grain, like a photograph: hard for a palette, fair
// for JPEG.
QImage PhotoLike(int w, int h, unsigned seed = 1);

// Every alpha value from 0 to 255 along x, colours varying along both axes (straight alpha).
QImage AlphaRamp(int w, int h);

// Smooth colours, as most of a photograph is: what lossy coders keep well (RGB32).
QImage Smooth(int w, int h);

// ---- Reading with Qt ----

// Decodes a file as it is stored (no orientation applied), with Qt's own readers.
QImage ReadImage(const QString& path);

// The format Qt's readers find in the file's bytes ("bmp", "jpeg", "png", "gif", "tiff"),
// whatever its name says; empty when none reads it.
QByteArray ContentFormat(const QString& path);

// ---- Comparing ----

// Red, green and blue each within `tolerance` (alpha is not looked at).
bool Near(const QColor& a, const QColor& b, int tolerance);

// Peak signal-to-noise ratio of the colour channels in dB: 99 for equal pictures, -1 for pictures
// of different sizes.
double Psnr(const QImage& a, const QImage& b);

// The largest difference of any channel, alpha included, between two pictures of one size; 256
// when the sizes differ.
int MaxDifference(const QImage& a, const QImage& b);

// As MaxDifference, but colour counts only where either pixel is not fully transparent.
int MaxVisibleDifference(const QImage& a, const QImage& b);

// Pixels equal where visible: colour only matters where alpha is not 0.
bool SameVisiblePixels(const QImage& a, const QImage& b);

// ---- ImageMagick, a decoder of its own ----

// What a shell command prints on its standard output.
QByteArray RunCapture(const std::string& command);

// A path in single quotes for the shell.
std::string Quoted(const QString& path);

// The first frame of a file as ImageMagick decodes it, orientation applied, 8 bits per channel with
// alpha; null when it cannot.
QImage MagickDecode(const QString& path);

// ImageMagick's answer to a format question about the first frame, e.g. "%m" (the format), "%Q"
// (JPEG quality) or "%[channels]"; empty when it cannot read the file.
QString MagickFormat(const QString& path, const char* format);
