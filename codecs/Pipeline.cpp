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
#include <cstring>
#include <exception>
#include <new>
#include <optional>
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
    if (request.Resize) {
        if (size.width() <= 0 || size.height() <= 0)
            return Failed(FailedWith(TResultStatus::Undecodable));
        const std::optional<TResizePlan> plan = PlanResize(size, request.Spec);
        if (!plan)
            return Failed(ResizePlanProblem(size, request.Spec));
        if (picture.Image.isNull()) {
            // Decoded at reduced size where the format allows and the scale shrinks enough; the
            // nearest filter copies pixels of the picture itself, never of a smoothed reduction.
            const QSize atLeast = DecodeTargetForShrink(plan->Scaled);
            const bool reduced = request.Filter != TResizeFilter::Nearest &&
                                 atLeast.width() < size.width() && atLeast.height() < size.height();
            const bool drawing = probe.Format == "svg";
            // A camera RAW is told the scaled size itself (see the fit below).
            const bool raw = probe.Format == "raw";
            picture = DecodePicture(bytes,
                                    drawing || (raw && request.Filter != TResizeFilter::Nearest)
                                        ? plan->Scaled
                                    : reduced ? atLeast
                                              : QSize(),
                                    request.RawPreview);
            if (picture.Image.isNull())
                return picture;
        }
        QImage pixels = ResizePixels(std::move(picture.Image), size, *plan, request);
        if (pixels.isNull())
            return Failed(OutOfMemoryFailure());
        picture.Image = std::move(pixels);
        return picture;
    }
    if (!request.Fit) {
        if (picture.Image.isNull())
            picture = DecodePicture(bytes, QSize(), request.RawPreview);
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
        // A camera RAW is told the fit's size itself: its half-size development bins 2 x 2
        // sensor pixels into one and needs no headroom, and its preview must cover the output.
        const bool raw = probe.Format == "raw";
        picture = DecodePicture(bytes,
                                drawing || raw ? target
                                : reduced      ? atLeast
                                               : QSize(),
                                request.RawPreview);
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

namespace {

// A pixel without any opacity gives no colour.
void ClearTransparent(QImage& pixels) {
    if (pixels.format() != QImage::Format_ARGB32)
        return;
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if ((row[x] >> 24) == 0)
                row[x] = 0;
    }
}

// `pixels` scaled to `target` with the request's filter.
QImage Scaled(QImage pixels, QSize target, const TPictureRequest& request) {
    pixels = AsDrawable(std::move(pixels));
    if (pixels.isNull() || pixels.size() == target)
        return pixels;
    if (request.Filter == TResizeFilter::Lanczos && !request.LinearLight) {
        if (request.Spec.Mode == TResizeMode::Classic)
            return Fitted(std::move(pixels), target);
        if (target.width() <= pixels.width() && target.height() <= pixels.height())
            return ShrinkLanczos(pixels, target);
    }
    return ResampleImage(pixels, target, request.Filter, request.LinearLight);
}

} // namespace

QImage ResizePixels(QImage pixels, QSize shown, const TResizePlan& plan,
                    const TPictureRequest& request) {
    pixels = Scaled(std::move(pixels), plan.Scaled, request);
    if (pixels.isNull())
        return pixels;
    ClearTransparent(pixels);
    if (request.Sharpen && plan.Scaled.width() * 2 < shown.width() &&
        plan.Scaled.height() * 2 < shown.height())
        pixels = SharpenLightly(std::move(pixels));
    if (pixels.isNull())
        return pixels;
    if (plan.Crop != QRect(QPoint(), pixels.size())) {
        pixels = pixels.copy(plan.Crop);
        if (pixels.isNull())
            return pixels;
    }
    if (plan.Canvas == pixels.size())
        return pixels;
    // On a canvas of the pad colour, with alpha: the picture's own pixels are copied as they are.
    QImage canvas = NewPixelImage(plan.Canvas, QImage::Format_ARGB32);
    if (canvas.isNull())
        return canvas;
    const QRgb pad = request.Spec.PadColour;
    const std::uint32_t fill = qAlpha(pad) == 0 ? 0u : std::uint32_t(pad);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(canvas.scanLine(y));
        std::fill(row, row + canvas.width(), fill);
    }
    const std::size_t rowBytes = std::size_t(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(canvas.scanLine(y + plan.Offset.y()) + std::size_t(plan.Offset.x()) * 4,
                    pixels.constScanLine(y), rowBytes);
    return canvas;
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
        TSaveStatus status = TSaveStatus::InvalidInput;
        if (format.Save == JxlSave && !params.SourceJpeg.isEmpty() && settings.JxlLosslessJpeg) {
            status = JxlRepackJpeg(params.SourceJpeg, stream, settings);
            if (status == TSaveStatus::InvalidInput) {
                // What the repack would have kept: every pixel.
                picture.Tags.JpegNotRepacked = true;
                params.SourceJpeg.clear();
                params.Encoder.JxlLossless = true;
            }
        }
        if (status == TSaveStatus::InvalidInput) {
            const QImage pixels = AsDrawable(picture.Image);
            if (pixels.isNull())
                return OutOfMemoryFailure();
            status = format.Save(pixels, stream, params);
        }
        switch (status) {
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
