#include "MySkinGDIPlus.h"

#include "FileStreamW.h"
#include "Limits.h"
#include "Metadata.h"
#include "MySkinGraphics.h"
#include "NativeNames.h"
#include "Pipeline.h"
#include "PixelMemory.h"
#include "Resample.h"
#include "StreamAdapter.h"
#include "TemporaryFiles.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Encoders ----

const TOutputFormat* FindEncoderClsid(const QString& mime) {
    return OutputFormatByMimeType(mime);
}

const TOutputFormat* EncoderFormat(std::uint8_t index) {
    if (index >= EncoderMimeTypes.size())
        return nullptr;
    return OutputFormatByMimeType(QStringView(EncoderMimeTypes[index]));
}

// ---- Image attributes ----

void TMySkinGDIPlusImageAttributes::SetOpacity(float value) {
    FOpacity = std::clamp(value, 0.0f, 1.0f);
}

// ---- The image object: construction ----

namespace {

// The pixels of a GDI bitmap as ARGB32, the fourth byte of each as GetDIBits gives it; null when
// it is no bitmap, is empty or too large, or its memory cannot be had.
QImage PixelsOf(HBITMAP bitmap) {
    BITMAP described{};
    if (!bitmap || !GetObject(bitmap, sizeof described, &described))
        return {};
    const int width = described.bmWidth;
    const int height = described.bmHeight < 0 ? -described.bmHeight : described.bmHeight;
    if (width <= 0 || height <= 0 || !WithinPixelLimit(width, height))
        return {};
    QImage pixels = NewPixelImage(QSize(width, height), QImage::Format_ARGB32);
    if (pixels.isNull())
        return {};
    BITMAPINFO info{};
    MakeBitmapInfoHeader(info.bmiHeader, width, height, true);
    TScreenDC screen;
    if (GetDIBits(screen.Get(), bitmap, 0, UINT(height), pixels.bits(), &info, DIB_RGB_COLORS) !=
        height)
        return {};
    return pixels;
}

} // namespace

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromHBitmap(HBITMAP bitmap, HPALETTE) {
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromPixels(PixelsOf(bitmap), false);
    return image;
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromBitmap(TMyCustomBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf32bit)
        return CreateFromHBitmap(bitmap.Handle(), bitmap.Palette());
    Ptr image(new TMySkinGDIPlusImage);
    image->InitFromPixels(PixelsOf(bitmap.Handle()), true);
    return image;
}

TMySkinGDIPlusImage::Ptr TMySkinGDIPlusImage::CreateFromBitmapTaking(TMyCustomBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (bitmap.PixelFormat() == pf32bit && width > 0 && height > 0 && bitmap.Handle() &&
        WithinPixelLimit(width, height)) {
        const HBITMAP handle = bitmap.ReleaseHandle();
        TZeroedMemory memory = GdiTakeBitmapMemory(handle);
        if (memory.Data()) {
            // The rows are the colours as GetPixels gives them, the fourth byte the alpha.
            Ptr image(new TMySkinGDIPlusImage);
            image->InitFromPixels(PixelImageOver(std::move(memory), QSize(width, height),
                                                 QImage::Format_ARGB32, std::int64_t(width) * 4),
                                  true);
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
    TFileStreamW file(path, ModeReadDenyNone);
    if (file.Handle() >= 0) {
        TStreamAdapter stream(file);
        image->InitFromStream(stream);
    }
    return image;
}

void TMySkinGDIPlusImage::InitFromPixels(QImage pixels, bool alpha) {
    if (pixels.isNull())
        return;
    if (!alpha) {
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    FPicture.Image = std::move(pixels);
    FTagsKnown = true;
    FHasImage = true;
    FWidth = FPicture.Image.width();
    FHeight = FPicture.Image.height();
}

void TMySkinGDIPlusImage::InitFromStream(IStream& stream) {
    QByteArray block;
    if (!ReadToEnd(stream, block))
        return;
    TDecodeProbe probe;
    if (!ProbeEncoded(block, probe)) {
        FFailure = probe.Failure;
        return;
    }
    FEncoded = std::move(block);
    FHasImage = true;
    FWidth = probe.Size.width();
    FHeight = probe.Size.height();
    if (!probe.Size.isValid()) {
        // The header does not tell the size: the whole picture says it.
        FHasImage = EnsureDecoded();
        FWidth = FHasImage ? FPicture.Image.width() : 0;
        FHeight = FHasImage ? FPicture.Image.height() : 0;
        if (!FHasImage)
            FEncoded = QByteArray();
    }
}

TMySkinGDIPlusImage::~TMySkinGDIPlusImage() = default;

bool TMySkinGDIPlusImage::EnsureDecoded() {
    if (!FPicture.Image.isNull())
        return true;
    if (!FHasImage || FEncoded.isNull() || FDecodeFailed)
        return false;
    TDecodedPicture decoded = ReadPicture(FEncoded, TPictureRequest());
    if (decoded.Image.isNull()) {
        FFailure = decoded.Failure;
        FDecodeFailed = true;
        return false;
    }
    FPicture.Image = std::move(decoded.Image);
    if (!FTagsKnown)
        FPicture.Tags = std::move(decoded.Tags);
    FTagsKnown = true;
    return true;
}

const QImage& TMySkinGDIPlusImage::Pixels() {
    EnsureDecoded();
    return FPicture.Image;
}

TPictureTags TMySkinGDIPlusImage::Tags(bool metadata) {
    if (!FHasImage || (!FTagsKnown && !EnsureDecoded()))
        return {};
    TPictureTags tags = FPicture.Tags;
    tags.Metadata = metadata && !FEncoded.isNull() ? TMetadata::Read(FEncoded, tags.Exif) : nullptr;
    return tags;
}

void TMySkinGDIPlusImage::SetTags(TPictureTags tags) {
    if (!FHasImage)
        return;
    FPicture.Tags = std::move(tags);
    FTagsKnown = true;
}

void TMySkinGDIPlusImage::ReleaseNative() {
    FPicture = TDecodedPicture();
    FEncoded = QByteArray();
    FHasImage = false;
}

// ---- Bitmaps ----

HBITMAP TMySkinGDIPlusImage::HandOver(QImage pixels) {
    auto owner = std::make_shared<QImage>(std::move(pixels));
    BYTE* bits = owner->bits(); // detaches: the pixels are the bitmap's alone
    return GdiCreateBitmapOver(owner->width(), owner->height(), bits, owner);
}

HBITMAP TMySkinGDIPlusImage::GetHBitmap() {
    if (!EnsureDecoded())
        return nullptr;
    if (!FEncoded.isNull()) {
        // A picture read from a file hands its decoded pixels over rather than copying them; it
        // decodes again should it be needed once more.
        return HandOver(std::exchange(FPicture.Image, QImage()));
    }
    return CreateBitmap(FWidth, FHeight, 1, 32, FPicture.Image.constBits());
}

void TMySkinGDIPlusImage::FitSize(int& W, int& H, int SrcW, int SrcH) {
    FitInto(W, H, SrcW, SrcH);
}

HBITMAP TMySkinGDIPlusImage::StretchToHBitmap(int Width, int Height, bool KeepAspect) {
    if (!FHasImage || FWidth <= 0 || FHeight <= 0 || (!KeepAspect && (Width < 1 || Height < 1)))
        return nullptr;
    TPictureRequest request;
    request.Fit = true;
    request.Box = QSize(Width, Height);
    request.KeepAspect = KeepAspect;
    if (!FEncoded.isNull() && FPicture.Image.isNull()) {
        // Decoded at the size the fit needs, and not kept.
        TDecodedPicture fitted = ReadPicture(FEncoded, request);
        if (fitted.Image.isNull()) {
            FFailure = fitted.Failure;
            return nullptr;
        }
        if (!FTagsKnown)
            FPicture.Tags = std::move(fitted.Tags);
        FTagsKnown = true;
        return HandOver(std::move(fitted.Image));
    }
    if (!EnsureDecoded())
        return nullptr;
    const QSize target = FitTarget(FPicture.Image.size(), request);
    if (!target.isValid())
        return nullptr;
    QImage pixels = FitPixels(FPicture.Image, target);
    if (pixels.isNull()) {
        FFailure = OutOfMemoryFailure();
        return nullptr;
    }
    pixels.reinterpretAsFormat(QImage::Format_ARGB32);
    return HandOver(std::move(pixels));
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
    if (!EnsureDecoded())
        return FailedWith(TResultStatus::Failed);
    // A format without a place for the profile turns the pixels themselves into sRGB. The one
    // quality is that of both lossy formats; everything else keeps its default.
    TEncoderSettings settings;
    settings.JpegQuality = quality;
    settings.WebpQuality = quality;
    return EncodePicture(FPicture, format, settings, stream);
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
    if (!FHasImage)
        return FailedWith(TResultStatus::Failed);
    return WriteFileReplacing(path,
                              [&](IStream& stream) { return Encode(stream, format, quality); });
}

TResult WriteFileReplacing(const TNativeName& path, const std::function<TResult(IStream&)>& encode,
                           TLinkAtPath link) {
    int failure = 0;
    auto fail = [](int code) {
        return code != 0 ? FailedWith(TResultStatus::SystemError,
                                      QString::fromLocal8Bit(std::strerror(code)), code)
                         : FailedWith(TResultStatus::Failed);
    };
    if (path.IsEmpty())
        return fail(0);
    QByteArray native = path.Bytes();
    struct stat existing {};
    struct stat linkState {};
    const bool isLink = ::lstat(native.constData(), &linkState) == 0 && S_ISLNK(linkState.st_mode);
    if (isLink && link == TLinkAtPath::Follow && ::stat(native.constData(), &existing) == 0) {
        // Through a symbolic link the file it names is replaced, and the link stays.
        char resolved[PATH_MAX];
        if (::realpath(native.constData(), resolved))
            native = QByteArray(resolved);
    }

    // An existing target must be a file that we may write, as an in-place save would need. A link
    // that is itself replaced is no such target: the rename puts the new file in its place (it
    // never follows a link at its destination), and what the link leads to stays as it was.
    const bool exists =
        !(isLink && link == TLinkAtPath::Replace) && ::stat(native.constData(), &existing) == 0;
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
    return encoded; // Ok, with the encoder's remark if it made one
}
