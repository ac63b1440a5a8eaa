// Inside of the imaging stand-in: the native bitmap, the decoder and the encoders. Not for use
// outside platform/ except by tests.
#pragma once

#include "GdiPlus.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// ---- Decoding (GdiPlusDecode.cpp) ----

// What the header of an encoded picture says.
struct TDecodeProbe {
    QByteArray Format; // Qt's name of the format ("jpeg", "png", ...)
    QSize StoredSize;  // as stored, before the orientation is applied; invalid when unknown
    QSize Size;        // as shown, after the orientation
};

// Reads the header only. False when no reader knows the bytes or the picture is larger than
// MaxDecodePixels.
bool ProbeEncoded(const QByteArray& bytes, TDecodeProbe& probe);

// Decodes the first frame with its orientation applied, as Format_RGB32 when the picture has no
// alpha channel and Format_ARGB32 (straight alpha) when it has one. With a valid `atLeast` (shown
// orientation) a format that can decode at reduced size (JPEG) does so, giving a picture no
// smaller than `atLeast` in either direction; other formats decode at full size. A null image on
// any failure, also for files that decode only in part because their data is cut short or broken.
QImage DecodeEncoded(const QByteArray& bytes, QSize atLeast = QSize());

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

// ---- Pixel memory ----

// A zeroed picture whose pixels live in TZeroedMemory: a large one in fresh, pre-faulted huge
// pages, which is much cheaper for a picture of many megapixels than memory faulted in page by
// page. Null for an empty size or when the memory cannot be had.
QImage NewPixelImage(QSize size, QImage::Format format);

// A picture (Format_RGB32, or Format_ARGB32 with straight alpha, kept) shrunk to `target` with a
// three-lobe Lanczos filter; alpha pictures are filtered premultiplied, so transparent pixels lend
// no colour. Null unless the target is no larger than the picture either way.
QImage ShrinkLanczos(const QImage& image, QSize target);

// ---- The native bitmap ----

class GpBitmap {
public:
    // A bitmap that decodes `bytes` (read from `source`) when first needed.
    GpBitmap(std::shared_ptr<IStream> source, QByteArray bytes, const TDecodeProbe& probe);
    // A bitmap with these pixels (RGB32, ARGB32 or BGR888) and this format.
    GpBitmap(QImage pixels, PixelFormat format);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Decoded() const { return !FPixels.isNull(); }

    // Decodes the pixels if that has not happened; false when decoding failed (the bitmap then
    // stays without pixels and every later call fails at once).
    bool EnsureDecoded();
    // The pixels at full size; null unless EnsureDecoded succeeded.
    QImage& Pixels() { return FPixels; }
    PixelFormat Format() const { return FFormat; }

    // Pixels for drawing the whole picture into a target of the given size: the full pixels when
    // decoded, else a decode at reduced size where the format allows it (not kept), else the full
    // decode (kept). Null on failure.
    QImage PixelsForTarget(QSize target);

    // Raw access to the decoded pixels (valid once decoded; the pixels are never shared).
    uchar* Bits() const { return FBits; }
    qsizetype Stride() const { return FStride; }

    // Whether the pixels can be made again from the encoded bytes: none was written since.
    bool CanDecodeAgain() const { return !FEncoded.isNull() && !FModified && !FDecodeFailed; }
    // Gives the decoded pixels away; the bitmap decodes again when next needed. Only when
    // CanDecodeAgain().
    QImage TakePixels();
    // To be called before a pixel is written.
    void MarkModified() { FModified = true; }

    // The lock in progress: its buffer (the pixels converted, when the lock's format is not the
    // stored one), its rectangle and flags, and whether one is held.
    QImage LockBuffer;
    GpRect LockRect{};
    UINT LockFlags = 0;
    bool Locked = false;

private:
    void Adopt(QImage pixels);

    std::shared_ptr<IStream> FSource; // kept while the bitmap lives, as the encoded bytes are
    QByteArray FEncoded;
    bool FDecodeFailed = false;
    bool FModified = false;
    QImage FPixels;
    PixelFormat FFormat = 0;
    int FWidth = 0;
    int FHeight = 0;
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
};

// ---- Encoders (Codec*.cpp) ----
// Each writes `image` (Format_RGB32, or Format_ARGB32 with straight alpha) to the stream and
// returns Ok, Win32Error when the stream refused bytes, ValueOverflow when the picture is too large
// for the format, or GenericError.

GpStatus EncodeBmp(const QImage& image, IStream& stream);
GpStatus EncodeJpeg(const QImage& image, IStream& stream);
GpStatus EncodePng(const QImage& image, IStream& stream);
GpStatus EncodeGif(const QImage& image, IStream& stream);
GpStatus EncodeTiff(const QImage& image, IStream& stream);

// True when the picture has an alpha channel and some pixel is not fully opaque.
bool HasTransparency(const QImage& image);

// A chunked writer that collects small writes of a C codec into one buffer and hands it to the
// stream in large blocks; the first refusal of the stream sticks.
class TStreamSink {
public:
    explicit TStreamSink(IStream& stream) : FStream(stream) {}
    void Put(const void* data, std::size_t size);
    // Writes out what is buffered; false when any write was refused.
    bool Flush();
    bool Failed() const { return FFailed; }

private:
    IStream& FStream;
    QByteArray FBuffer;
    bool FFailed = false;
};
