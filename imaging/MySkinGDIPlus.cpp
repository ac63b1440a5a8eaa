#include "MySkinGDIPlus.h"

#include "FileStreamW.h"
#include "MySkinGraphics.h"
#include "NativeNames.h"
#include "Resample.h"
#include "StreamAdapter.h"
#include "TemporaryFiles.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Start-up and shutdown ----

const GdiplusStartupInput StartupInput{1, nullptr, 0xFFFFFFFFu, 0};

namespace {

TGdiPlusState& State() {
    static TGdiPlusState state;
    return state;
}

} // namespace

const TGdiPlusState& GdiPlusState() {
    return State();
}

void InitializeGdiPlus() {
    TGdiPlusState& s = State();
    s.GdiplusStarted = false;
    if (GdiplusStartup(&s.GdiplusToken, &StartupInput, &s.StartupOutput) == Ok)
        s.GdiplusStarted = s.StartupOutput.NotificationHook &&
                           s.StartupOutput.NotificationHook(&s.GdiplusHookToken) == Ok;
}

void FinalizeGdiPlus() {
    TGdiPlusState& s = State();
    if (s.GdiplusStarted) {
        s.StartupOutput.NotificationUnhook(s.GdiplusHookToken);
        GdiplusShutdown(s.GdiplusToken);
        s.GdiplusStarted = false;
    }
}

// ---- Encoders ----

CLSID FindEncoderClsid(const QString& mime) {
    CLSID result{};
    UINT count = 0;
    UINT size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0)
        return result;
    std::vector<ImageCodecInfo> encoders(count);
    if (GdipGetImageEncoders(count, size, encoders.data()) == Ok) {
        for (const ImageCodecInfo& e : encoders) {
            if (WideTextEqual(QString::fromUtf16(e.MimeType), mime)) {
                result = e.Clsid;
                break;
            }
        }
    }
    return result;
}

const TOutputFormat* EncoderFormat(std::uint8_t index) {
    if (index >= EncoderMimeTypes.size())
        return nullptr;
    return OutputFormatByMimeType(QStringView(EncoderMimeTypes[index]));
}

// ---- Image attributes ----

TMySkinGDIPlusImageAttributes::TMySkinGDIPlusImageAttributes() {
    GdipCreateImageAttributes(FNativeAttributes);
    SetOpacity(1.0f);
}

TMySkinGDIPlusImageAttributes::~TMySkinGDIPlusImageAttributes() {
    if (FNativeAttributes)
        GdipDisposeImageAttributes(FNativeAttributes);
}

void TMySkinGDIPlusImageAttributes::SetOpacity(float value) {
    const float v = std::max(0.0f, std::min(value, 1.0f));
    if (v == FOpacity)
        return;
    ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = v;
    if (GdipSetImageAttributesColorMatrix(FNativeAttributes.get(), ColorAdjustTypeBitmap, 1,
                                          &matrix, nullptr, ColorMatrixFlagsDefault) == Ok)
        FOpacity = v;
}

// ---- The image object: construction ----

namespace {

// Encoded files larger than this are not read (the largest accepted picture at 8 bytes a pixel).
constexpr std::int64_t MaxEncodedBytes = MaxDecodeBytes;

} // namespace

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromHBitmap(HBITMAP bitmap, HPALETTE palette) {
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromHBitmap(bitmap, palette);
    return image;
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromBitmap(TMyCustomBitmap& bitmap) {
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromBitmap(bitmap);
    return image;
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromBitmapTaking(TMyCustomBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (bitmap.PixelFormat() == pf32bit && width > 0 && height > 0 && bitmap.Handle()) {
        const HBITMAP handle = bitmap.ReleaseHandle();
        TZeroedMemory memory = GdiTakeBitmapMemory(handle);
        if (memory.Data()) {
            // The rows are the colours as GetPixels gives them, the fourth byte the alpha.
            GpBitmapPtr native;
            GdipCreateBitmapTakingMemory(width, height, PixelFormat32bppPARGB, std::move(memory),
                                         native);
            Ptr image(new TMySkinGDIPlusImage);
            image->SetNativeImage(std::move(native));
            return image;
        }
        bitmap.SetHandle(handle); // not a layout that can be handed over: copy it
    }
    return CreateFromBitmap(bitmap);
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromStream(IStream& stream) {
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromStream(stream);
    return image;
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromFile(const QString& path) {
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromFile(path);
    return image;
}

void TMySkinGDIPlusImage::InitFromHBitmap(HBITMAP bitmap, HPALETTE palette) {
    GpBitmapPtr native;
    GdipCreateBitmapFromHBITMAP(bitmap, palette, native);
    SetNativeImage(std::move(native));
}

void TMySkinGDIPlusImage::InitFromBitmap(TMyCustomBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf32bit) {
        InitFromHBitmap(bitmap.Handle(), bitmap.Palette());
        return;
    }
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    GpBitmapPtr native;
    GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, nullptr, native);
    TMyBitmapBits bits(bitmap.Handle());
    if (native && bits.Direct() && bits.BitCount() == 32) {
        // The rows of a 32-bit section are the colours as GetPixels gives them, the fourth byte
        // the straight alpha: written row by row through a lock instead of pixel by pixel.
        BitmapData data;
        const GpRect whole{0, 0, width, height};
        if (GdipBitmapLockBits(native.get(), &whole, ImageLockModeWrite, PixelFormat32bppARGB,
                               &data) == Ok) {
            for (int y = 0; y < height; ++y)
                std::memcpy(static_cast<BYTE*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride,
                            bits.ScanLine(y), std::size_t(width) * 4);
            GdipBitmapUnlockBits(native.get(), &data);
            SetNativeImage(std::move(native));
            return;
        }
    }
    TRGBColors colors;
    bitmap.GetPixels(true, colors);
    if (native && colors.Length() >= size_t(width) * size_t(height)) {
        // The fourth byte of each entry becomes the pixel's alpha (straight, not premultiplied).
        const RGBQUAD* entry = colors.Data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, ++entry)
                GdipBitmapSetPixel(native.get(), x, y, ColorToARGB(*entry));
    }
    SetNativeImage(std::move(native));
}

void TMySkinGDIPlusImage::InitFromStream(IStream& stream) {
    const int64_t size = stream.Size();
    const int64_t position = stream.Seek(0, TStreamOrigin::Current);
    if (size < 0 || position < 0 || size - position > MaxEncodedBytes) {
        SetNativeImage(nullptr);
        return;
    }
    QByteArray block(qsizetype(size - position), Qt::Uninitialized);
    int64_t got = 0;
    while (got < block.size()) {
        const int64_t n = stream.Read(block.data() + got, block.size() - got);
        if (n <= 0)
            break;
        got += n;
    }
    block.truncate(qsizetype(got));
    FStreamMemory = CreateStreamOnMemory(block);
    GpBitmapPtr native;
    TResult failure;
    const GpStatus status = GdipCreateBitmapFromStream(FStreamMemory, native, &failure);
    FFailure = status == OutOfMemory ? OutOfMemoryFailure() : std::move(failure);
    SetNativeImage(std::move(native));
}

void TMySkinGDIPlusImage::InitFromFile(const QString& path) {
    TFileStreamW file(path, ModeReadDenyNone);
    if (file.Handle() >= 0) {
        TStreamAdapter stream(file);
        InitFromStream(stream);
    }
}

TMySkinGDIPlusImage::~TMySkinGDIPlusImage() {
    ReleaseNative();
    FAttributes.reset();
}

void TMySkinGDIPlusImage::SetNativeImage(GpBitmapPtr image) {
    FNativeImage = std::move(image);
    FAttributes = std::make_unique<TMySkinGDIPlusImageAttributes>();
    if (FNativeImage) {
        float w = 0;
        float h = 0;
        if (GdipGetImageDimension(FNativeImage.get(), &w, &h) == Ok) {
            FWidth = int(w);
            FHeight = int(h);
        }
    }
}

TPictureTags TMySkinGDIPlusImage::Tags(bool metadata) {
    TPictureTags tags;
    if (!FNativeImage || GdipGetImageTags(FNativeImage.get(), metadata, &tags) != Ok)
        return {};
    return tags;
}

void TMySkinGDIPlusImage::SetTags(TPictureTags tags) {
    if (FNativeImage)
        GdipSetImageTags(FNativeImage.get(), std::move(tags));
}

void TMySkinGDIPlusImage::ReleaseNative() {
    if (FNativeImage)
        GdipDisposeImage(FNativeImage);
    FStreamMemory.reset();
}

// ---- Pixels and bitmaps ----

void TMySkinGDIPlusImage::NoteFailure(GpStatus status) {
    if (status == OutOfMemory) {
        FFailure = OutOfMemoryFailure();
        return;
    }
    TResult decode;
    if (FNativeImage && GdipGetImageFailure(FNativeImage.get(), &decode) == Ok && !decode.IsOk())
        FFailure = std::move(decode);
}

bool TMySkinGDIPlusImage::LockPixels(BitmapData& data) {
    PixelFormat format = 0;
    if (!FNativeImage || GdipGetImagePixelFormat(FNativeImage.get(), &format) != Ok)
        return false;
    const GpRect rect{0, 0, FWidth, FHeight};
    return GdipBitmapLockBits(FNativeImage.get(), &rect, ImageLockModeRead, format, &data) == Ok;
}

bool TMySkinGDIPlusImage::UnlockPixels(BitmapData& data) {
    return FNativeImage && GdipBitmapUnlockBits(FNativeImage.get(), &data) == Ok;
}

HBITMAP TMySkinGDIPlusImage::GetHBitmap() {
    // A picture read from a file hands its decoded pixels over rather than copying them; it
    // decodes again should it be needed once more.
    HBITMAP handedOver = nullptr;
    GpStatus handed = InvalidParameter;
    if (FNativeImage && (handed = GdipHandOverHBITMAP(FNativeImage.get(), &handedOver)) == Ok)
        return handedOver;
    BitmapData data;
    if (!LockPixels(data)) {
        NoteFailure(handed);
        return nullptr;
    }
    HBITMAP result = nullptr;
    switch (data.PixelFormat) {
    case PixelFormat32bppRGB:
    case PixelFormat32bppPARGB:
    case PixelFormat32bppARGB:
        // Rows are packed: 32-bit rows have no padding.
        result = CreateBitmap(int(data.Width), int(data.Height), 1, 32, data.Scan0);
        break;
    default:
        if (GdipCreateHBITMAPFromBitmap(FNativeImage.get(), &result, 0) != Ok)
            result = nullptr;
        break;
    }
    UnlockPixels(data);
    return result;
}

void TMySkinGDIPlusImage::FitSize(int& W, int& H, int SrcW, int SrcH) {
    FitInto(W, H, SrcW, SrcH);
}

HBITMAP TMySkinGDIPlusImage::StretchToHBitmap(int Width, int Height, bool KeepAspect) {
    if (!FNativeImage)
        return nullptr;
    float w = 0;
    float h = 0;
    if (GdipGetImageDimension(FNativeImage.get(), &w, &h) != Ok)
        return nullptr;
    const float bound = 0.0001f;
    if (!(w > 0 && h > 0 && std::fabs(w) > bound && std::fabs(h) > bound))
        return nullptr;
    if (KeepAspect) {
        FitSize(Width, Height, int(w), int(h));
        // A very thin picture keeps at least one pixel across instead of vanishing.
        Width = std::max(Width, 1);
        Height = std::max(Height, 1);
    }
    // A bitmap beyond the largest picture this program handles is not made.
    if (Width > 0 && Height > 0 && !WithinPixelLimit(Width, Height))
        return nullptr;

    HBITMAP bitmap = nullptr;
    {
        TScreenDC screen;
        bitmap = CreateCompatibleBitmap(screen.Get(), Width, Height);
    }
    TGdiBitmapHandle owned(bitmap);
    if (!owned) {
        FFailure = OutOfMemoryFailure(); // the size was checked: only its memory can be missing
        return nullptr;
    }
    GpStatus drawn = GenericError;
    {
        TGdiDCHandle dc(CreateCompatibleDC(nullptr));
        TGdiSelection selection(dc.get(), bitmap);
        GpGraphicsPtr graphics;
        GdipCreateFromHDC(dc.get(), graphics);
        if (graphics) {
            drawn =
                GdipDrawImageRectRectI(graphics.get(), FNativeImage.get(), 0, 0, Width, Height, 0,
                                       0, int(w), int(h), UnitPixel, nullptr, nullptr, nullptr);
            GdipDeleteGraphics(graphics);
        }
    }
    // The picture is decoded by the draw: a picture that cannot be decoded gives no bitmap rather
    // than an empty one.
    if (drawn != Ok) {
        NoteFailure(drawn);
        return nullptr;
    }
    return owned.release();
}

// ---- Saving ----

bool TMySkinGDIPlusImage::SaveToStream(IStream& stream, std::uint8_t index, int quality) {
    const TOutputFormat* format = EncoderFormat(index);
    return format && SaveToStream(stream, *format, quality);
}

bool TMySkinGDIPlusImage::SaveToStream(IStream& stream, const TOutputFormat& format, int quality) {
    return Encode(stream, format, quality).IsOk();
}

TResult TMySkinGDIPlusImage::Encode(IStream& stream, const TOutputFormat& format, int quality) {
    const CLSID clsid = FindEncoderClsid(QString::fromUtf16(format.MimeType));
    if (!FNativeImage)
        return FailedWith(TResultStatus::Failed);
    const UINT value = static_cast<UINT>(std::clamp(quality, 1, 100));
    EncoderParameters parameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &value}}};
    switch (GdipSaveImageToStream(FNativeImage.get(), &stream, &clsid, &parameters)) {
    case Ok:
        return {};
    case ValueOverflow:
        return FailedWith(TResultStatus::TooLarge, QStringLiteral("too large for this format"));
    case OutOfMemory:
        return OutOfMemoryFailure();
    default:
        return FailedWith(TResultStatus::Failed);
    }
}

namespace {

// The folder part of a native path, "." when it has none.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A name for the temporary sibling of a target: hidden, short whatever the target's length (a
// 255-byte target name must still be writable), unlikely to exist, recognisably ours.
QByteArray TemporarySibling(const QByteArray& folder) {
    QByteArray suffix =
        QByteArray::number(QRandomGenerator::global()->generate64() % 3656158440062976ULL, 36);
    suffix = suffix.rightJustified(10, '0');
    return folder + (folder.endsWith('/') ? "" : "/") + ".quarvel-" + suffix + ".part";
}

// Closes a descriptor on every way out.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

int FsyncRetrying(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

bool TMySkinGDIPlusImage::SaveToFile(const QString& path, std::uint8_t index, int quality,
                                     int* error) {
    if (const TOutputFormat* format = EncoderFormat(index))
        return SaveToFile(path, *format, quality, error);
    if (error)
        *error = 0;
    return false;
}

bool TMySkinGDIPlusImage::SaveToFile(const QString& path, const TOutputFormat& format, int quality,
                                     int* error) {
    const TResult saved = Save(path, format, quality);
    if (error)
        *error = saved.ErrorNumber;
    return saved.IsOk();
}

TResult TMySkinGDIPlusImage::Save(const QString& path, const TOutputFormat& format, int quality) {
    return Save(TNativeName(path), format, quality);
}

TResult TMySkinGDIPlusImage::Save(const TNativeName& path, const TOutputFormat& format,
                                  int quality) {
    if (!FNativeImage)
        return FailedWith(TResultStatus::Failed);
    return WriteFileReplacing(path,
                              [&](IStream& stream) { return Encode(stream, format, quality); });
}

TResult WriteFileReplacing(const TNativeName& path,
                           const std::function<TResult(IStream&)>& encode) {
    int failure = 0;
    auto fail = [](int code) {
        return code != 0 ? FailedWith(TResultStatus::SystemError,
                                      QString::fromLocal8Bit(std::strerror(code)), code)
                         : FailedWith(TResultStatus::Failed);
    };
    if (path.IsEmpty())
        return fail(0);
    // Through a symbolic link the file it names is replaced, and the link stays.
    QByteArray native = path.Bytes();
    struct stat existing {};
    struct stat linkState {};
    if (::lstat(native.constData(), &linkState) == 0 && S_ISLNK(linkState.st_mode) &&
        ::stat(native.constData(), &existing) == 0) {
        char resolved[PATH_MAX];
        if (::realpath(native.constData(), resolved))
            native = QByteArray(resolved);
    }

    // An existing target must be a file that we may write, as an in-place save would need.
    const bool exists = ::stat(native.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    if (exists && ::access(native.constData(), W_OK) != 0)
        return fail(errno);

    const QByteArray temporary = TemporarySibling(FolderOf(native));
    TTemporaryFileGuard listed(temporary);
    bool written = false;
    TResult encoded;
    {
        TFileStream file(listed.Create());
        if (file.Handle() < 0)
            return fail(errno);
        TStreamAdapter stream(file);
        try {
            encoded = encode(stream);
            written = encoded.IsOk();
        } catch (...) {
            // An encoder that raises (out of memory, say) leaves no half-written file behind.
            ::unlink(temporary.constData());
            throw;
        }
        failure = written ? 0 : file.LastError();
        // The data reach the disk before the name does, so that a power cut after the rename
        // (and the deletion of an original that may follow) cannot leave an empty file behind.
        if (written && FsyncRetrying(file.Handle()) != 0) {
            failure = errno;
            written = false;
        }
        // The replaced file's permissions stay (best effort: another owner's file refuses it).
        if (written && exists)
            ::fchmod(file.Handle(), existing.st_mode & 0777);
    }
    if (written && ::rename(temporary.constData(), native.constData()) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        ::unlink(temporary.constData());
        // The system's errno when a call failed; otherwise the encoder's own reason.
        return failure != 0 || encoded.IsOk() ? fail(failure) : encoded;
    }
    return {};
}
