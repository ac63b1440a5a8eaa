// The engine's own loaders: one per format whose common layouts it decodes straight into the
// picture's memory, all of one shape. DecodeEncoded (Load.cpp) tries the loader of the file's
// format first and hands the file to Qt's reader (QtLoad.cpp) when the loader declines it. Inside
// of the engine; for its own use, its tests and benchmarks.
#pragma once

#include "Orientation.h"
#include "PictureTags.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

enum class TLoadResult {
    NotMine, // not a layout this loader takes, or data it is not sure of: the next reader decides
    Loaded,  // `image` holds the picture as shown
    Failed,  // final: the file is broken and gives no picture
};

// What the caller wants of a loader.
struct TLoadRequest {
    // At least this size, as stored (before the orientation); invalid for the full size. A loader
    // that can decode at reduced size gives the smallest picture it can that is no smaller in
    // either direction (ReducedDecodeSize); the others decode at full size. A drawing (SVG) is
    // drawn at just this size.
    QSize Target;
    // The orientation the general reader finds in the file, to be applied after decoding.
    TOrientation Orientation = QImageIOHandler::TransformationNone;
    // Where the loader puts the source's colour profile (and an EXIF block, where it finds one
    // that the metadata reader would not) once it returns Loaded; null when nobody asks. The
    // profile is the one of the pixels as loaded; DecodePicture (Load.h) then keeps it, turns the
    // pixels into sRGB or drops it (NormaliseProfile).
    TPictureTags* Tags = nullptr;
    // Camera RAW: the camera's embedded JPEG may stand in for the development when it is large
    // enough for the target (RawPreviewServes).
    bool RawPreview = false;
};

// Each loader leaves `image` untouched unless it returns Loaded. A loaded picture is
// Format_RGB32 without an alpha channel and Format_ARGB32 (straight alpha) with one, and within
// the pixel limit.
using TLoader = TLoadResult (*)(const QByteArray& bytes, const TLoadRequest& request,
                                QImage& image);

// Baseline and progressive JPEGs in grey, YCbCr, RGB, CMYK or YCCK, decoded by libjpeg-turbo
// straight into Format_RGB32, reduced by M/8 inside the inverse DCT when the target allows it. The
// ICC profile of the APP2 segments is handed on; CMYK and YCCK are turned into sRGB through their
// profile, or the stock CMYK profile without one (Adobe's inverted layout when the file has an
// Adobe segment). NotMine for data the decoder warns about: the general reader then takes the
// file, so broken files behave as they always did.
TLoadResult JpegLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image);

// What libjpeg reads of a JPEG's header (up to its first scan): the stored size, whether the data
// is arithmetic coded, and the offset at which the first scan's data begins.
struct TJpegHeader {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool Arithmetic = false;
    qsizetype ScanAt = 0;
};
// False when libjpeg cannot read the header up to the first scan.
bool ReadJpegHeader(const QByteArray& bytes, TJpegHeader& header);

// The PNG layouts photographs use (8-bit RGB, RGBA and grey, not interlaced), at full size and
// only when no orientation is to be applied; the profile of an iCCP chunk is handed on. NotMine for
// any other layout and for anything not perfectly well formed: the general reader then decides.
TLoadResult PngLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image);

// TIFF layouts Qt's reader loses or refuses, read through libtiff: RGB and grey strips of 5 to 16
// bits or floating point, and tiles of other depths than 8. Full size; the profile of the ICC tag
// is handed on. NotMine for the other
// layouts; Failed when such a file is broken.
TLoadResult TiffLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image);

// The ICC profile of a PNG's iCCP chunk, inflated; empty when there is none or it is broken.
QByteArray PngIccProfile(const QByteArray& bytes);
// ---- Formats Qt's readers do not know, recognised by their own signatures ----

// What a file carries besides its pixels, as stored in it, for the encoders that can write it on:
// the ICC colour profile (empty when the file has none or says sRGB) and the EXIF block as a TIFF
// structure (from its "II" or "MM" byte-order mark on; empty when the file has none).
struct TEmbeddedData {
    QByteArray IccProfile;
    QByteArray Exif;
};

// What the header of a picture in one of these formats says: the size as stored and as shown (the
// loaders below apply the file's orientation themselves).
struct THeaderInfo {
    QSize StoredSize;
    QSize Size;
    // Why a probe that returned Failed refuses the file, when it can say; empty otherwise.
    QString Refusal;
};

// Each format has a header probe, which reads no pixels: NotMine when the bytes are not of its
// format, Loaded with `info` filled in (HEIF, JPEG XL and WebP give the header's size even above
// the pixel limit: ProbeEncoded judges it and names the limit), Failed for a file of its format
// whose header is broken. Its loader refuses a picture above the pixel limit and also hands on the
// file's profile and EXIF when `embedded` is given.
using TEmbeddedLoader = TLoadResult (*)(const QByteArray& bytes, const TLoadRequest& request,
                                        QImage& image, TEmbeddedData* embedded);

// HEIC/HEIF and AVIF through libheif: the primary image with its rotation and mirror, alpha, and
// 10- or 12-bit sources brought down to 8 bits. With a target, the smallest thumbnail the file
// carries that covers it is decoded instead of the primary image; otherwise full size.
TLoadResult HeifProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult HeifLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                     TEmbeddedData* embedded = nullptr);

// JPEG XL (bare code stream or container) through libjxl, oriented as the file says, its work
// spread over ParallelFor. Full size.
TLoadResult JxlProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult JxlLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData* embedded = nullptr);

// WebP (lossy, lossless, with alpha; of an animation the first frame) through libwebp, decoded
// straight into the picture's memory; a still picture is scaled by libwebp while it decodes to
// the smallest size of its proportions that covers the target (ProportionalDecodeSize).
TLoadResult WebpProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult WebpLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                     TEmbeddedData* embedded = nullptr);

// SVG drawn by Qt's SVG renderer on a transparent ground at the request's target, else at the
// picture's own size; a drawing larger than the pixel limit is drawn smaller, just within it.
// Nothing outside the file is read: of the pictures an <image> names only inline raster ones
// (data: URIs) are drawn. A drawing with too many elements or gradient stops is refused, with the
// reason in the probe's Refusal.
TLoadResult SvgProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult SvgLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData* embedded = nullptr);

// Truevision TGA (true colour, grey and colour-mapped, plain or run-length) through stb_image.
// TGA has no signature at its start: the probe checks the header's fields, so DecodeEncoded asks
// it only after every other reader has declined the file. A file whose pixel data is cut short
// fails.
TLoadResult TgaProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult TgaLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData* embedded = nullptr);

// Camera RAW through LibRaw (RawLoad.cpp): recognised by content, never by the name; of the TIFF
// files only those holding a sensor's data (DNG by its DNGVersion tag, CR2, a colour-filter-array
// directory). Developed with the camera's white balance into 8-bit sRGB, the file's orientation
// applied; at half size (each 2 x 2 block of the sensor a pixel) when the target, as shown, is no
// larger than half the picture (RawHalfSizeServes). With RawPreview the camera's JPEG preview is
// decoded instead when RawPreviewServes says it is large enough. The probe refuses, with the
// reason, a RAW file LibRaw cannot open, one above the pixel limit, uncompressed data (or
// Panasonic's pages) cut short and sensor data declared far larger than the file could hold even
// compressed, all before any memory is taken for the pixels.
TLoadResult RawProbe(const QByteArray& bytes, THeaderInfo& info);
TLoadResult RawLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData* embedded = nullptr);

// Whether a camera's preview of `preview` pixels stands in for the developed picture of
// `developed` pixels (both as shown) for an output needing `target` (invalid: the full picture):
// the same proportions within 2 %, no larger than twice the picture in either side, and no smaller
// than the target, or with no target (or one above the picture) the full picture give or take 2 %
// of each side.
bool RawPreviewServes(QSize preview, QSize developed, QSize target);

// Whether the half-size development covers `target`: at most half the developed picture in both
// directions.
bool RawHalfSizeServes(QSize developed, QSize target);

// What the header of a camera RAW file says, for planning memory: the sensor's data (raw_width x
// raw_height of LibRaw), the developed picture as shown, and the camera's preview as shown
// (empty when the file has none).
struct TRawFileHeader {
    QSize Raw;
    QSize Shown;
    QSize Preview;
};
// Reads it from the file at `path` without reading the sensor's data; false for a file that is no
// camera RAW (by the same judgement as RawProbe), that LibRaw cannot open or whose declared sensor
// data could not be in the file (which the probe refuses).
bool ReadRawFileHeader(const QString& path, TRawFileHeader& header);
