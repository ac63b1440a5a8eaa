// Inside of the imaging stand-in: the native bitmap. Not for use outside platform/ except by tests.
#pragma once

#include "GdiPlus.h"
#include "Load.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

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
    // Why the last decode gave no pixels: what the engine said, or OutOfMemory when it raised
    // std::bad_alloc (which passes on). Ok after a decode that succeeded.
    const TResult& Failure() const { return FFailure; }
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

    // The profile of the pixels and the metadata to write (see GdipSetImageTags); the profile is
    // known once a decode has happened (TagsKnown).
    TPictureTags& Tags() { return FTags; }
    bool TagsKnown() const { return FTagsKnown || FEncoded.isNull(); }
    // The metadata of the encoded bytes; null for none or without encoded bytes.
    std::shared_ptr<const TMetadata> ReadMetadata() const;

    // The lock in progress: its buffer (the pixels converted, when the lock's format is not the
    // stored one), its rectangle and flags, and whether one is held.
    QImage LockBuffer;
    GpRect LockRect{};
    UINT LockFlags = 0;
    bool Locked = false;

private:
    void Adopt(QImage pixels);
    // DecodePicture of the encoded bytes, noting why it failed.
    TDecodedPicture Decode(QSize atLeast);
    void TakeTags(const TDecodedPicture& decoded);

    std::shared_ptr<IStream> FSource; // kept while the bitmap lives, as the encoded bytes are
    QByteArray FEncoded;
    bool FDecodeFailed = false;
    TResult FFailure;
    bool FModified = false;
    QImage FPixels;
    PixelFormat FFormat = 0;
    int FWidth = 0;
    int FHeight = 0;
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    TPictureTags FTags;
    bool FTagsKnown = false;
};
