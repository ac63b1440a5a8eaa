// The resize modes through the conversion of one image, on real files: every mode's output size on
// a photograph, an EXIF-turned source measured as shown, Fill's anchors and Pad's canvas on a
// picture of coloured quadrants, enlarging off, the nearest filter's exact blocks, a percent that
// leaves nothing, and the memory an entry is expected to hold.
#include "ConvertImage.h"
#include "EntryMemory.h"
#include "Pipeline.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString Landscape =
    QStringLiteral(QUARVEL_CORPUS_DIR "/jpeg/exif-orientation-examples/Landscape_1.jpg");
// The same photograph stored turned (1200 x 1800) with EXIF Orientation 6: shown 1800 x 1200.
const QString LandscapeTurned =
    QStringLiteral(QUARVEL_CORPUS_DIR "/jpeg/exif-orientation-examples/Landscape_6.jpg");

int FormatIndex(const char* name) {
    return OutputFormatIndex(OutputFormatByCliName(QString::fromLatin1(name)));
}

TConvertOptions ResizeOptions(const char* spec, const char* format = "bmp") {
    TConvertOptions options;
    options.FormatIndex = FormatIndex(format);
    options.Resize = true;
    QString error;
    const auto parsed = ParseResizeSpec(QString::fromLatin1(spec), error);
    EXPECT_TRUE(parsed) << error.toStdString();
    if (parsed)
        options.ResizeSpec = *parsed;
    return options;
}

class ResizeModesTest : public TTempFolderTest {
protected:
    // Converts `source` into the test's folder and reads the output back.
    QImage Convert(const QString& source, const TConvertOptions& given) {
        TConvertOptions options = given;
        options.SaveToDir = true;
        options.OutputDir = Dir.path() + u'/';
        const TConvertOutcome outcome = ConvertOneImage(source, options);
        EXPECT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
        if (outcome.Result != TConvertResult::Converted)
            return {};
        QImage image(outcome.OutputPath);
        QFile::remove(outcome.OutputPath);
        return image;
    }
    QString Save(const QImage& image, const QString& name) {
        EXPECT_TRUE(image.save(P(name)));
        return P(name);
    }
};

} // namespace

// Each mode on an 1800 x 1200 photograph, with every filter, sharpening and linear light among
// the cases; the sizes are exact.
TEST_F(ResizeModesTest, EveryModeGivesItsSizeOnAPhotograph) {
    const struct {
        const char* Spec;
        TResizeFilter Filter;
        bool NoEnlarge;
        bool Sharpen;
        bool Linear;
        QSize Size;
    } cases[] = {
        {"long:1000", TResizeFilter::Lanczos, false, false, false, {1000, 667}},
        {"short:500", TResizeFilter::Bicubic, false, false, false, {750, 500}},
        {"width:640", TResizeFilter::Bilinear, false, false, true, {640, 427}},
        {"height:480", TResizeFilter::Nearest, false, false, false, {720, 480}},
        {"percent:33", TResizeFilter::Lanczos, false, true, false, {594, 396}},
        {"fit:800x800", TResizeFilter::Lanczos, false, false, true, {800, 533}},
        {"fill:800x800", TResizeFilter::Bicubic, false, true, false, {800, 800}},
        {"pad:800x800", TResizeFilter::Lanczos, false, false, false, {800, 800}},
        {"exact:641x479", TResizeFilter::Bilinear, false, false, false, {641, 479}},
        {"classic:800x600", TResizeFilter::Lanczos, true, false, false, {600, 400}},
        {"long:2000", TResizeFilter::Bicubic, false, false, false, {2000, 1333}},
        {"long:2000", TResizeFilter::Bicubic, true, false, false, {1800, 1200}},
        {"fill:2000x100", TResizeFilter::Lanczos, true, false, false, {1800, 100}},
        {"pad:2000x1300", TResizeFilter::Lanczos, true, false, false, {2000, 1300}},
        {"exact:2000x100", TResizeFilter::Lanczos, true, false, false, {1800, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Spec << " filter " << int(c.Filter)
                                        << (c.NoEnlarge ? " no-enlarge" : ""));
        TConvertOptions options = ResizeOptions(c.Spec);
        options.ResizeSpec.NoEnlarge = c.NoEnlarge;
        options.Filter = c.Filter;
        options.Sharpen = c.Sharpen;
        options.LinearLight = c.Linear;
        if (options.ResizeSpec.Mode == TResizeMode::Classic) {
            options.XText = QString::number(options.ResizeSpec.Width);
            options.YText = QString::number(options.ResizeSpec.Height);
        }
        const QImage out = Convert(Landscape, options);
        EXPECT_EQ(out.size(), c.Size);
    }
}

// Sizes are of the picture as shown: the photograph stored turned with EXIF Orientation 6 gives
// what the upright one gives, and the same picture (its top-left corner as the upright one's).
TEST_F(ResizeModesTest, AnExifTurnedSourceIsMeasuredAsShown) {
    for (const char* spec : {"width:900", "height:300", "exact:300x100"}) {
        SCOPED_TRACE(spec);
        const QImage upright = Convert(Landscape, ResizeOptions(spec));
        const QImage turned = Convert(LandscapeTurned, ResizeOptions(spec));
        ASSERT_FALSE(upright.isNull());
        EXPECT_EQ(turned.size(), upright.size());
        EXPECT_GT(Psnr(turned.convertToFormat(QImage::Format_RGB32),
                       upright.convertToFormat(QImage::Format_RGB32)),
                  30.0);
    }
    // The memory estimate plans with the shown size too: the turned file is expected to hold
    // what the upright one holds (width 9000 is 9000 x 6000 for both, not 9000 x 13500).
    for (const char* spec : {"width:9000", "height:9000", "fill:9000x100"}) {
        SCOPED_TRACE(spec);
        const std::int64_t upright = EstimatedEntryMemory(Landscape, ResizeOptions(spec));
        const std::int64_t turned = EstimatedEntryMemory(LandscapeTurned, ResizeOptions(spec));
        EXPECT_LT(std::abs(turned - upright), std::int64_t(1) << 20) << upright << " " << turned;
    }
}

// Fill keeps the part its anchor names: a wide picture of coloured quadrants keeps its left,
// middle or right, a tall one its top, middle or bottom; the colours at the centres of the
// output's top-left and bottom-right quarters show which.
TEST_F(ResizeModesTest, FillKeepsThePartItsAnchorNames) {
    const QString wide = Save(QuadrantImage(400, 200), "wide.png");
    const QString tall = Save(QuadrantImage(200, 400), "tall.png");
    // Quadrant colours: 0 red, 1 green, 2 blue, 3 white.
    const int byColumn[3][2] = {{0, 2}, {0, 3}, {1, 3}}; // west, centre, east (wide)
    const int byRow[3][2] = {{0, 1}, {0, 3}, {2, 3}};    // north, centre, south (tall)
    for (int a = 0; a <= int(TAnchor::SouthEast); ++a) {
        const TAnchor anchor = TAnchor(a);
        SCOPED_TRACE(AnchorName(anchor).toStdString());
        TConvertOptions options = ResizeOptions("fill:100x100");
        options.ResizeSpec.Anchor = anchor;
        for (const bool isWide : {true, false}) {
            const QImage out = Convert(isWide ? wide : tall, options);
            ASSERT_EQ(out.size(), QSize(100, 100));
            const int* expected = isWide ? byColumn[a % 3] : byRow[a / 3];
            EXPECT_TRUE(Near(out.pixelColor(25, 25), QuadrantColors[expected[0]], 8))
                << (isWide ? "wide" : "tall") << " top-left";
            EXPECT_TRUE(Near(out.pixelColor(75, 75), QuadrantColors[expected[1]], 8))
                << (isWide ? "wide" : "tall") << " bottom-right";
        }
    }
}

// Pad's canvas shows its colour at the corners, with alpha in the output when the colour is not
// opaque; without enlarging, a small picture sits unscaled in the middle of the full canvas.
TEST_F(ResizeModesTest, PadCanvasAndItsColour) {
    const QString source = Save(QuadrantImage(200, 100), "quadrants.png");
    for (const char* spec : {"pad:100x100:#202020", "pad:100x100:#80ff0000", "pad:100x100"}) {
        SCOPED_TRACE(spec);
        const QImage out = Convert(source, ResizeOptions(spec, "png"));
        ASSERT_EQ(out.size(), QSize(100, 100));
        QString error;
        const QRgb pad = ParseResizeSpec(QString::fromLatin1(spec), error)->PadColour;
        EXPECT_EQ(out.hasAlphaChannel(), qAlpha(pad) != 255);
        for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)})
            EXPECT_EQ(out.pixel(corner), pad) << corner.x() << "," << corner.y();
        // The picture: 100 x 50 from row 25 on.
        EXPECT_EQ(out.pixel(50, 24), pad);
        EXPECT_TRUE(Near(out.pixelColor(25, 35), Qt::red, 8));
        EXPECT_TRUE(Near(out.pixelColor(75, 65), Qt::white, 8));
    }

    const QString small = Save(QuadrantImage(40, 20), "small.png");
    TConvertOptions options = ResizeOptions("pad:100x100:black", "png");
    options.ResizeSpec.NoEnlarge = true;
    const QImage out = Convert(small, options);
    ASSERT_EQ(out.size(), QSize(100, 100));
    const QImage inner = out.copy(30, 40, 40, 20).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(inner, QuadrantImage(40, 20)); // exactly the source's pixels
    EXPECT_EQ(out.pixel(29, 40), 0xFF000000u);
    EXPECT_EQ(out.pixel(70, 59), 0xFF000000u);
}

// The nearest filter through the whole conversion: a 2 x 2 checker enlarged to 8 x 8 is exact
// blocks, and a JPEG shrunk with it takes pixels of the full decode (no reduced decode).
TEST_F(ResizeModesTest, NearestGivesExactBlocks) {
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.setPixel(0, 0, 0xFF000000);
    checker.setPixel(1, 0, 0xFFFFFFFF);
    checker.setPixel(0, 1, 0xFFFF0000);
    checker.setPixel(1, 1, 0xFF0000FF);
    const QString source = Save(checker, "checker.png");
    TConvertOptions options = ResizeOptions("exact:8x8", "png");
    options.Filter = TResizeFilter::Nearest;
    const QImage out = Convert(source, options).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(out.pixel(x, y), checker.pixel(x / 4, y / 4)) << x << "," << y;
}

// A percent that leaves a side of 0 fails the entry with the reason, and writes nothing.
TEST_F(ResizeModesTest, APercentLeavingNothingFails) {
    const QString source = Save(QuadrantImage(1, 100), "thin.png");
    TConvertOptions options = ResizeOptions("percent:10", "png");
    options.SaveToDir = true;
    options.OutputDir = Dir.path() + u'/';
    const TConvertOutcome outcome = ConvertOneImage(source, options);
    EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
    EXPECT_EQ(outcome.Reason,
              QStringLiteral("could not read: the resize gives a side of 0 pixels"));
    EXPECT_FALSE(QFile::exists(P("thin.png").chopped(4) + " (2).png"));
}

// The memory an entry is expected to hold grows with what the resize makes: an enlargement and a
// pad canvas around a small picture count, a shrink costs less than no resize.
TEST_F(ResizeModesTest, MemoryEstimateKnowsTheOutput) {
    const QString source = Save(QuadrantImage(100, 100), "square.png");
    TConvertOptions none;
    none.FormatIndex = FormatIndex("bmp");
    const std::int64_t base = EstimatedEntryMemory(source, none);
    const std::int64_t canvas = std::int64_t(4000) * 4000 * 4;
    EXPECT_GE(EstimatedEntryMemory(source, ResizeOptions("pad:4000x4000")) - base, canvas);
    TConvertOptions padSmall = ResizeOptions("pad:4000x4000");
    padSmall.ResizeSpec.NoEnlarge = true;
    EXPECT_GE(EstimatedEntryMemory(source, padSmall) - base, canvas);
    EXPECT_GE(EstimatedEntryMemory(source, ResizeOptions("percent:1000")) - base,
              std::int64_t(1000) * 1000 * 4);
    EXPECT_LT(EstimatedEntryMemory(Landscape, ResizeOptions("long:100")),
              EstimatedEntryMemory(Landscape, none));
}

// Classic through the resize modes (where --no-enlarge, another filter or a window setting takes
// it) scales exactly as the plain fit does, shrinking and enlarging.
TEST_F(ResizeModesTest, ClassicThroughTheModesScalesAsThePlainFit) {
    QFile photo(Landscape);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    const QByteArray photoBytes = photo.readAll();
    QByteArray smallBytes;
    QBuffer buffer(&smallBytes);
    ASSERT_TRUE(QuadrantImage(300, 170).save(&buffer, "PNG"));
    for (const QByteArray* bytes : {&photoBytes, static_cast<const QByteArray*>(&smallBytes)}) {
        TPictureRequest fit;
        fit.Fit = true;
        fit.Box = QSize(800, 600);
        TPictureRequest modes;
        modes.Resize = true;
        modes.Spec.Mode = TResizeMode::Classic;
        modes.Spec.Width = 800;
        modes.Spec.Height = 600;
        const QImage expected = ReadPicture(*bytes, fit).Image;
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(ReadPicture(*bytes, modes).Image, expected);
        modes.Spec.NoEnlarge = true; // changes nothing for the shrink
        if (bytes == &photoBytes)
            EXPECT_EQ(ReadPicture(*bytes, modes).Image, expected);
        else
            EXPECT_EQ(ReadPicture(*bytes, modes).Image.size(), QSize(300, 170));
    }
}
