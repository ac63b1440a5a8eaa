// Shrinking a picture for a fit.
#pragma once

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
