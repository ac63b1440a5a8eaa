// Decoding: the header probe and the decoder of every format the engine reads. The common layouts
// of JPEG, PNG and TIFF are decoded by the engine's own loaders straight into the picture's memory
// (Loaders.h); everything else goes through Qt's image readers, with checks that turn a broken file
// into a clean failure (QtLoad.h).
#pragma once

#include "PictureTags.h"
#include "Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// What the header of an encoded picture says.
struct TDecodeProbe {
    QByteArray Format; // Qt's name of the format ("jpeg", "png", ...)
    QSize StoredSize;  // as stored, before the orientation is applied; invalid when unknown
    QSize Size;        // as shown, after the orientation
    // Why ProbeEncoded returned false: Refused, with the reason, for a file refused before any
    // reader saw it (a PNG chunk running past the end, a large picture whose data cannot cover its
    // declared size); TooLarge above the pixel limit (PixelLimit, Limits.h), the reason naming it;
    // Undecodable otherwise.
    TResult Failure;
};

// Reads the header only. False when no reader knows the bytes or the picture is larger than the
// pixel limit in force (PixelLimit); probe.Failure says which.
bool ProbeEncoded(const QByteArray& bytes, TDecodeProbe& probe);

// Decodes the first frame with its orientation applied, as Format_RGB32 when the picture has no
// alpha channel and Format_ARGB32 (straight alpha) when it has one. With a valid `atLeast` (shown
// orientation) a format that can decode at reduced size does so, giving a picture no smaller than
// `atLeast` in either direction: JPEG by eighths (ReducedDecodeSize), WebP to any size of its
// proportions (ProportionalDecodeSize), HEIF through a thumbnail that covers it; a drawing (SVG)
// is drawn at just `atLeast`; other formats decode at full size. A null image on any failure, also
// for files that decode only in part because their data is cut short or broken.
QImage DecodeEncoded(const QByteArray& bytes, QSize atLeast = QSize());

// A decoded picture with its colour profile: the carrier from the loaders to the encoders.
struct TDecodedPicture {
    QImage Image;
    // IccProfile: an RGB profile other than sRGB, or empty (the pixels are sRGB); Exif: a block a
    // loader found. Metadata stays null here: it is read from the file when an output wants it.
    TPictureTags Tags;
    // Why Image is null, as ProbeEncoded's Failure says it (Undecodable for a reader that gave up
    // on the file's data). Memory that cannot be had raises std::bad_alloc instead.
    TResult Failure;
};

// DecodeEncoded with the profile the loader found: a grey profile has been applied to the pixels
// (they are sRGB then), CMYK pictures are sRGB, and any profile that is not RGB is dropped. With
// `rawPreview` a camera RAW gives its embedded JPEG preview instead of its development when the
// preview covers `atLeast` (a RAW takes `atLeast` as the output's own size, without headroom), or
// with no `atLeast` when it is the full picture (RawPreviewServes, Loaders.h).
TDecodedPicture DecodePicture(const QByteArray& bytes, QSize atLeast = QSize(),
                              bool rawPreview = false);
