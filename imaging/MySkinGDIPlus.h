// The imaging unit: the image object that decodes a picture and hands it out as a GDI bitmap at
// full or fitted size or builds itself from a bitmap, the encoder lookup by MIME type, and saving.
// Decoding, fitting and encoding are the engine's (codecs/Pipeline.h); this unit holds the picture
// between the calls.
#pragma once

#include "FormatTable.h"
#include "Gdi.h"
#include "Load.h"
#include "NativeNames.h"
#include "Stream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TMyCustomBitmap;

// ---- Start-up and shutdown ----

// Nothing needs starting or shutting down: the engine is ready when the program starts.
inline void InitializeGdiPlus() {}
inline void FinalizeGdiPlus() {}

// ---- Encoders ----

// The unit's encoder index is the position in this list; each names a row of the output-format
// table (FormatTable.h), which says everything else about the format.
constexpr std::array<const char16_t*, 6> EncoderMimeTypes = {
    u"image/bmp", u"image/png", u"image/gif", u"image/jpeg", u"image/tiff", u"image/webp"};

// The output format of an encoder index; nullptr for an index outside EncoderMimeTypes.
const TOutputFormat* EncoderFormat(std::uint8_t index);

// The quality a save asks the lossy encoders for unless told otherwise.
constexpr int DefaultSaveQuality = 75;

// The encoder (the row of the output-format table) whose MIME type equals `mime` without regard to
// case; nullptr when there is none.
const TOutputFormat* FindEncoderClsid(const QString& mime);

// Writes what `encode` puts into a stream (from its start) to a temporary file beside `path` and
// renames it over `path` once complete and on the disk, as TMySkinGDIPlusImage::SaveToFile does
// (a link's file is replaced and the link stays; the replaced file's permissions stay; nothing at
// `path` changes on any failure, and no file is left behind). The failure: SystemError with the
// errno of the call that failed, else what `encode` said; on success what `encode` gave (Ok,
// with any remark it made). An exception of `encode` passes on.
// With TLinkAtPath::Replace a symbolic link at `path` is itself replaced by the new file and the
// file it leads to is never touched (what a batch's output does: its name may be a link that
// leads anywhere).
enum class TLinkAtPath { Follow, Replace };
TResult WriteFileReplacing(const TNativeName& path, const std::function<TResult(IStream&)>& encode,
                           TLinkAtPath link = TLinkAtPath::Follow);

// ---- Image attributes ----

class TMySkinGDIPlusImageAttributes {
public:
    // Clamps to 0..1 and keeps it.
    void SetOpacity(float value);
    float Opacity() const { return FOpacity; }

private:
    float FOpacity = 1;
};

// ---- The image object ----

class TMySkinGDIPlusImage {
public:
    using Ptr = std::unique_ptr<TMySkinGDIPlusImage>;

    // The constructors. Each always gives an object; one that could not be made from its source
    // has no image (HasImage() false, Width() and Height() 0).
    // From a GDI bitmap and palette handle.
    static Ptr CreateFromHBitmap(HBITMAP bitmap, HPALETTE palette);
    // A copy of the bitmap's pixels: a 32-bit bitmap with the fourth byte of each pixel as its
    // alpha; any other through CreateFromHBitmap. The bitmap may be destroyed at once afterwards.
    static Ptr CreateFromBitmap(TMyCustomBitmap& bitmap);
    // The same picture as CreateFromBitmap, for a bitmap that is not needed any more: a 32-bit
    // top-down section hands its memory to the image instead of a copy and is left empty (0 x 0).
    // Any other bitmap is copied as CreateFromBitmap copies it, and stays as it was.
    static Ptr CreateFromBitmapTaking(TMyCustomBitmap& bitmap);
    // Reads the stream from its position to its end and keeps the bytes; the picture is decoded
    // from them when first needed.
    static Ptr CreateFromStream(IStream& stream);
    // Reads the whole file (opened for reading, shared) and closes it before returning.
    static Ptr CreateFromFile(const QString& path);

    virtual ~TMySkinGDIPlusImage();
    TMySkinGDIPlusImage(const TMySkinGDIPlusImage&) = delete;
    TMySkinGDIPlusImage& operator=(const TMySkinGDIPlusImage&) = delete;

    bool HasImage() const { return FHasImage; }
    // The picture at full size as Format_ARGB32 with straight alpha (an opaque picture's alpha is
    // 255), decoded when first needed; null without an image or when it cannot be decoded.
    const QImage& Pixels();

    // A new bitmap of the picture at full size, owned by the caller; 0 without an image or when
    // the picture cannot be decoded. The fourth byte of each pixel is its alpha.
    HBITMAP GetHBitmap();
    // A new bitmap of Width x Height (with KeepAspect, the size FitSize gives) with the picture
    // drawn into it as the engine fits pictures (FitPixels), owned by the caller; 0 without an
    // image, without KeepAspect for a width or height below 1, and when the picture cannot be
    // decoded. A JPEG is decoded at reduced size when that suffices.
    HBITMAP StretchToHBitmap(int Width, int Height, bool KeepAspect);
    // Fits the longer side of SrcW x SrcH to the smaller of W and H, either orientation; W and H
    // become the fitted size. A 0 among the four leaves the source size.
    static void FitSize(int& W, int& H, int SrcW, int SrcH);

    // What travels with the pixels to an output: the colour profile of the decoded picture and,
    // with `metadata`, the EXIF, IPTC and XMP of the file it came from. Empty without an image or
    // when the picture cannot be decoded.
    TPictureTags Tags(bool metadata);
    // The profile the pixels are in and the metadata the saves write.
    void SetTags(TPictureTags tags);

    // Lets go of the picture and of the encoded bytes it was decoded from.
    void ReleaseNative();

    // Encodes the picture with the encoder at `index` of EncoderMimeTypes into a temporary file
    // beside `path` and renames it over `path` once complete. True when the file was written.
    // Without an image, with an unknown index, when the encoder fails or when the target cannot
    // be written (missing folder, no rights, a read-only file, a full disk), nothing at `path`
    // changes and no file is left behind; the same when the encoder raises, whose exception passes
    // on. The temporary file has a short name of its own (".quarvel-XXXXXXXXXX.part"), so a target
    // name of any legal length can be written; its data reach the disk (fsync) before the rename.
    // A stop by signal removes it (TemporaryFiles.h). When it returns false, `error` (if given)
    // gets the errno of the call that failed (0 when the encoder failed or refused the picture).
    // `quality` (1..100) is the JPEG and WebP quality; the other encoder settings keep their
    // defaults.
    bool SaveToFile(const QString& path, std::uint8_t index, int quality = DefaultSaveQuality,
                    int* error = nullptr);
    // The same with the encoder of a row of the output-format table.
    bool SaveToFile(const QString& path, const TOutputFormat& format,
                    int quality = DefaultSaveQuality, int* error = nullptr);
    // SaveToFile that says why it failed: SystemError with the errno of the call that failed,
    // TooLarge for a picture the format cannot hold, OutOfMemory, or Failed.
    TResult Save(const QString& path, const TOutputFormat& format,
                 int quality = DefaultSaveQuality);
    TResult Save(const TNativeName& path, const TOutputFormat& format,
                 int quality = DefaultSaveQuality);
    // Encodes into the stream from its position; true when the encoder succeeded.
    bool SaveToStream(IStream& stream, std::uint8_t index, int quality = DefaultSaveQuality);
    bool SaveToStream(IStream& stream, const TOutputFormat& format,
                      int quality = DefaultSaveQuality);
    // SaveToStream that says why the encoder failed (TooLarge, OutOfMemory or Failed).
    TResult Encode(IStream& stream, const TOutputFormat& format, int quality = DefaultSaveQuality);

    // Why the picture could not be had, after CreateFromStream or CreateFromFile gave no
    // image or GetHBitmap or StretchToHBitmap gave no bitmap: the engine's reason (Refused,
    // Undecodable, TooLarge) or OutOfMemory. Ok when nothing failed or nothing more is known.
    const TResult& Failure() const { return FFailure; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    TMySkinGDIPlusImage() = default;
    void InitFromStream(IStream& stream);
    // Takes pixels made from a bitmap: RGB32 or ARGB32, with the fourth byte as alpha when
    // `alpha`, else opaque.
    void InitFromPixels(QImage pixels, bool alpha);
    // Decodes the encoded bytes at full size if that has not happened; false when there is no
    // picture or it cannot be decoded (FFailure says why).
    bool EnsureDecoded();
    // A GDI bitmap of `pixels`, taking them over.
    static HBITMAP HandOver(QImage pixels);

    QByteArray FEncoded;      // the bytes the picture decodes from; null for one made from pixels
    TDecodedPicture FPicture; // the decoded picture (Image null until needed) and its tags
    bool FTagsKnown = false;  // FPicture.Tags hold what a decode found or what SetTags set
    bool FHasImage = false;
    bool FDecodeFailed = false;
    int FWidth = 0;
    int FHeight = 0;
    TResult FFailure;
};
