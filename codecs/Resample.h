// Shrinking a picture for a fit.
#pragma once

#include <QImage>
#include <QSize>

// A picture (Format_RGB32, or Format_ARGB32 with straight alpha, kept) shrunk to `target` with a
// three-lobe Lanczos filter; alpha pictures are filtered premultiplied, so transparent pixels lend
// no colour. Null unless the target is no larger than the picture either way.
QImage ShrinkLanczos(const QImage& image, QSize target);
