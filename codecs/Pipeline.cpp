#include "Pipeline.h"

#include "Colour.h"
#include "Limits.h"
#include "Metadata.h"
#include "PixelMemory.h"
#include "ReducedDecode.h"
#include "Resample.h"
#include "Turn.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

namespace {

TDecodedPicture Failed(TResult why) {
    TDecodedPicture picture;
    picture.Failure = std::move(why);
    return picture;
}

// The pixels as RGB32 or ARGB32.
QImage AsDrawable(QImage image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// `pixels` (RGB32 or ARGB32) at `target`: shrunk with the Lanczos filter, enlarged bilinearly.
// Null when memory ran out.
QImage Fitted(QImage pixels, QSize target) {
    pixels = AsDrawable(std::move(pixels));
    if (pixels.size() == target)
        return pixels;
    if (target.width() <= pixels.width() && target.height() <= pixels.height())
        return ShrinkLanczos(pixels, target);
    return AsDrawable(pixels.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The decode and the fit; whatever memory they cannot get fails the picture as out of memory.
TDecodedPicture DecodeAndFit(const QByteArray& bytes, const TPictureRequest& request) {
    TDecodeProbe probe;
    if (!ProbeEncoded(bytes, probe))
        return Failed(probe.Failure);
    TDecodedPicture picture;
    QSize size = probe.Size;
    if (!size.isValid()) {
        // The header does not tell the size: the whole picture says it.
        picture = DecodePicture(bytes);
        if (picture.Image.isNull())
            return picture;
        size = picture.Image.size();
    }
    if (!request.Fit) {
        if (picture.Image.isNull())
            picture = DecodePicture(bytes);
        return picture;
    }

    if (size.width() <= 0 || size.height() <= 0)
        return Failed(FailedWith(TResultStatus::Undecodable));
    const QSize target = FitTarget(size, request);
    if (!target.isValid())
        return Failed(FailedWith(TResultStatus::Undecodable));
    if (picture.Image.isNull()) {
        // Decoded at reduced size where the format allows and the fit shrinks enough.
        const QSize atLeast = DecodeTargetForShrink(target);
        const bool reduced = atLeast.width() < size.width() && atLeast.height() < size.height();
        // A drawing is drawn at the fit's size itself, never at a larger one first.
        const bool drawing = probe.Format == "svg";
        picture = DecodePicture(bytes, drawing ? target : reduced ? atLeast : QSize());
        if (picture.Image.isNull())
            return picture;
    }
    QImage pixels = FitPixels(std::move(picture.Image), target);
    if (pixels.isNull())
        return Failed(OutOfMemoryFailure());
    picture.Image = std::move(pixels);
    return picture;
}

} // namespace

QSize FitTarget(QSize size, const TPictureRequest& request) {
    int width = request.Box.width();
    int height = request.Box.height();
    if (request.KeepAspect)
        FitInto(width, height, size.width(), size.height());
    // A very thin picture keeps at least one pixel across instead of vanishing.
    const QSize target(std::max(width, 1), std::max(height, 1));
    // A picture beyond the largest this program handles is not made.
    return WithinPixelLimit(target.width(), target.height()) ? target : QSize();
}

QImage FitPixels(QImage pixels, QSize target) {
    pixels = Fitted(std::move(pixels), target);
    if (pixels.format() == QImage::Format_ARGB32) {
        // Drawn over a transparent picture: a pixel without any opacity gives no colour.
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                if ((row[x] >> 24) == 0)
                    row[x] = 0;
        }
    }
    return pixels;
}

TDecodedPicture ReadPicture(const QByteArray& bytes, const TPictureRequest& request) {
    TDecodedPicture picture;
    try {
        picture = DecodeAndFit(bytes, request);
    } catch (const std::bad_alloc&) {
        return Failed(OutOfMemoryFailure());
    } catch (const std::exception&) {
        return Failed(FailedWith(TResultStatus::Undecodable));
    }
    if (picture.Image.isNull()) {
        if (picture.Failure.IsOk())
            picture.Failure = FailedWith(TResultStatus::Undecodable);
        picture.Tags = {};
        return picture;
    }
    // The bytes as they are, read with straight alpha (an opaque picture's alpha bytes are 255).
    picture.Image.reinterpretAsFormat(QImage::Format_ARGB32);

    const bool quarter = request.Turn == 0 || request.Turn == 2;
    if (request.Turn >= 0 && request.Turn <= 2) {
        const QImage& from = picture.Image;
        QImage turned =
            NewPixelImage(quarter ? from.size().transposed() : from.size(), QImage::Format_ARGB32);
        if (turned.isNull())
            throw std::bad_alloc();
        TurnPixels32(reinterpret_cast<const std::uint32_t*>(from.constBits()),
                     reinterpret_cast<std::uint32_t*>(turned.bits()), from.width(), from.height(),
                     request.Turn);
        picture.Image = std::move(turned);
    }
    picture.Tags.Metadata = request.Metadata ? TMetadata::Read(bytes, picture.Tags.Exif) : nullptr;
    return picture;
}

TResult EncodePicture(TDecodedPicture& picture, const TOutputFormat& format,
                      const TEncoderSettings& settings, TCodecStream& stream) {
    try {
        TSaveParams params;
        params.Encoder = settings;
        params.Quality = std::clamp(
            format.Save == WebpSave ? settings.WebpQuality : settings.JpegQuality, 1, 100);
        params.IccProfile = picture.Tags.IccProfile;
        params.Metadata = picture.Tags.Metadata;
        params.SourceJpeg = picture.Tags.SourceJpeg;
        QString remark;
        if (!params.IccProfile.isEmpty() && !format.CarriesProfile) {
            // The format has no place for the profile: the pixels themselves become sRGB.
            if (!ConvertToSrgb(picture.Image, params.IccProfile))
                return FailedWith(TResultStatus::Failed);
            picture.Tags.IccProfile.clear();
            params.IccProfile.clear();
        } else if (format.MaxProfileBytes > 0 &&
                   params.IccProfile.size() > format.MaxProfileBytes) {
            // More than the format holds: the profile stays out, and the pixels become sRGB so
            // that their colours stay right without it.
            remark = ConvertToSrgb(picture.Image, params.IccProfile)
                         ? QStringLiteral("colour profile too large for this format: left out, "
                                          "the colours converted to sRGB")
                         : QStringLiteral("colour profile too large for this format: left out");
            picture.Tags.IccProfile.clear();
            params.IccProfile.clear();
        }
        const QImage pixels = AsDrawable(picture.Image);
        if (pixels.isNull())
            return OutOfMemoryFailure();
        switch (format.Save(pixels, stream, params)) {
        case TSaveStatus::Ok: {
            TResult done;
            done.Reason = remark;
            return done;
        }
        case TSaveStatus::TooLarge:
            return FailedWith(TResultStatus::TooLarge, QStringLiteral("too large for this format"));
        case TSaveStatus::OutOfMemory:
            return OutOfMemoryFailure();
        default:
            return FailedWith(TResultStatus::Failed);
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemoryFailure();
    } catch (const std::exception&) {
        return FailedWith(TResultStatus::Failed);
    }
}
