// The engine's conversion of one picture (decode at the fit's size, fit, turn, colour, encode)
// writes the same bytes as the imaging unit's objects do (image, GDI bitmap, turn, image, save),
// for every output format: opaque and transparent pictures, a JPEG decoded at reduced size, a
// picture with a colour profile, turns, shrinking and enlarging fits. And its failures say why.
#include "CodecStream.h"
#include "MySkinGDIPlus.h"
#include "MySkinGraphics.h"
#include "Pipeline.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QColorSpace>

#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// The same conversion through the imaging unit, as the batch made it before the engine did.
QByteArray ThroughImaging(const QByteArray& bytes, const TPictureRequest& request,
                          const TOutputFormat& format) {
    TByteArrayStream in(bytes);
    const TMySkinGDIPlusImage::Ptr image = TMySkinGDIPlusImage::CreateFromStream(in);
    const HBITMAP handle =
        request.Fit ? image->StretchToHBitmap(request.Box.width(), request.Box.height(), true)
                    : image->GetHBitmap();
    EXPECT_TRUE(handle);
    TMyCustomBitmap bitmap;
    bitmap.SetHandle(handle);
    bitmap.SetPixelFormat(pf32bit);
    TPictureTags tags = image->Tags(request.Metadata);
    if (request.Turn >= 0)
        bitmap.Rotate(static_cast<BYTE>(request.Turn));
    const TMySkinGDIPlusImage::Ptr converted = TMySkinGDIPlusImage::CreateFromBitmapTaking(bitmap);
    converted->SetTags(std::move(tags));
    TByteArrayStream out;
    EXPECT_TRUE(converted->SaveToStream(out, format, 80));
    return out.Bytes();
}

QByteArray ThroughPipeline(const QByteArray& bytes, const TPictureRequest& request,
                           const TOutputFormat& format) {
    TDecodedPicture picture = ReadPicture(bytes, request);
    EXPECT_FALSE(picture.Image.isNull());
    TByteArrayStream out;
    TEncoderSettings settings;
    settings.JpegQuality = settings.WebpQuality = 80;
    EXPECT_TRUE(EncodePicture(picture, format, settings, out).IsOk());
    return out.Bytes();
}

} // namespace

TEST(Pipeline, WritesWhatTheImagingUnitWrites) {
    QImage profiled = PhotoLike(90, 60, 5);
    profiled.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const struct {
        const char* Name;
        QByteArray Bytes;
    } sources[] = {
        {"opaque PNG", Encoded(PhotoLike(97, 61), "PNG")},
        {"transparent PNG", Encoded(AlphaRamp(70, 50), "PNG")},
        {"JPEG decoded small", Encoded(PhotoLike(1200, 800, 3), "JPEG", 90)},
        {"PNG with a profile", Encoded(profiled, "PNG")},
    };
    const struct {
        bool Fit;
        QSize Box;
        int Turn;
    } requests[] = {
        {false, {}, -1},
        {true, {100, 80}, 0},
        {true, {400, 300}, 1},
        {false, {}, 2},
    };
    for (const auto& source : sources)
        for (const auto& r : requests)
            for (int i = 0; i < OutputFormatCount(); ++i) {
                const TOutputFormat& format = *OutputFormat(i);
                SCOPED_TRACE(std::string(source.Name) + " " + format.Name + " turn " +
                             std::to_string(r.Turn));
                TPictureRequest request;
                request.Fit = r.Fit;
                request.Box = r.Box;
                request.Turn = r.Turn;
                const QByteArray expected = ThroughImaging(source.Bytes, request, format);
                ASSERT_FALSE(expected.isEmpty());
                EXPECT_TRUE(ThroughPipeline(source.Bytes, request, format) == expected);
            }
}

TEST(Pipeline, FailuresSayWhy) {
    EXPECT_EQ(ReadPicture("no picture", {}).Failure.Status, TResultStatus::Undecodable);
    QImage wide(65536, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    TDecodedPicture picture = ReadPicture(Encoded(wide, "PNG"), {});
    ASSERT_FALSE(picture.Image.isNull());
    TByteArrayStream out;
    const TResult gif = EncodePicture(picture, *OutputFormatByCliName(u"gif"), {}, out);
    EXPECT_EQ(gif.Status, TResultStatus::TooLarge);
    EXPECT_EQ(gif.Reason, QStringLiteral("too large for this format"));
}
