// Shrinking a picture for a fit.
#pragma once

#include "ResizeModes.h"
#include "Simd.h"

#include <QImage>
#include <QSize>

// A picture (Format_RGB32, or Format_ARGB32 with straight alpha, kept) shrunk to `target` with a
// three-lobe Lanczos filter; alpha pictures are filtered premultiplied, so transparent pixels lend
// no colour. Null unless the target is no larger than the picture either way.
// `path` picks the plain or the SSE code (the same bytes either way).
QImage ShrinkLanczos(const QImage& image, QSize target, TCodePath path = TCodePath::Simd);

// Fits the longer side of SrcW x SrcH to the smaller of W and H, either orientation; W and H
// become the fitted size. A 0 among the four leaves the source size.
void FitInto(int& W, int& H, int SrcW, int SrcH);

// A picture (Format_RGB32, or Format_ARGB32 with straight alpha, kept) resampled to `target`
// with `filter`, shrinking or enlarging each side as it needs; filtered premultiplied in floating
// point, so that transparent pixels lend no colour and a pixel left without opacity has none.
// Lanczos (three lobes), Bicubic (Catmull-Rom) and Bilinear (the triangle) are widened by the
// scale when shrinking, so every source pixel counts (Bilinear is then an area-correct average,
// not point sampling); Nearest copies the source pixel each target pixel's centre falls in,
// exactly, either way. With `linearLight` the colours are filtered as light (sRGB decoded to
// linear values, encoded again after), which keeps fine bright and dark detail from darkening.
// Null when memory ran out.
QImage ResampleImage(const QImage& image, QSize target, TResizeFilter filter,
                     bool linearLight = false);

// A light unsharp mask for a picture made much smaller: each colour channel moved away from its
// 3 x 3 binomial blur (radius one pixel, about a Gaussian of sigma 0.7) by half the difference;
// alpha is kept, and a pixel without opacity stays without colour. RGB32 or ARGB32 (straight);
// other formats and pictures under 3 x 3 come back as they are. Null when memory ran out.
QImage SharpenLightly(QImage image);
