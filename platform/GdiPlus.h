// A stand-in for the flat imaging interface the program is written against: start-up and
// shutdown, native bitmaps with their pixel formats, decoding from a stream, pixel access, the
// conversions to and from GDI bitmaps, a graphics object on a memory device context, image
// attributes with a colour matrix, the encoder list and saving to a stream by encoder identifier.
//
// Objects are owned through std::unique_ptr (GpBitmapPtr and friends); the Dispose and Delete
// calls release them. Every call may be made from any thread; one object must not be used by two
// threads at once. No call throws: a failure is a status other than Ok, and a call that decodes,
// resamples, encodes or allocates reports memory it cannot get as OutOfMemory (any other exception
// from inside as GenericError).
//
// Decoding goes through the pixel engine (DecodeEncoded: its own loaders for the common JPEG, PNG
// and TIFF layouts, QImageReader for every other format that Qt and its plug-ins read), takes the
// first frame or page, applies the EXIF orientation and refuses pictures above the pixel limit
// (MaxDecodePixels) before any pixel memory is allocated. A bitmap made from a stream decodes its
// pixels only when they are first needed; a scaled draw of the whole picture into a smaller
// rectangle decodes at reduced size where the format allows it (JPEG; DecodeTargetForShrink).
#pragma once

#include "Gdi.h"
#include "Limits.h"
#include "PictureTags.h"
#include "Result.h"
#include "Stream.h"

#include <QString>

#include <cstdint>
#include <memory>

enum GpStatus {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
};

using ARGB = std::uint32_t;
using GpPixelFormat = std::int32_t;
using PixelFormat = GpPixelFormat;

// The pixel formats a native bitmap can have. Bitmaps made by decoding are 32-bit: RGB when the
// picture has no alpha channel, ARGB (straight alpha) when it has one.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

constexpr UINT ImageLockModeRead = 1;
constexpr UINT ImageLockModeWrite = 2;

enum GpUnit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0 };

struct GpRect {
    int X;
    int Y;
    int Width;
    int Height;
};

// What a lock hands out: Scan0 points at the first row (top row) of Width x Height pixels of the
// requested format, Stride bytes apart. Reserved is ours.
struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    int Stride = 0;
    GpPixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    std::uintptr_t Reserved = 0;
};

struct ColorMatrix {
    float m[5][5];
};

// A 16-byte class identifier.
struct CLSID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    friend bool operator==(const CLSID&, const CLSID&) = default;
};

// One entry of the encoder list.
struct ImageCodecInfo {
    CLSID Clsid;
    const char16_t* CodecName;
    const char16_t* FilenameExtension;
    const char16_t* MimeType;
};

// Parameters for an encoder, as a save passes them: Count entries follow one another in memory.
// The only parameter known is EncoderQuality: one value of EncoderParameterValueTypeLong, 0..100.
struct EncoderParameter {
    CLSID Guid;
    UINT NumberOfValues;
    UINT Type;
    const void* Value;
};
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};
constexpr UINT EncoderParameterValueTypeLong = 4;
// Our identifier of the quality parameter (lossy encoders; the others ignore it).
constexpr CLSID EncoderQuality{
    0x5C3E8A27, 0x91D4, 0x4E0B, {0xA6, 0x2F, 0x73, 0x18, 0xC5, 0x0E, 0x94, 0x61}};

// ---- Start-up and shutdown ----

using NotificationHookProc = GpStatus (*)(std::uintptr_t* token);
using NotificationUnhookProc = void (*)(std::uintptr_t token);

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    std::uint32_t SuppressBackgroundThread = 0;
    std::uint32_t SuppressExternalCodecs = 0;
};

struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

// Nothing needs starting: these succeed (version 1 only) and hand out hooks that do nothing.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input,
                        GdiplusStartupOutput* output);
void GdiplusShutdown(std::uintptr_t token);

// ---- Objects ----

class GpBitmap;
class GpGraphics;
class GpImageAttributes;
using GpImage = GpBitmap;

struct GpBitmapDeleter {
    void operator()(GpBitmap* bitmap) const noexcept;
};
struct GpGraphicsDeleter {
    void operator()(GpGraphics* graphics) const noexcept;
};
struct GpImageAttributesDeleter {
    void operator()(GpImageAttributes* attributes) const noexcept;
};
using GpBitmapPtr = std::unique_ptr<GpBitmap, GpBitmapDeleter>;
using GpGraphicsPtr = std::unique_ptr<GpGraphics, GpGraphicsDeleter>;
using GpImageAttributesPtr = std::unique_ptr<GpImageAttributes, GpImageAttributesDeleter>;

// ---- Bitmaps ----

// Reads the header of the picture in the stream (its size and that it is a format Qt reads); the
// pixels are decoded later, when first needed. The bitmap keeps the stream, whose bytes must not
// change while it lives. Fails (no bitmap) when the format is unknown, the header is broken or the
// picture has more pixels than MaxDecodePixels; then `failure`, when given, gets the engine's
// reason (not in the original interface).
GpStatus GdipCreateBitmapFromStream(std::shared_ptr<IStream> stream, GpBitmapPtr& bitmap,
                                    TResult* failure = nullptr);
// A bitmap with the pixels of a GDI bitmap: 24-bit DIB sections give PixelFormat24bppRGB,
// everything else PixelFormat32bppRGB (the fourth byte is not taken as alpha). The palette is
// not used: bitmaps here carry their colours in the DIB colour table.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE palette, GpBitmapPtr& bitmap);
// A new bitmap. With scan0 null its pixels are allocated (transparent black) and owned by the
// bitmap; otherwise the rows at scan0 (stride bytes apart) are copied. The formats of this file
// are accepted. Pixels of a PixelFormat32bppPARGB bitmap are kept with straight alpha, so that
// SetPixel and saving lose nothing; a lock in that format hands them out premultiplied.
GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format,
                                   const BYTE* scan0, GpBitmapPtr& bitmap);
// Sets one pixel to a straight ARGB colour.
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color);
GpStatus GdipDisposeImage(GpBitmapPtr& image);

GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height);
// The pixel format; a bitmap that has not been decoded yet is decoded here.
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);

// Locks a rectangle for reading, writing or both in the given format; formats other than the
// bitmap's own are converted into a buffer that lives until the unlock, which writes it back when
// the lock was for writing.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);

// A new 32-bit GDI bitmap (device-dependent, top-down) of the picture. The fourth byte of each
// pixel is its alpha: pixels keep their colour and opacity, so `background` only shows through
// where a pixel is transparent, and a fully transparent pixel becomes `background` itself.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background);

// Not in the original interface: a 32-bit device-dependent bitmap with the pixels of a bitmap made
// from encoded bytes, as a read lock in the bitmap's own format and CreateBitmap would give, but
// without a copy: the decoded pixels move into the GDI bitmap, and the bitmap decodes its bytes
// again when it next needs pixels. WrongState when it cannot do that (no encoded bytes, pixels
// written since, a lock held, a format other than 32bppRGB or 32bppARGB).
GpStatus GdipHandOverHBITMAP(GpBitmap* bitmap, HBITMAP* hbm);

// Not in the original interface either: what travels with the pixels. The colour profile of a
// bitmap's pixels (decoding them first if that has not happened) and, with `metadata`, the EXIF,
// IPTC and XMP of the file it was decoded from (none for a bitmap made from pixels).
GpStatus GdipGetImageTags(GpBitmap* bitmap, bool metadata, TPictureTags* tags);
// Not in the original interface: why the bitmap's last decode gave no pixels (Ok when none
// failed): the engine's reason, or OutOfMemory.
GpStatus GdipGetImageFailure(GpBitmap* bitmap, TResult* failure);
// Gives a bitmap the profile its pixels are in and the metadata its saves write.
GpStatus GdipSetImageTags(GpBitmap* bitmap, TPictureTags tags);
// Not in the original interface: a bitmap of packed 32-bit rows (straight alpha) that takes over
// `memory` instead of copying it; `format` is PixelFormat32bppRGB, 32bppARGB or 32bppPARGB, as
// GdipCreateBitmapFromScan0 keeps them. InvalidParameter, the memory freed, when it is too small.
GpStatus GdipCreateBitmapTakingMemory(int width, int height, PixelFormat format,
                                      TZeroedMemory memory, GpBitmapPtr& bitmap);

// ---- Drawing ----

// A graphics object that draws into the bitmap selected into a memory device context.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphicsPtr& graphics);
GpStatus GdipDeleteGraphics(GpGraphicsPtr& graphics);
// Draws the source rectangle of the image into the destination rectangle, scaled with a
// high-quality filter (a three-lobe Lanczos filter when shrinking, bilinear when enlarging; alpha
// is weighted so that transparent pixels lend no colour), composited source-over onto the bitmap
// (whose fourth byte counts as alpha). Only UnitPixel is accepted; the attributes, the abort
// callback and its data must be null.
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const GpImageAttributes* attributes,
                                void* abortCallback, void* callbackData);

// ---- Image attributes ----

GpStatus GdipCreateImageAttributes(GpImageAttributesPtr& attributes);
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           BOOL enableFlag, const ColorMatrix* colorMatrix,
                                           const ColorMatrix* grayMatrix, ColorMatrixFlags flags);
GpStatus GdipDisposeImageAttributes(GpImageAttributesPtr& attributes);
// The colour matrix last set (for tests); InvalidParameter when none was set.
GpStatus GdipGetImageAttributesColorMatrix(const GpImageAttributes* attributes,
                                           ColorMatrix* colorMatrix);

// ---- Encoders and saving ----

// The encoders: one per row of the output-format table (FormatTable.h), in its order (BMP, JPEG,
// PNG, GIF, TIFF, WebP). Size is the number of bytes the list takes.
GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
// Fills `encoders`, which must have room for numEncoders entries (size bytes).
GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

// Encodes the image into the stream from its current position with the encoder of that
// identifier:
//   BMP  24-bit when every pixel is opaque, else 32-bit with an alpha mask;
//   JPEG quality 75 unless a parameter asks for another, 4:2:0 chroma subsampling, transparent
//        pixels composited over white;
//   PNG  zlib level 6, RGB when every pixel is opaque, else RGBA;
//   GIF  up to 256 colours chosen by a quantiser, with dithering; pixels less than half opaque
//        become transparent, the others are composited over white;
//   TIFF LZW with horizontal differencing, RGB, or RGBA (unassociated alpha) when needed.
// JPEG, PNG and TIFF carry the image's colour profile and metadata (GdipSetImageTags); for BMP
// and GIF the pixels are turned into sRGB first, in the bitmap itself, which is sRGB from then on.
// Parameters may be null (quality 75); an EncoderQuality parameter sets the quality of the lossy
// encoders (0 counts as 1) and any other parameter, or a quality above 100, is an
// InvalidParameter. Fails with UnknownImageFormat for an unknown identifier,
// Win32Error when the stream refuses bytes, and ValueOverflow when the picture is too large for
// the format.
GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams);
