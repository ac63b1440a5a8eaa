// The direct decoders of the common layouts, tried before Qt's readers. Inside of the engine; for
// its own use, its tests and benchmarks.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Baseline and progressive JPEGs in grey, YCbCr or RGB, decoded by libjpeg-turbo straight into
// Format_RGB32, at M/8 of the stored size when `target` (stored orientation) is valid: the
// smallest such size no smaller than the target. `transformation` (QImageIOHandler's) is applied
// after. False, `image` untouched, for other layouts and for data the decoder warns about: the
// general reader then takes the file, so broken files behave as they always did.
bool DecodeJpegDirect(const QByteArray& bytes, QSize target, int transformation, QImage& image);

// TIFF layouts read through libtiff directly (CodecTiffDecode.cpp). `handled` false: not such a
// layout, use Qt's reader; true: the result is final (null on failure).
QImage DecodeTiffDirect(const QByteArray& bytes, bool& handled);

// Decodes the PNG layouts photographs use (8-bit RGB, RGBA and grey, not interlaced) straight into
// a picture in the format DecodeEncoded gives. False, with `image` untouched, for any other layout
// and for anything not perfectly well formed: the general reader then decides.
bool DecodePngDirect(const QByteArray& bytes, QImage& image);
