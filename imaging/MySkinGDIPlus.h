// The imaging unit: start-up and shutdown of the imaging library, the image object that decodes a
// picture and hands it out as a GDI bitmap at full or fitted size or builds itself from a bitmap,
// the encoder lookup by MIME type, and saving.
#pragma once

#include "FormatTable.h"
#include "GdiPlus.h"
#include "NativeNames.h"
#include "Stream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TMyCustomBitmap;

// ---- Start-up and shutdown ----

// The start-up input: version 1, no debug callback, no background thread.
extern const GdiplusStartupInput StartupInput;

// Filled by InitializeGdiPlus; read by FinalizeGdiPlus.
struct TGdiPlusState {
    std::uintptr_t GdiplusToken = 0;
    std::uintptr_t GdiplusHookToken = 0;
    GdiplusStartupOutput StartupOutput;
    bool GdiplusStarted = false; // start-up and hook both succeeded
};
const TGdiPlusState& GdiPlusState();

// Once at program start, before any window: start-up, then the notification hook.
void InitializeGdiPlus();
// Once at program end: unhook and shut down when start-up succeeded.
void FinalizeGdiPlus();

// ---- Encoders ----

// The unit's encoder index is the position in this list; each names a row of the output-format
// table (FormatTable.h), which says everything else about the format.
constexpr std::array<const char16_t*, 6> EncoderMimeTypes = {
    u"image/bmp", u"image/png", u"image/gif", u"image/jpeg", u"image/tiff", u"image/webp"};

// The output format of an encoder index; nullptr for an index outside EncoderMimeTypes.
const TOutputFormat* EncoderFormat(std::uint8_t index);

// The quality a save asks the lossy encoders for unless told otherwise.
constexpr int DefaultSaveQuality = 75;

// The identifier of the first encoder whose MIME type equals `mime` without regard to case; all
// zero when there is none.
CLSID FindEncoderClsid(const QString& mime);

// Writes what `encode` puts into a stream (from its start) to a temporary file beside `path` and
// renames it over `path` once complete and on the disk, as TMySkinGDIPlusImage::SaveToFile does
// (a link's file is replaced and the link stays; the replaced file's permissions stay; nothing at
// `path` changes on any failure, and no file is left behind). The failure: SystemError with the
// errno of the call that failed, else what `encode` said. An exception of `encode` passes on.
TResult WriteFileReplacing(const TNativeName& path, const std::function<TResult(IStream&)>& encode);

// ---- Image attributes ----

class TMySkinGDIPlusImageAttributes {
public:
    // Makes the native attributes and sets the opacity to 1.
    TMySkinGDIPlusImageAttributes();
    ~TMySkinGDIPlusImageAttributes();
    TMySkinGDIPlusImageAttributes(const TMySkinGDIPlusImageAttributes&) = delete;
    TMySkinGDIPlusImageAttributes& operator=(const TMySkinGDIPlusImageAttributes&) = delete;

    // Clamps to 0..1 and, when that differs from the current opacity, sets a colour matrix that
    // scales alpha by it; the opacity is kept only when the native call succeeded.
    void SetOpacity(float value);
    float Opacity() const { return FOpacity; }
    GpImageAttributes* NativeAttributes() const { return FNativeAttributes.get(); }

private:
    float FOpacity = 0;
    GpImageAttributesPtr FNativeAttributes;
};

// ---- The image object ----

class TMySkinGDIPlusImage {
public:
    using Ptr = std::unique_ptr<TMySkinGDIPlusImage>;

    // The four constructors. Each always gives an object; one that could not be made from its
    // source has no native image (NativeImage() null, Width() and Height() 0).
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

    // Takes the native image (null allowed), makes the attributes and reads the size.
    void SetNativeImage(GpBitmapPtr image);

    // Locks the whole picture for reading in its own pixel format.
    bool LockPixels(BitmapData& data);
    bool UnlockPixels(BitmapData& data);

    // A new bitmap of the picture at full size, owned by the caller; 0 without an image or when
    // the picture cannot be decoded. The fourth byte of each pixel is its alpha.
    HBITMAP GetHBitmap();
    // A new bitmap of Width x Height (with KeepAspect, the size FitSize gives) with the picture
    // drawn into it by a high-quality filter, owned by the caller; 0 without an image, for a
    // size of 0.0001 or less, and when the picture cannot be decoded. A JPEG is decoded at
    // reduced size when that suffices.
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

    // Disposes of the native image, then of the encoded bytes it was decoded from.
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
    // `quality` (1..100) is handed to the encoder as its quality parameter; the lossy ones use it.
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

    // Why the picture could not be had, after CreateFromStream or CreateFromFile gave no native
    // image or GetHBitmap or StretchToHBitmap gave no bitmap: the engine's reason (Refused,
    // Undecodable, TooLarge) or OutOfMemory. Ok when nothing failed or nothing more is known.
    const TResult& Failure() const { return FFailure; }

    GpBitmap* NativeImage() const { return FNativeImage.get(); }
    TMySkinGDIPlusImageAttributes* Attributes() const { return FAttributes.get(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    TMySkinGDIPlusImage() = default;
    void InitFromHBitmap(HBITMAP bitmap, HPALETTE palette);
    void InitFromBitmap(TMyCustomBitmap& bitmap);
    void InitFromStream(IStream& stream);
    void InitFromFile(const QString& path);
    // Keeps why a call of `status` gave no picture: OutOfMemory, or the native image's reason.
    void NoteFailure(GpStatus status);

    std::unique_ptr<TMySkinGDIPlusImageAttributes> FAttributes;
    std::shared_ptr<IStream> FStreamMemory; // the encoded bytes the native image decodes from
    GpBitmapPtr FNativeImage;
    int FWidth = 0;
    int FHeight = 0;
    TResult FFailure;
};
