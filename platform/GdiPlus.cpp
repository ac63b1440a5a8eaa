// The imaging stand-in over the pixel engine (codecs/): bitmaps that decode lazily through
// DecodeEncoded, pixel access and locks, GDI conversions, the scaled draw and saving through the
// engine's encoders. Every call that can allocate runs inside Guarded, the boundary where
// exceptions become statuses.
#include "GdiPlusPrivate.h"

#include "Colour.h"
#include "FormatTable.h"
#include "Metadata.h"
#include "PixelMemory.h"
#include "ReducedDecode.h"
#include "Resample.h"
#include "Save.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// The boundary of an imaging call: decoding and resampling may throw, the calls do not. Memory that
// cannot be had anywhere inside becomes OutOfMemory, any other exception GenericError.
template <class TBody> GpStatus Guarded(TBody&& body) noexcept {
    // The order of the handlers matters: std::bad_alloc derives from std::exception, so it would
    // end as GenericError if the general handler came first.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    } catch (const std::exception&) {
        return GenericError;
    }
}

// Decodes the bitmap's pixels if that has not happened, guarded like a whole call: `failed` when
// the decode fails. For the calls whose other work cannot throw.
GpStatus Decoded(GpBitmap* bitmap, GpStatus failed) noexcept {
    // `failed` covers only a decode that returns false. A memory shortage inside it still comes
    // back as OutOfMemory from Guarded, whatever `failed` is.
    return Guarded([&] { return bitmap->EnsureDecoded() ? Ok : failed; });
}

} // namespace

// ---- Start-up and shutdown ----

namespace {

GpStatus HookNothing(std::uintptr_t* token) {
    if (token)
        *token = 1;
    return Ok;
}

void UnhookNothing(std::uintptr_t) {}

} // namespace

// Keeps no global state: the token is the constant 1 and GdiplusShutdown ignores it, so start-ups
// may repeat or nest without being counted. Versions other than 1 are refused before anything is
// written, and the hooks are filled in only when the caller passes an output block.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input,
                        GdiplusStartupOutput* output) {
    if (!token || !input || input->GdiplusVersion != 1)
        return InvalidParameter;
    *token = 1;
    if (output) {
        output->NotificationHook = HookNothing;
        output->NotificationUnhook = UnhookNothing;
    }
    return Ok;
}

void GdiplusShutdown(std::uintptr_t) {}

// ---- The native bitmap ----

namespace {

// Format_Invalid doubles as the answer "not supported", so a caller that takes a format from
// outside must test for it before it allocates. The 24-bit case maps to BGR888 because GDI keeps
// blue in the first byte of a pixel.
QImage::Format StorageOf(PixelFormat format) {
    switch (format) {
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: // kept straight; see GdipCreateBitmapFromScan0
        return QImage::Format_ARGB32;
    default:
        return QImage::Format_Invalid;
    }
}

// The layout a lock in this format hands out.
QImage::Format LockLayoutOf(PixelFormat format) {
    return format == PixelFormat32bppPARGB ? QImage::Format_ARGB32_Premultiplied
                                           : StorageOf(format);
}

// Sets the fourth byte of every pixel of a 32-bit picture: it carries no alpha.
void MakeOpaque(QImage& pixels) {
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

// Only Format_ARGB32 counts as having alpha; a decoder result in another layout is reported as
// 32bppRGB.
PixelFormat FormatOfDecoded(const QImage& image) {
    return image.format() == QImage::Format_ARGB32 ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

} // namespace

// Only the probed size is taken over here; FPixels stays null, and that is the mark by which
// EnsureDecoded knows there is work to do. The size may still be invalid at this point, which
// GdipCreateBitmapFromStream resolves by decoding at once.
GpBitmap::GpBitmap(std::shared_ptr<IStream> source, QByteArray bytes, const TDecodeProbe& probe)
    : FSource(std::move(source)), FEncoded(std::move(bytes)), FWidth(probe.Size.width()),
      FHeight(probe.Size.height()) {}

// A bitmap made this way has no encoded bytes behind it, so its pixels are the only copy: once
// taken they cannot be decoded again, and ReadMetadata returns null.
GpBitmap::GpBitmap(QImage pixels, PixelFormat format) : FFormat(format) {
    Adopt(std::move(pixels));
}

// Moves the pixels out without leaving a second reference, so the receiver can usually write to
// them without a copy. FBits must go to null with them, since GdipBitmapSetPixel reads it as
// "decoded". Width, height and format stay, and the next EnsureDecoded starts again from the
// encoded bytes.
QImage GpBitmap::TakePixels() {
    QImage pixels = std::exchange(FPixels, QImage());
    FBits = nullptr;
    FStride = 0;
    return pixels;
}

// The one place that keeps FBits, FStride and the size in step with FPixels. FBits is a raw
// pointer, valid only until FPixels is replaced or detached, so new pixels must come in through
// here. The size of the decoded picture replaces the one the header gave.
void GpBitmap::Adopt(QImage pixels) {
    FPixels = std::move(pixels);
    FBits = FPixels.bits(); // detaches: the pixels are ours alone from here on
    FStride = FPixels.bytesPerLine();
    FWidth = FPixels.width();
    FHeight = FPixels.height();
}

// Takes the profile and the Exif block but leaves Metadata alone, because ReadMetadata parses that
// on demand. FTagsKnown is set after a reduced decode too, which lets GdipGetImageTags answer
// without decoding the whole picture.
void GpBitmap::TakeTags(const TDecodedPicture& decoded) {
    FTags.IccProfile = decoded.Tags.IccProfile;
    FTags.Exif = decoded.Tags.Exif;
    FTagsKnown = true;
}

// Passes the Exif block found by the decoder, so a decode has to come first for it to be there;
// GdipGetImageTags sees to that order. Bitmaps without encoded bytes give null.
std::shared_ptr<const TMetadata> GpBitmap::ReadMetadata() const {
    return FEncoded.isNull() ? nullptr : TMetadata::Read(FEncoded, FTags.Exif);
}

// Runs the decoder and records the outcome, but does not store the pixels; the callers decide
// whether to keep them. An undecodable picture sets FDecodeFailed and is not tried again. A memory
// shortage records its failure but leaves that flag as it was, so a later call may succeed, and
// rethrows so that Guarded reports OutOfMemory.
TDecodedPicture GpBitmap::Decode(QSize atLeast) {
    try {
        TDecodedPicture decoded = DecodePicture(FEncoded, atLeast);
        FFailure = decoded.Failure;
        FDecodeFailed = decoded.Image.isNull();
        return decoded;
    } catch (const std::bad_alloc&) {
        FFailure = OutOfMemoryFailure();
        throw;
    }
}

// Costs one test once the pixels are there, so calls may use it freely. It returns false without a
// new attempt after a failed decode, or when there are no encoded bytes to decode.
bool GpBitmap::EnsureDecoded() {
    if (!FPixels.isNull())
        return true;
    if (FDecodeFailed || FEncoded.isNull())
        return false;
    TDecodedPicture decoded = Decode(QSize());
    if (decoded.Image.isNull())
        return false;
    // The tags and the format are read before the image is moved into Adopt, which leaves
    // decoded.Image empty.
    TakeTags(decoded);
    FFormat = FormatOfDecoded(decoded.Image);
    Adopt(std::move(decoded.Image));
    return true;
}

// Gives a scaling caller pixels that may be smaller than the bitmap but are meant to suffice for
// `target`. The caller must use the size of the returned image, not Width and Height. A null image
// means that decoding failed.
QImage GpBitmap::PixelsForTarget(QSize target) {
    if (!FPixels.isNull())
        return FPixels;
    if (FDecodeFailed || FEncoded.isNull())
        return {};
    const QSize atLeast = DecodeTargetForShrink(target);
    // A reduced decode is tried only when both sides may shrink. For a 4000 x 3000 picture, a
    // needed size of 1000 x 750 takes this path, while 1000 x 3000 goes to the full decode below.
    if (atLeast.width() < FWidth && atLeast.height() < FHeight) {
        TDecodedPicture decoded = Decode(atLeast);
        if (decoded.Image.isNull())
            return {};
        TakeTags(decoded);
        QImage reduced = std::move(decoded.Image);
        // A reduced picture is returned but not adopted: Adopt would overwrite FWidth and FHeight,
        // and the coordinates of locks, pixels and source rectangles refer to the full size.
        // FPixels stays null, so a later call that needs all pixels still decodes them.
        if (reduced.width() < FWidth || reduced.height() < FHeight)
            return reduced;
        // The format gave the whole picture: keep it rather than decode it again later.
        FFormat = FormatOfDecoded(reduced);
        Adopt(std::move(reduced));
        return FPixels;
    }
    return EnsureDecoded() ? FPixels : QImage();
}

void GpBitmapDeleter::operator()(GpBitmap* bitmap) const noexcept {
    delete bitmap;
}

// ---- Bitmaps ----

GpStatus GdipCreateBitmapFromStream(std::shared_ptr<IStream> stream, GpBitmapPtr& bitmap,
                                    TResult* failure) {
    return Guarded([&]() -> GpStatus {
        bitmap.reset();
        if (!stream)
            return InvalidParameter;
        QByteArray bytes;
        // Reading starts at the stream's current position, not at its beginning: a stream of 1000
        // bytes standing at 200 supplies 800. Only a memory stream standing at 0 can share its
        // whole array, and that path does not move the position.
        const int64_t position = stream->Seek(0, TStreamOrigin::Current);
        auto* memory = dynamic_cast<TByteArrayStream*>(stream.get());
        if (memory && position == 0) {
            bytes = memory->Bytes(); // shared, not copied
        } else {
            const int64_t size = stream->Size();
            // A negative size or position means the stream could not tell it. The upper bound
            // keeps the remaining length within an int.
            if (size < 0 || position < 0 || size - position > std::numeric_limits<int>::max())
                return InvalidParameter;
            bytes.resize(qsizetype(size - position));
            const int64_t got = stream->Read(bytes.data(), bytes.size());
            if (got < 0)
                return Win32Error;
            // A short read is not an error here; the array is cut to what arrived and the probe
            // decides whether that is a picture.
            bytes.truncate(qsizetype(got));
        }
        TDecodeProbe probe;
        // Only the probe runs now, so damage further on in the data shows up later, when the first
        // call that needs pixels decodes them.
        if (!ProbeEncoded(bytes, probe)) {
            if (failure)
                *failure = probe.Failure;
            return UnknownImageFormat;
        }
        auto made = GpBitmapPtr(new GpBitmap(stream, bytes, probe));
        if (!probe.Size.isValid()) {
            // The header does not tell the size: decode now.
            if (!made->EnsureDecoded()) {
                if (failure)
                    *failure = made->Failure();
                return UnknownImageFormat;
            }
        }
        // The caller's pointer is set only after everything has succeeded; on each failure it
        // stays null from the reset at the top.
        bitmap = std::move(made);
        return Ok;
    });
}

// The palette argument is ignored. The pixels are copied, so the caller keeps the handle and may
// delete it afterwards.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmapPtr& bitmap) {
    return Guarded([&]() -> GpStatus {
        bitmap.reset();
        TGdiBitmapView view;
        if (!hbm || !GdiDescribeBitmap(hbm, view))
            return InvalidParameter;
        if (view.Width <= 0 || view.Height <= 0)
            return InvalidParameter;
        if (!WithinPixelLimit(view.Width, view.Height))
            return OutOfMemory;
        // A 24-bit section keeps its format instead of being widened. Rows are copied one by one
        // because their ends are padded: 5 pixels are 15 bytes in a 16-byte QImage row, and only
        // the 15 are pixel data.
        if (view.IsDIBSection && view.BitsPerPixel == 24 && view.Compression == BI_RGB) {
            QImage pixels = NewPixelImage(QSize(view.Width, view.Height), QImage::Format_BGR888);
            if (pixels.isNull())
                return OutOfMemory;
            for (int y = 0; y < view.Height; ++y)
                std::memcpy(pixels.scanLine(y), view.Row(y), size_t(view.Width) * 3);
            bitmap = GpBitmapPtr(new GpBitmap(std::move(pixels), PixelFormat24bppRGB));
            return Ok;
        }
        QImage pixels = NewPixelImage(QSize(view.Width, view.Height), QImage::Format_RGB32);
        if (pixels.isNull())
            return OutOfMemory;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = view.Width;
        // The negative height asks for top-down rows, the order in which QImage stores them; a
        // positive one would turn the picture upside down.
        info.bmiHeader.biHeight = -view.Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        TScreenDC screen;
        // Fewer lines than asked for count as a failure, since the remaining rows would not hold
        // the picture.
        if (GetDIBits(screen.Get(), hbm, 0, UINT(view.Height), pixels.bits(), &info,
                      DIB_RGB_COLORS) != view.Height)
            return GenericError;
        MakeOpaque(pixels); // the fourth byte is no alpha here
        bitmap = GpBitmapPtr(new GpBitmap(std::move(pixels), PixelFormat32bppRGB));
        return Ok;
    });
}

namespace {

// Divides each channel by alpha, rounded to nearest: with alpha 128, a stored 64 becomes (64 * 255
// + 64) / 128 = 128. A channel larger than its alpha is not valid premultiplied data and is
// capped: 200 at alpha 128 would give 398 and becomes 255. Alpha 0 returns early, which also
// avoids the division by zero.
inline std::uint32_t Unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : p;
    auto ch = [&](int shift) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

} // namespace

GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format,
                                   const BYTE* scan0, GpBitmapPtr& bitmap) {
    return Guarded([&]() -> GpStatus {
        bitmap.reset();
        const QImage::Format storage = StorageOf(format);
        if (width <= 0 || height <= 0 || storage == QImage::Format_Invalid)
            return InvalidParameter;
        if (!WithinPixelLimit(width, height))
            return OutOfMemory;
        const int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
        // The stride may be negative, for rows that run backwards in memory from scan0, so its
        // magnitude is compared; widening to 64 bits first keeps abs defined for the smallest int.
        // Five 24-bit pixels need at least 15 bytes. Without scan0 the stride is not looked at.
        if (scan0 && std::abs(std::int64_t(stride)) < std::int64_t(width) * bytesPerPixel)
            return InvalidParameter;
        QImage pixels = NewPixelImage(QSize(width, height), storage);
        if (pixels.isNull())
            return OutOfMemory;
        // With no source, only 32bppRGB needs a fill, because its fourth byte is kept at 255
        // throughout.
        if (!scan0) {
            // The memory comes zeroed: transparent black already.
            if (format == PixelFormat32bppRGB)
                pixels.fill(0xFF000000u);
        } else {
            for (int y = 0; y < height; ++y) {
                // The row number is widened before the multiplication so that large pictures do
                // not overflow an int; with a negative stride the address moves down from scan0.
                const BYTE* from = scan0 + std::ptrdiff_t(y) * stride;
                uchar* to = pixels.scanLine(y);
                if (format == PixelFormat32bppPARGB) {
                    const auto* f = reinterpret_cast<const std::uint32_t*>(from);
                    auto* t = reinterpret_cast<std::uint32_t*>(to);
                    for (int x = 0; x < width; ++x)
                        t[x] = Unpremultiply(f[x]);
                } else {
                    std::memcpy(to, from, size_t(width) * bytesPerPixel);
                    if (format == PixelFormat32bppRGB) {
                        auto* t = reinterpret_cast<std::uint32_t*>(to);
                        for (int x = 0; x < width; ++x)
                            t[x] |= 0xFF000000u;
                    }
                }
            }
        }
        bitmap = GpBitmapPtr(new GpBitmap(std::move(pixels), format));
        return Ok;
    });
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color) {
    // Called once per pixel when a bitmap is built: the decoded case comes first and costs a test.
    if (!bitmap)
        return InvalidParameter;
    // Bits is null both before the first decode and after the pixels were handed over, so this one
    // test covers both cases.
    if (!bitmap->Bits()) {
        if (const GpStatus decoded = Decoded(bitmap, InvalidParameter); decoded != Ok)
            return decoded;
    }
    // The casts fold the lower bound into the upper one: -1 becomes 4294967295 and fails the same
    // comparison as a coordinate that is too large. The test must follow the decode, which can set
    // the size.
    if (unsigned(x) >= unsigned(bitmap->Width()) || unsigned(y) >= unsigned(bitmap->Height()))
        return InvalidParameter;
    // This call, a write lock and the sRGB conversion in GdipSaveImageToStream all mark the bitmap
    // before they touch the stored pixels. New code that writes pixels must do the same.
    bitmap->MarkModified();
    uchar* row = bitmap->Bits() + y * bitmap->Stride();
    // 24-bit pixels drop the alpha of `color` and 32bppRGB forces it to 255. The default case
    // stores the colour unchanged, straight alpha for 32bppPARGB as well, because that format is
    // not premultiplied in storage.
    switch (bitmap->Format()) {
    case PixelFormat24bppRGB:
        row[x * 3] = uchar(color);
        row[x * 3 + 1] = uchar(color >> 8);
        row[x * 3 + 2] = uchar(color >> 16);
        break;
    case PixelFormat32bppRGB:
        reinterpret_cast<std::uint32_t*>(row)[x] = color | 0xFF000000u;
        break;
    default:
        reinterpret_cast<std::uint32_t*>(row)[x] = color;
        break;
    }
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color) {
    if (!bitmap || !color)
        return InvalidParameter;
    if (const GpStatus decoded = Decoded(bitmap, InvalidParameter); decoded != Ok)
        return decoded;
    if (unsigned(x) >= unsigned(bitmap->Width()) || unsigned(y) >= unsigned(bitmap->Height()))
        return InvalidParameter;
    const uchar* row = bitmap->Bits() + y * bitmap->Stride();
    // A 24-bit pixel has no alpha byte, so 255 is supplied. The 32-bit formats are returned as
    // stored.
    if (bitmap->Format() == PixelFormat24bppRGB)
        *color = 0xFF000000u | row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    else
        *color = reinterpret_cast<const std::uint32_t*>(row)[x];
    return Ok;
}

// Resetting the reference leaves the caller's own pointer null, so a second call on it returns
// InvalidParameter instead of deleting twice.
GpStatus GdipDisposeImage(GpBitmapPtr& image) {
    if (!image)
        return InvalidParameter;
    image.reset();
    return Ok;
}

// Needs no decode, because the size is already known from the probe or from the pixels.
GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height) {
    if (!image || !width || !height)
        return InvalidParameter;
    *width = float(image->Width());
    *height = float(image->Height());
    return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    return Guarded([&]() -> GpStatus {
        if (!image || !format)
            return InvalidParameter;
        // The format depends on whether the decoder finds alpha, so asking for it forces a full
        // decode, unlike asking for the size.
        if (!image->EnsureDecoded())
            return GenericError;
        *format = image->Format();
        return Ok;
    });
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* data) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !data)
            return InvalidParameter;
        if (!(flags & (ImageLockModeRead | ImageLockModeWrite)))
            return InvalidParameter;
        const QImage::Format layout = LockLayoutOf(format);
        if (layout == QImage::Format_Invalid)
            return InvalidParameter;
        if (!bitmap->EnsureDecoded())
            return GenericError;
        // One lock at a time, read locks included: LockRect, LockFlags and LockBuffer hold the
        // state of a single lock.
        if (bitmap->Locked)
            return WrongState;
        const GpRect whole{0, 0, bitmap->Width(), bitmap->Height()};
        const GpRect r = rect ? *rect : whole;
        if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > whole.Width ||
            r.Y + r.Height > whole.Height)
            return InvalidParameter;
        QImage& pixels = bitmap->Pixels();
        if (flags & ImageLockModeWrite)
            bitmap->MarkModified();
        // When the stored layout is the requested one, the caller works directly in the bitmap's
        // memory. For a 24-bit bitmap with a 16-byte stride, a rectangle at X 2, Y 3 starts at 3 *
        // 16 + 2 * 3 = 54. LockBuffer stays null, which tells the unlock that nothing has to be
        // copied back.
        if (pixels.format() == layout) {
            const int bytesPerPixel = layout == QImage::Format_BGR888 ? 3 : 4;
            data->Scan0 = bitmap->Bits() + r.Y * bitmap->Stride() + r.X * bytesPerPixel;
            data->Stride = int(bitmap->Stride());
        } else {
            // Only the locked rectangle is converted, so Scan0 and Stride describe the buffer and
            // not the bitmap. It is filled even for a write-only lock, because the unlock copies
            // the whole rectangle back and pixels the caller did not write must keep their colour.
            bitmap->LockBuffer = pixels.copy(r.X, r.Y, r.Width, r.Height).convertToFormat(layout);
            if (bitmap->LockBuffer.isNull())
                return OutOfMemory;
            data->Scan0 = bitmap->LockBuffer.bits();
            data->Stride = int(bitmap->LockBuffer.bytesPerLine());
        }
        data->Width = UINT(r.Width);
        data->Height = UINT(r.Height);
        data->PixelFormat = format;
        data->Reserved = 0;
        bitmap->LockRect = r;
        bitmap->LockFlags = flags;
        bitmap->Locked = true;
        return Ok;
    });
}

// Works from the rectangle and flags stored by the lock; `data` is only tested for null, so
// changes the caller made to its fields have no effect.
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !data)
            return InvalidParameter;
        if (!bitmap->Locked)
            return WrongState;
        // Cleared before the copy back, so the bitmap does not stay locked however the rest ends.
        bitmap->Locked = false;
        // A read lock skips this, so anything written into its converted buffer is dropped.
        if ((bitmap->LockFlags & ImageLockModeWrite) && !bitmap->LockBuffer.isNull()) {
            // What was written into the converted buffer goes back into the stored format.
            QImage& pixels = bitmap->Pixels();
            const QImage back = bitmap->LockBuffer.convertToFormat(pixels.format());
            const GpRect& r = bitmap->LockRect;
            const int bytesPerPixel = pixels.format() == QImage::Format_BGR888 ? 3 : 4;
            for (int y = 0; y < r.Height && !back.isNull(); ++y)
                std::memcpy(bitmap->Bits() + (r.Y + y) * bitmap->Stride() + r.X * bytesPerPixel,
                            back.constScanLine(y), std::size_t(r.Width) * bytesPerPixel);
        }
        // Must be emptied on each unlock: a buffer left over here would make the unlock of a later
        // in-place write lock copy old pixels over the new ones.
        bitmap->LockBuffer = QImage();
        return Ok;
    });
}

// `memory` arrives by value, so the caller has given it up even when the call fails. On success
// the bitmap uses that block as its pixels, read as packed rows of width * 4 bytes.
GpStatus GdipCreateBitmapTakingMemory(int width, int height, PixelFormat format,
                                      TZeroedMemory memory, GpBitmapPtr& bitmap) {
    return Guarded([&]() -> GpStatus {
        bitmap.reset();
        if (format != PixelFormat32bppRGB && format != PixelFormat32bppARGB &&
            format != PixelFormat32bppPARGB)
            return InvalidParameter;
        if (!WithinPixelLimit(width, height))
            return InvalidParameter;
        QImage pixels = PixelImageOver(std::move(memory), QSize(width, height), StorageOf(format),
                                       std::int64_t(width) * 4);
        if (pixels.isNull())
            return InvalidParameter;
        // Incoming memory may hold anything in the fourth byte, while 32bppRGB storage keeps it at
        // 255. This is the only pass over the pixels.
        if (format == PixelFormat32bppRGB)
            MakeOpaque(pixels);
        bitmap = GpBitmapPtr(new GpBitmap(std::move(pixels), format));
        return Ok;
    });
}

// Moves the decoded pixels into a device-dependent bitmap without copying them. The GpBitmap stays
// usable: it has no pixels afterwards, and the next call that needs them decodes the encoded bytes
// again.
GpStatus GdipHandOverHBITMAP(GpBitmap* bitmap, HBITMAP* hbm) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !hbm)
            return InvalidParameter;
        *hbm = nullptr;
        // A lock may have given out a pointer into these pixels, and pixels that cannot be decoded
        // again would be lost to the bitmap, so both cases are refused.
        if (bitmap->Locked || !bitmap->CanDecodeAgain())
            return WrongState;
        if (!bitmap->EnsureDecoded())
            return GenericError;
        const QImage::Format stored = bitmap->Pixels().format();
        // The handle's memory is read as 32-bit rows, so both the declared format and the actual
        // layout have to be 32-bit and not premultiplied. This is tested before TakePixels, so a
        // refusal leaves the bitmap as it was.
        if ((bitmap->Format() != PixelFormat32bppRGB && bitmap->Format() != PixelFormat32bppARGB) ||
            (stored != QImage::Format_RGB32 && stored != QImage::Format_ARGB32))
            return WrongState;
        auto owner = std::make_shared<QImage>(bitmap->TakePixels());
        // The address and the size are read out before `owner` is moved into the new handle, which
        // then keeps the image alive until it is deleted.
        BYTE* bits = owner->bits(); // a private copy only if someone still shares the pixels
        const int width = owner->width();
        const int height = owner->height();
        // GdiCreateBitmapOver expects rows without gaps, so the stride has to be exactly four
        // bytes per pixel.
        if (!bits || owner->bytesPerLine() != qsizetype(width) * 4)
            return OutOfMemory;
        *hbm = GdiCreateBitmapOver(width, height, bits, std::move(owner));
        return *hbm ? Ok : OutOfMemory;
    });
}

namespace {

// Straight-alpha "source over" of one pixel onto another.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255)
        return src;
    const std::uint32_t da = dst >> 24;
    if (sa == 0)
        return dst;
    if (da == 0)
        return src;
    // Weights in 1/65025 units: the source counts sa * 255, the destination da * (255 - sa).
    const std::uint32_t ws = sa * 255;
    const std::uint32_t wd = da * (255 - sa);
    const std::uint32_t w = ws + wd;
    auto ch = [&](int shift) {
        const std::uint32_t c =
            (((src >> shift) & 0xFF) * ws + ((dst >> shift) & 0xFF) * wd + w / 2) / w;
        return c << shift;
    };
    const std::uint32_t a = (w + 127) / 255;
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Copies or composites `src` (RGB32 or ARGB32) into rows of 32-bit or 24-bit pixels.
void PutRows(const QImage& src, const TGdiBitmapView& view, int dstx, int dsty) {
    const int x0 = std::max(0, dstx);
    const int y0 = std::max(0, dsty);
    const int x1 = std::min(view.Width, dstx + src.width());
    const int y1 = std::min(view.Height, dsty + src.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool alpha = src.format() == QImage::Format_ARGB32;
    for (int y = y0; y < y1; ++y) {
        const auto* s =
            reinterpret_cast<const std::uint32_t*>(src.constScanLine(y - dsty)) + (x0 - dstx);
        BYTE* row = view.Row(y);
        const int n = x1 - x0;
        if (view.BitsPerPixel == 32) {
            auto* d = reinterpret_cast<std::uint32_t*>(row) + x0;
            if (!alpha) {
                std::memcpy(d, s, size_t(n) * 4);
            } else {
                for (int i = 0; i < n; ++i)
                    d[i] = Over(s[i], d[i]);
            }
        } else {
            BYTE* d = row + x0 * 3;
            for (int i = 0; i < n; ++i, d += 3) {
                // A 24-bit target counts as opaque, so the pixel below is given alpha 255 before
                // it goes into Over; the result is then opaque as well and its alpha can be
                // dropped.
                const std::uint32_t under = 0xFF000000u | d[0] | (d[1] << 8) | (d[2] << 16);
                const std::uint32_t p = alpha ? Over(s[i], under) : s[i];
                d[0] = BYTE(p);
                d[1] = BYTE(p >> 8);
                d[2] = BYTE(p >> 16);
            }
        }
    }
}

// The pixels as RGB32 or ARGB32.
QImage AsDrawable(QImage image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

} // namespace

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !hbm)
            return InvalidParameter;
        *hbm = nullptr;
        if (!bitmap->EnsureDecoded())
            return GenericError;
        const QImage src = AsDrawable(bitmap->Pixels());
        if (src.isNull())
            return OutOfMemory;
        // The owner deletes the new bitmap on an early return; release() at the end passes it to
        // the caller, who must then delete it.
        TGdiBitmapHandle made(CreateBitmap(src.width(), src.height(), 1, 32, nullptr));
        TGdiBitmapView view;
        if (!made || !GdiDescribeBitmap(made.get(), view))
            return OutOfMemory;
        for (int y = 0; y < view.Height; ++y) {
            auto* d = reinterpret_cast<std::uint32_t*>(view.Row(y));
            const auto* s = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
            if (src.format() == QImage::Format_RGB32) {
                for (int x = 0; x < view.Width; ++x)
                    d[x] = s[x] | 0xFF000000u;
            } else {
                // `background` counts only for pictures with alpha. An opaque one makes each pixel
                // opaque; with a background of alpha 0, partly transparent pixels keep their own
                // colour and alpha.
                for (int x = 0; x < view.Width; ++x)
                    d[x] = Over(s[x], background);
            }
        }
        *hbm = made.release();
        return Ok;
    });
}

// ---- Drawing ----

class GpGraphics {
public:
    explicit GpGraphics(HDC dc) : DC(dc) {}
    // Borrowed: the graphics object does not release the context, which must outlive it. The
    // selected bitmap is looked up at each draw, so the target is whatever is selected at that
    // moment.
    HDC DC;
};

// GpGraphics is defined only in this unit, so the delete has to be here, where the type is
// complete.
void GpGraphicsDeleter::operator()(GpGraphics* graphics) const noexcept {
    delete graphics;
}

GpStatus GdipCreateFromHDC(HDC dc, GpGraphicsPtr& graphics) {
    return Guarded([&]() -> GpStatus {
        graphics.reset();
        if (!dc || !GdiSelectedBitmap(dc))
            return InvalidParameter;
        graphics = GpGraphicsPtr(new GpGraphics(dc));
        return Ok;
    });
}

GpStatus GdipDeleteGraphics(GpGraphicsPtr& graphics) {
    if (!graphics)
        return InvalidParameter;
    graphics.reset();
    return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const GpImageAttributes* attributes,
                                void* abortCallback, void* callbackData) {
    return Guarded([&]() -> GpStatus {
        if (!graphics || !image)
            return InvalidParameter;
        // Attributes are refused rather than ignored, so a caller that wants a colour matrix
        // applied has to do it by other means.
        if (srcUnit != UnitPixel || attributes || abortCallback || callbackData)
            return NotImplemented;
        if (dstwidth <= 0 || dstheight <= 0 || srcwidth <= 0 || srcheight <= 0)
            return InvalidParameter;
        // The sums are made in 64 bits, so a large offset plus a large size cannot wrap round and
        // pass the test.
        if (srcx < 0 || srcy < 0 || srcx + std::int64_t(srcwidth) > image->Width() ||
            srcy + std::int64_t(srcheight) > image->Height())
            return InvalidParameter;
        const HBITMAP target = GdiSelectedBitmap(graphics->DC);
        TGdiBitmapView view;
        if (!target || !GdiDescribeBitmap(target, view))
            return InvalidParameter;

        // Only a draw of the whole picture may use a reduced decode. A partial source rectangle is
        // given in full-size coordinates, so it needs all the pixels.
        const bool whole =
            srcx == 0 && srcy == 0 && srcwidth == image->Width() && srcheight == image->Height();
        QImage pixels;
        if (whole) {
            pixels = image->PixelsForTarget(QSize(dstwidth, dstheight));
        } else if (image->EnsureDecoded()) {
            pixels = image->Pixels().copy(srcx, srcy, srcwidth, srcheight);
        }
        if (pixels.isNull())
            return GenericError;
        pixels = AsDrawable(std::move(pixels));
        // Compares with the pixels actually received, which a reduced decode may have made smaller
        // than the source; if they already have the target size, no scaling is done. The shrinking
        // filter needs both sides to shrink or stay equal: 100 x 100 to 50 x 200 takes the other
        // branch.
        if (pixels.size() != QSize(dstwidth, dstheight)) {
            // Lanczos when shrinking, bilinear when enlarging; alpha pictures are scaled
            // premultiplied, so transparent pixels lend no colour.
            if (dstwidth <= pixels.width() && dstheight <= pixels.height())
                pixels = ShrinkLanczos(pixels, QSize(dstwidth, dstheight));
            else
                pixels = AsDrawable(pixels.scaled(dstwidth, dstheight, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
        }
        if (pixels.isNull())
            return OutOfMemory;

        const bool direct =
            view.Compression == BI_RGB && (view.BitsPerPixel == 32 || view.BitsPerPixel == 24);
        if (direct) {
            PutRows(pixels, view, dstx, dsty);
            return Ok;
        }
        // Other layouts: draw into a 32-bit copy and convert back.
        TGdiBitmapHandle scratch(CreateBitmap(view.Width, view.Height, 1, 32, nullptr));
        TGdiBitmapView scratchView;
        // The scratch bitmap is filled from the target first: alpha pixels must blend with what is
        // already there, and the copy back covers the whole bitmap, including the area outside the
        // drawn rectangle.
        if (!scratch || !GdiCopyPixels(target, scratch.get()) ||
            !GdiDescribeBitmap(scratch.get(), scratchView))
            return OutOfMemory;
        PutRows(pixels, scratchView, dstx, dsty);
        return GdiCopyPixels(scratch.get(), target) ? Ok : GenericError;
    });
}

// ---- Image attributes ----

class GpImageAttributes {
public:
    // Tells whether Matrix counts. Switching the matrix off clears only this flag; the old values
    // stay but cannot be read back through GdipGetImageAttributesColorMatrix.
    bool HasMatrix = false;
    ColorMatrix Matrix{};
};

void GpImageAttributesDeleter::operator()(GpImageAttributes* attributes) const noexcept {
    delete attributes;
}

GpStatus GdipCreateImageAttributes(GpImageAttributesPtr& attributes) {
    return Guarded([&]() -> GpStatus {
        // The new object is allocated before the old one is dropped, so if memory runs out the
        // caller keeps the attributes it had.
        attributes = GpImageAttributesPtr(new GpImageAttributes);
        return Ok;
    });
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           BOOL enableFlag, const ColorMatrix* colorMatrix,
                                           const ColorMatrix* grayMatrix, ColorMatrixFlags flags) {
    // These tests come before enableFlag is looked at, so a call that switches the matrix off also
    // needs a valid type and flags; only colorMatrix may then be null. Both accepted types share
    // the one stored matrix.
    if (!attributes || grayMatrix || flags != ColorMatrixFlagsDefault)
        return InvalidParameter;
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap)
        return InvalidParameter;
    if (!enableFlag) {
        attributes->HasMatrix = false;
        return Ok;
    }
    if (!colorMatrix)
        return InvalidParameter;
    attributes->Matrix = *colorMatrix;
    attributes->HasMatrix = true;
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributesPtr& attributes) {
    if (!attributes)
        return InvalidParameter;
    attributes.reset();
    return Ok;
}

GpStatus GdipGetImageAttributesColorMatrix(const GpImageAttributes* attributes,
                                           ColorMatrix* colorMatrix) {
    if (!attributes || !colorMatrix || !attributes->HasMatrix)
        return InvalidParameter;
    *colorMatrix = attributes->Matrix;
    return Ok;
}

// ---- Encoders and saving ----

namespace {

// Our identifiers: one family, the last byte tells the encoder.
constexpr CLSID EncoderId(std::uint8_t last) {
    return CLSID{0x7A3C51E0, 0x4B1D, 0x4F52, {0x9E, 0x61, 0x2C, 0x0D, 0x51, 0x7A, 0x40, last}};
}

// The encoder of a row of the output-format table carries the row's number in its identifier.
CLSID EncoderIdOf(int row) {
    return EncoderId(static_cast<std::uint8_t>(row + 1));
}

// The row whose encoder has this identifier, or nullptr.
const TOutputFormat* EncoderRow(const CLSID& clsid) {
    for (int i = 0; i < OutputFormatCount(); ++i)
        if (EncoderIdOf(i) == clsid)
            return OutputFormat(i);
    return nullptr;
}

UINT EncoderCount() {
    return UINT(OutputFormatCount());
}

// Failed shares the final return with any value outside the enumeration; there is no default case,
// so compilers can warn when a new status is not handled.
GpStatus StatusOf(TSaveStatus status) {
    switch (status) {
    case TSaveStatus::Ok:
        return Ok;
    case TSaveStatus::WriteFailed:
        return Win32Error;
    case TSaveStatus::TooLarge:
        return ValueOverflow;
    case TSaveStatus::OutOfMemory:
        return OutOfMemory;
    case TSaveStatus::InvalidInput:
        return InvalidParameter;
    case TSaveStatus::Failed:
        break;
    }
    return GenericError;
}

// The encoder parameters into what the savers take; false for a parameter we do not know or a
// value out of its range.
bool ReadEncoderParameters(const EncoderParameters* encoderParams, TSaveParams& params) {
    if (!encoderParams)
        return true;
    const EncoderParameter* parameter = encoderParams->Parameter;
    for (UINT i = 0; i < encoderParams->Count; ++i, ++parameter) {
        if (!(parameter->Guid == EncoderQuality) || parameter->NumberOfValues != 1 ||
            parameter->Type != EncoderParameterValueTypeLong || !parameter->Value)
            return false;
        std::uint32_t quality = 0;
        // Value is an untyped pointer whose alignment is not known, so the number is copied out
        // rather than read through a cast.
        std::memcpy(&quality, parameter->Value, sizeof quality);
        if (quality > 100)
            return false;
        // The caller's range is 0 to 100 but the savers get at least 1, so 0 and 1 mean the same.
        params.Quality = std::max<int>(1, static_cast<int>(quality));
    }
    return true;
}

} // namespace

// First half of a two-step call: the caller allocates `size` bytes and passes both numbers to
// GdipGetImageEncoders, which wants the exact count but accepts a larger buffer.
GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (!numEncoders || !size)
        return InvalidParameter;
    *numEncoders = EncoderCount();
    *size = EncoderCount() * UINT(sizeof(ImageCodecInfo));
    return Ok;
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    if (!encoders || numEncoders != EncoderCount() ||
        size < EncoderCount() * UINT(sizeof(ImageCodecInfo)))
        return InvalidParameter;
    for (UINT i = 0; i < EncoderCount(); ++i) {
        const TOutputFormat& row = *OutputFormat(int(i));
        encoders[i] = {EncoderIdOf(int(i)), row.CodecName, row.Patterns, row.MimeType};
    }
    return Ok;
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams) {
    return Guarded([&]() -> GpStatus {
        TSaveParams params;
        if (!image || !stream || !clsidEncoder || !ReadEncoderParameters(encoderParams, params))
            return InvalidParameter;
        const TOutputFormat* encoder = EncoderRow(*clsidEncoder);
        if (!encoder)
            return UnknownImageFormat;
        if (!image->EnsureDecoded())
            return GenericError;
        params.IccProfile = image->Tags().IccProfile;
        // The metadata is not read from the encoded bytes here. To keep it, a caller fetches it
        // with GdipGetImageTags and attaches it to the image being saved with GdipSetImageTags.
        params.Metadata = image->Tags().Metadata;
        if (!params.IccProfile.isEmpty() && !encoder->CarriesProfile) {
            // The format has no place for the profile: the pixels themselves become sRGB.
            image->MarkModified();
            // This changes the image itself, not a copy made for saving. The profile is therefore
            // cleared from its tags as well, or the next save would convert the already converted
            // pixels again; clearing it in params keeps it from the encoder.
            if (!ConvertToSrgb(image->Pixels(), params.IccProfile))
                return GenericError;
            image->Tags().IccProfile.clear();
            params.IccProfile.clear();
        }
        const QImage pixels = AsDrawable(image->Pixels());
        if (pixels.isNull())
            return OutOfMemory;
        return StatusOf(encoder->Save(pixels, *stream, params));
    });
}

GpStatus GdipGetImageTags(GpBitmap* bitmap, bool metadata, TPictureTags* tags) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !tags)
            return InvalidParameter;
        // Tags already known from a reduced decode are enough, so the full decode runs only if no
        // decode has succeeded yet.
        if (!bitmap->TagsKnown() && !bitmap->EnsureDecoded())
            return GenericError;
        *tags = bitmap->Tags();
        // Sets the field in the caller's copy only. Without `metadata` it is null, even if the
        // bitmap's own tags carry some.
        tags->Metadata = metadata ? bitmap->ReadMetadata() : nullptr;
        return Ok;
    });
}

// Starts no decode; it reports what the latest attempt recorded, so it is of use after another
// call has failed.
GpStatus GdipGetImageFailure(GpBitmap* bitmap, TResult* failure) {
    return Guarded([&]() -> GpStatus {
        if (!bitmap || !failure)
            return InvalidParameter;
        *failure = bitmap->Failure();
        return Ok;
    });
}

GpStatus GdipSetImageTags(GpBitmap* bitmap, TPictureTags tags) {
    if (!bitmap)
        return InvalidParameter;
    // Replaces all tags at once, including fields the caller left empty. To change one, fetch them
    // with GdipGetImageTags, edit and set them again.
    bitmap->Tags() = std::move(tags);
    return Ok;
}
