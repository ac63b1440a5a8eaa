// The camera RAW loader on DNG files made by the test (DngFiles.h): the developed colours, size
// and orientation, the half-size development, the camera's preview standing in when it is large
// enough, which TIFF files it takes, and damaged files refused with their reason.
#include "DngFiles.h"
#include "Limits.h"
#include "Load.h"
#include "Loaders.h"
#include "Metadata.h"
#include "Pipeline.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

// A scene whose left half is red and right half mid grey (linear 0.18).
QImage RedLeftScene(int width, int height) {
    QImage scene = FlatScene(width, height, 0.18, 0.18, 0.18);
    const QImage red = FlatScene(width / 2, height, 0.6, 0.03, 0.03);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            scene.setPixel(x, y, red.pixel(0, 0));
    return scene;
}

QColor At(const QImage& image, double fx, double fy) {
    return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST(RawLoad, DevelopsTheSceneThroughTheCameraMatrixAndWhiteBalance) {
    struct TCase {
        const char* Name;
        double R, G, B;
    } cases[] = {
        {"mid grey", 0.18, 0.18, 0.18},
        {"light grey", 0.6, 0.6, 0.6},
        {"red", 0.6, 0.03, 0.03},
        {"blue", 0.03, 0.05, 0.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDngSpec spec;
        spec.Scene = FlatScene(64, 48, c.R, c.G, c.B);
        const QByteArray dng = MakeDng(spec);
        ASSERT_FALSE(dng.isEmpty());
        const TDecodedPicture picture = DecodePicture(dng);
        ASSERT_FALSE(picture.Image.isNull()) << picture.Failure.Reason.toStdString();
        EXPECT_EQ(picture.Image.size(), QSize(64, 48));
        EXPECT_TRUE(picture.Tags.IccProfile.isEmpty()); // sRGB, as a plain sRGB JPEG
        const QColor expected(SrgbOfLinear(c.R), SrgbOfLinear(c.G), SrgbOfLinear(c.B));
        EXPECT_TRUE(Near(At(picture.Image, 0.5, 0.5), expected, 8))
            << At(picture.Image, 0.5, 0.5).name().toStdString() << " expected "
            << expected.name().toStdString();
    }
}

TEST(RawLoad, TurnsThePictureAsTheOrientationTagSays) {
    // The red half of the scene is on the left as stored; where each orientation shows it.
    struct TCase {
        int Orientation;
        QSize Size;
        double RedX, RedY, GreyX, GreyY;
    } cases[] = {
        {1, {64, 48}, 0.2, 0.5, 0.8, 0.5},
        {3, {64, 48}, 0.8, 0.5, 0.2, 0.5},
        {6, {48, 64}, 0.5, 0.2, 0.5, 0.8}, // turned clockwise: the left side on top
        {8, {48, 64}, 0.5, 0.8, 0.5, 0.2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Orientation);
        TDngSpec spec;
        spec.Scene = RedLeftScene(64, 48);
        spec.Orientation = c.Orientation;
        const QByteArray dng = MakeDng(spec);
        TDecodeProbe probe;
        ASSERT_TRUE(ProbeEncoded(dng, probe));
        EXPECT_EQ(probe.Format, "raw");
        EXPECT_EQ(probe.Size, c.Size);
        EXPECT_EQ(probe.StoredSize, QSize(64, 48));
        const QImage image = DecodeEncoded(dng);
        ASSERT_EQ(image.size(), c.Size);
        const QColor red = At(image, c.RedX, c.RedY);
        const QColor grey = At(image, c.GreyX, c.GreyY);
        EXPECT_GT(red.red(), red.green() + 100) << red.name().toStdString();
        EXPECT_TRUE(Near(grey, QColor(118, 118, 118), 8)) << grey.name().toStdString();
    }
}

TEST(RawLoad, DevelopsAtHalfSizeForATargetOfHalfThePictureOrLess) {
    TDngSpec spec;
    spec.Scene = RedLeftScene(128, 96);
    const QByteArray dng = MakeDng(spec);
    struct TCase {
        QSize Target;
        QSize Decoded;
    } cases[] = {
        {{64, 48}, {64, 48}},  // half: binned
        {{40, 30}, {64, 48}},  // less than half: binned too, shrunk afterwards
        {{65, 48}, {128, 96}}, // more than half across: developed in full
        {{64, 49}, {128, 96}}, // more than half down
        {QSize(), {128, 96}},  // no target
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Target.width());
        const QImage image = DecodePicture(dng, c.Target).Image;
        ASSERT_EQ(image.size(), c.Decoded);
        EXPECT_GT(At(image, 0.2, 0.5).red(), At(image, 0.2, 0.5).green() + 100);
        EXPECT_TRUE(Near(At(image, 0.8, 0.5), QColor(118, 118, 118), 8));
    }
    // Through the engine's fit: a fit to half the picture gives the binned picture itself.
    TPictureRequest request;
    request.Fit = true;
    request.Box = QSize(64, 64);
    const TDecodedPicture fitted = ReadPicture(dng, request);
    ASSERT_EQ(fitted.Image.size(), QSize(64, 48));
    EXPECT_TRUE(Near(At(fitted.Image, 0.8, 0.5), QColor(118, 118, 118), 8));
}

TEST(RawLoad, PreviewDecisionWeighsSizeAndProportions) {
    const QSize developed(6000, 4000);
    struct TCase {
        QSize Preview, Target;
        bool Serves;
    } cases[] = {
        {{6000, 4000}, QSize(), true},      // the full picture
        {{5920, 3947}, QSize(), true},      // a border cropped a little differently
        {{5700, 3800}, QSize(), false},     // 5 % smaller: develop
        {{1620, 1080}, QSize(), false},     // a small preview, no resize: develop
        {{1620, 1080}, {1600, 1067}, true}, // covers the fit
        {{1620, 1080}, {1920, 1280}, false},
        {{1920, 1080}, {800, 450}, false},  // 16:9 of a 3:2 sensor: another picture
        {{6000, 4000}, {9000, 6000}, true}, // enlarged: the full preview is as good
        {{0, 0}, {100, 100}, false},
        {{12000, 8000}, QSize(), true},       // twice the picture at most
        {{12600, 8400}, QSize(), false},      // more: not decoded for a picture a fraction of it
        {{12600, 8400}, {1600, 1067}, false}, // nor for a fit
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RawPreviewServes(c.Preview, developed, c.Target), c.Serves)
            << c.Preview.width() << "x" << c.Preview.height() << " for " << c.Target.width();
}

TEST(RawLoad, CameraPreviewStandsInWhenAskedForAndLargeEnough) {
    // The preview is blue, the sensor saw grey: which one was decoded shows at once.
    const QImage blue = FlatScene(64, 48, 0.1, 0.2, 0.9);
    const QImage smallBlue = FlatScene(32, 24, 0.1, 0.2, 0.9);
    const QImage largeBlue = FlatScene(160, 120, 0.1, 0.2, 0.9);
    struct TCase {
        const char* Name;
        QImage Preview;
        bool Ask;
        QSize Target;
        bool Blue;
        QSize Size;
        QSize Declared = QSize(); // the directory's size for the preview; the JPEG's own if invalid
    } cases[] = {
        {"preview over twice the picture", largeBlue, true, QSize(), false, {64, 48}},
        {"preview over twice the picture, for a fit",
         largeBlue,
         true,
         QSize(30, 22),
         false,
         {32, 24}},
        {"preview larger than its directory says",
         largeBlue,
         true,
         QSize(),
         false,
         {64, 48},
         {64, 48}},
        {"full preview, asked", blue, true, QSize(), true, {64, 48}},
        {"full preview, not asked", blue, false, QSize(), false, {64, 48}},
        {"small preview, no fit", smallBlue, true, QSize(), false, {64, 48}},
        {"small preview covering the fit", smallBlue, true, QSize(30, 22), true, {32, 24}},
        {"small preview below the fit", smallBlue, true, QSize(40, 30), false, {64, 48}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDngSpec spec;
        spec.Scene = FlatScene(64, 48, 0.18, 0.18, 0.18);
        spec.PreviewJpeg = Jpeg(c.Preview);
        spec.PreviewDeclared = c.Declared;
        const QByteArray dng = MakeDng(spec);
        const TDecodedPicture picture = DecodePicture(dng, c.Target, c.Ask);
        ASSERT_FALSE(picture.Image.isNull());
        EXPECT_EQ(picture.Image.size(), c.Size);
        const QColor centre = At(picture.Image, 0.5, 0.5);
        if (c.Blue)
            EXPECT_TRUE(Near(centre, c.Preview.pixelColor(0, 0), 6)) << centre.name().toStdString();
        else
            EXPECT_TRUE(Near(centre, QColor(118, 118, 118), 8)) << centre.name().toStdString();
    }
}

TEST(RawLoad, PreviewIsTurnedAsTheRawIs) {
    // The camera stores its preview as the sensor lies; the file's orientation turns both.
    TDngSpec spec;
    spec.Scene = RedLeftScene(64, 48);
    spec.Orientation = 6;
    QImage preview = QuadrantImage(64, 48);
    spec.PreviewJpeg = Jpeg(preview);
    const QImage image = DecodePicture(MakeDng(spec), QSize(), true).Image;
    ASSERT_EQ(image.size(), QSize(48, 64));
    const QImage expected = preview.transformed(QTransform().rotate(90));
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(Near(QuadrantCentre(image, q), QuadrantCentre(expected, q), 12)) << q;
}

TEST(RawLoad, OtherTiffFilesStayWithTheTiffReaders) {
    // A 16-bit grey TIFF with a camera's make (a scan, a stacked astronomy frame) is no RAW.
    TDngSpec spec;
    spec.Scene = FlatScene(32, 32, 0.5, 0.5, 0.5);
    QImage grey(32, 32, QImage::Format_Grayscale16);
    grey.fill(QColor(128, 128, 128));
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grey.save(&buffer, "TIFF"));
    TDecodeProbe probe;
    ASSERT_TRUE(ProbeEncoded(tiff, probe));
    EXPECT_EQ(probe.Format, "tiff");
    THeaderInfo info;
    EXPECT_EQ(RawProbe(tiff, info), TLoadResult::NotMine);
    // Nor is a JPEG, whatever a camera wrote into it.
    EXPECT_EQ(RawProbe(Jpeg(QuadrantImage(16, 16)), info), TLoadResult::NotMine);
}

TEST(RawLoad, DamagedFilesAreRefusedWithTheirReason) {
    TDngSpec spec;
    spec.Scene = FlatScene(64, 48, 0.18, 0.18, 0.18);
    const QByteArray dng = MakeDng(spec);
    // The directory comes first, the sensor's data (64 x 48 x 2 bytes) last.
    const qsizetype dataAt = dng.size() - 64 * 48 * 2;
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"cut in the data", dng.left(dataAt + 64 * 48),
         "damaged camera RAW: its data is cut short"},
        {"cut before the data", dng.left(dataAt), "damaged camera RAW"},
        {"one byte short", dng.left(dng.size() - 1), "damaged camera RAW: its data is cut short"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDecodeProbe probe;
        EXPECT_FALSE(ProbeEncoded(c.Bytes, probe));
        EXPECT_EQ(probe.Failure.Status, TResultStatus::Refused);
        EXPECT_TRUE(probe.Failure.Reason.contains(QLatin1String(c.Reason)))
            << probe.Failure.Reason.toStdString();
        const TDecodedPicture picture = ReadPicture(c.Bytes, TPictureRequest());
        EXPECT_TRUE(picture.Image.isNull());
        EXPECT_FALSE(picture.Failure.Reason.isEmpty());
    }
}

// The picture developed with the heap's fresh memory filled with `fill` (glibc's perturbation), so
// that what LibRaw reads of memory it never filled shows as a difference.
TDecodedPicture DecodeOverHeapFill(const QByteArray& bytes, int fill) {
    mallopt(M_PERTURB, fill);
    TDecodedPicture picture = DecodePicture(bytes);
    mallopt(M_PERTURB, 0);
    return picture;
}

TEST(RawLoad, PanasonicDataIsDevelopedOnlyWhenTheFileHoldsAllLibRawReads) {
    // 64 x 48 at 12 bits: 5 blocks of 16 bytes a row, 3840 bytes. LibRaw reads them in pages of
    // 16 KB whose last 0x2008 bytes come first: a short page must still reach 0x1FF8 + 3840.
    struct TCase {
        const char* Name;
        qsizetype DataBytes;
        bool Developed;
    } cases[] = {
        {"the coded blocks alone", 3840, false},
        {"one byte short of the page's part read", 0x1FF8 + 3840 - 1, false},
        {"half the coded blocks", 1920, false},
        {"the page's part read", 0x1FF8 + 3840, true},
        {"a whole page and more", 0x4000 + 16, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray rw2 = MakeRw2(QSize(64, 48), c.DataBytes);
        ASSERT_FALSE(rw2.isEmpty());
        TDecodeProbe probe;
        EXPECT_EQ(ProbeEncoded(rw2, probe), c.Developed) << probe.Failure.Reason.toStdString();
        const TDecodedPicture first = DecodeOverHeapFill(rw2, 0x55);
        const TDecodedPicture second = DecodeOverHeapFill(rw2, 0xAA);
        if (!c.Developed) {
            EXPECT_EQ(probe.Failure.Status, TResultStatus::Refused);
            EXPECT_TRUE(probe.Failure.Reason.startsWith(
                QLatin1String("damaged camera RAW: its data is cut short")))
                << probe.Failure.Reason.toStdString();
            EXPECT_TRUE(first.Image.isNull());
            EXPECT_TRUE(second.Image.isNull());
            continue;
        }
        ASSERT_EQ(first.Image.size(), QSize(64, 48)) << first.Failure.Reason.toStdString();
        EXPECT_TRUE(first.Image == second.Image); // the same bytes, whatever the heap held
    }
}

TEST(RawLoad, SensorDataDeclaredFarBeyondTheFileIsRefusedBeforeDevelopment) {
    // A DNG of two lossless JPEG tiles of 64 x 64 whose directory then claims 16384 x 16384 in
    // two tiles of 16384 x 8192: 512 MB of 16-bit data from a file of some kilobytes.
    TDngSpec spec;
    spec.Scene = FlatScene(128, 64, 0.18, 0.18, 0.18);
    spec.TileSize = 64;
    QByteArray dng = MakeDng(spec);
    // ImageWidth, ImageLength, TileWidth, TileLength
    for (const auto& [tag, value] :
         {std::pair{256, 16384}, {257, 16384}, {322, 16384}, {323, 8192}})
        ASSERT_TRUE(SetDngTag(dng, tag, std::uint32_t(value)));
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"RW2 of a few hundred bytes", MakeRw2(QSize(16384, 16384), 16)},
        {"tiled DNG", dng},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Bytes.isEmpty());
        ASSERT_LT(c.Bytes.size(), 64 << 10);
        TDecodeProbe probe;
        EXPECT_FALSE(ProbeEncoded(c.Bytes, probe));
        EXPECT_EQ(probe.Failure.Status, TResultStatus::Refused);
        EXPECT_TRUE(probe.Failure.Reason.startsWith(
            QLatin1String("damaged camera RAW: it declares 16384 x 16384 pixels")))
            << probe.Failure.Reason.toStdString();
        THeaderInfo info;
        QImage image;
        EXPECT_EQ(RawLoad(c.Bytes, TLoadRequest(), image, nullptr), TLoadResult::Failed);
        EXPECT_TRUE(image.isNull());
    }
}

TEST(RawLoad, PictureAboveThePixelLimitIsRefusedBeforeDevelopment) {
    TDngSpec spec;
    spec.Scene = FlatScene(64, 48, 0.18, 0.18, 0.18);
    const QByteArray dng = MakeDng(spec);
    ASSERT_TRUE(SetPixelLimit(64 * 48 - 1));
    TDecodeProbe probe;
    const bool known = ProbeEncoded(dng, probe);
    const TDecodedPicture picture = DecodePicture(dng);
    SetPixelLimit(MaxDecodePixels);
    EXPECT_FALSE(known);
    EXPECT_EQ(probe.Failure.Status, TResultStatus::TooLarge);
    EXPECT_TRUE(probe.Failure.Reason.contains(QLatin1String("64 x 48")))
        << probe.Failure.Reason.toStdString();
    EXPECT_TRUE(picture.Image.isNull());
}

// The camera's EXIF reaches the outputs through Exiv2, which reads the RAW file itself: a DNG as
// the TIFF it is, a CR2 by its own mark (a TIFF with "CR" 2 0 at byte 8, the RAW's directory
// offset after it).
TEST(RawLoad, ExivReadsTheCamerasTagsOfDngAndCr2) {
    TDngSpec spec;
    spec.Scene = FlatScene(32, 32, 0.18, 0.18, 0.18);
    spec.Make = QStringLiteral("Dng Maker");
    QByteArray cr2("II*\0\x10\0\0\0CR\x02\0\0\0\0\0", 16);
    const QByteArray make("Canon\0", 6), model("Canon EOS Test\0", 15);
    const auto le16 = [](int v) { return QByteArray(1, char(v & 255)) + char(v >> 8); };
    const auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    const int values = 16 + 2 + 2 * 12 + 4;
    cr2 += le16(2) + le16(0x10F) + le16(2) + le32(int(make.size())) + le32(values) + le16(0x110) +
           le16(2) + le32(int(model.size())) + le32(values + int(make.size())) + le32(0) + make +
           model;
    struct TCase {
        const char* Name;
        QByteArray File;
        const char* Make;
        const char* Model;
    } cases[] = {
        {"DNG", MakeDng(spec), "Dng Maker", "Sensor One"},
        {"CR2", cr2, "Canon", "Canon EOS Test"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto metadata = TMetadata::Read(c.File);
        ASSERT_TRUE(metadata);
        const QByteArray exif = metadata->Blocks(QSize(8, 8), false).Exif;
        EXPECT_TRUE(exif.contains(c.Make));
        EXPECT_TRUE(exif.contains(c.Model));
    }
}

} // namespace
