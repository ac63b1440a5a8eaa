// Camera RAW through whole conversions: a DNG made by the test (DngFiles.h) becomes a JPEG with the
// camera's EXIF (read back by exiftool, a reader of its own) and without the tags that describe
// the sensor's data; and the batch's memory estimate of a large RAW keeps two of them from running
// side by side.
#include "ConvertImage.h"
#include "DngFiles.h"
#include "EntryMemory.h"
#include "FormatTable.h"
#include "NativeNames.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class RawConvert : public TTempFolderTest {};

int JpegFormatIndex() {
    return OutputFormatIndex(OutputFormatByCliName(u"jpg"));
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST_F(RawConvert, JpegKeepsTheCamerasExifAndNotTheSensorsTags) {
    TDngSpec spec;
    spec.Scene = FlatScene(64, 48, 0.18, 0.18, 0.18);
    spec.Orientation = 6;
    spec.Make = QStringLiteral("Test Camera Works");
    spec.Model = QStringLiteral("TCW-1");
    const QString source = P(QStringLiteral("shot.dng"));
    ASSERT_TRUE(Write(source, MakeDng(spec)));
    TConvertOptions options;
    options.FormatIndex = JpegFormatIndex();
    ASSERT_GE(options.FormatIndex, 0);
    const TConvertOutcome outcome = ConvertOneImage(source, options);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
    EXPECT_TRUE(outcome.OutputPath.endsWith(QLatin1String("shot.jpg")));
    QImageReader reader(outcome.OutputPath);
    reader.setAutoTransform(false);
    EXPECT_EQ(reader.size(), QSize(48, 64)); // turned in the pixels
    const QString tags = QString::fromUtf8(RunCapture(
        "exiftool -s -s -s -EXIF:Make -EXIF:Model -EXIF:ModifyDate -n -EXIF:Orientation " +
        Quoted(outcome.OutputPath)));
    EXPECT_EQ(tags.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Test Camera Works", "TCW-1", "2024:05:06 07:08:09", "1"}));
    const QString all = QString::fromUtf8(RunCapture("exiftool -s " + Quoted(outcome.OutputPath)));
    for (const char* sensorTag :
         {"DNGVersion", "ColorMatrix1", "AsShotNeutral", "CFAPattern", "BlackLevel", "WhiteLevel"})
        EXPECT_FALSE(all.contains(QLatin1String(sensorTag))) << sensorTag;
    EXPECT_FALSE(all.contains(QLatin1String("ICC_Profile"))); // sRGB, untagged
}

// A RAW whose name is not UTF-8 (byte 0xFF) is developed like any other: its header is read by
// the name's own bytes.
TEST_F(RawConvert, NameThatIsNotUtf8IsDeveloped) {
    TDngSpec spec;
    spec.Scene = FlatScene(32, 24, 0.18, 0.18, 0.18);
    const QByteArray bytes = NativeName(P(QStringLiteral("x"))) + "\xFF.dng";
    const QByteArray dng = MakeDng(spec);
    {
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const bool written = ::write(fd, dng.constData(), std::size_t(dng.size())) == dng.size();
        ::close(fd);
        ASSERT_TRUE(written);
    }
    TConvertOptions options;
    options.FormatIndex = JpegFormatIndex();
    const TConvertOutcome outcome = ConvertOneImage(NameFromNative(bytes), options);
    ::unlink(bytes.constData());
    ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
    EXPECT_EQ(NativeName(outcome.OutputPath), NativeName(P(QStringLiteral("x"))) + "\xFF.jpg");
    ::unlink(NativeName(outcome.OutputPath).constData());
}

TEST_F(RawConvert, EstimateOfALargeRawKeepsTwoFromRunningSideBySide) {
    // A 60-megapixel DNG whose data is a hole in a sparse file: the estimate reads its header only.
    const QString path = P(QStringLiteral("large.dng"));
    ASSERT_TRUE(WriteSparseDng(path, QSize(9504, 6336)));
    TConvertOptions options;
    options.FormatIndex = JpegFormatIndex();
    const std::int64_t pixels = std::int64_t(9504) * 6336;
    const std::int64_t full = EstimatedEntryMemory(path, options);
    // The raw data (2 bytes a pixel), the developed picture (4 channels of 2 bytes) and the 8-bit
    // picture made from it (4 bytes) are held at once.
    EXPECT_GE(full, pixels * 14);
    EXPECT_FALSE(MayRunBeside(1, full, full));
    // A fit to a quarter of each side develops at half size: far less.
    options.Resize = true;
    options.XText = QStringLiteral("2376");
    options.YText = QStringLiteral("2376");
    const std::int64_t half = EstimatedEntryMemory(path, options);
    EXPECT_LT(half, full / 2);
    EXPECT_GE(half, pixels * 2 + pixels / 4 * 12);
}

TEST_F(RawConvert, EstimateOfARawFollowsTheDevelopmentTheResizeAsksFor) {
    // The loader develops at half size when told a target of half the picture or less; the
    // nearest filter copies pixels of the full development and tells it none.
    const QString path = P(QStringLiteral("large.dng"));
    ASSERT_TRUE(WriteSparseDng(path, QSize(9504, 6336)));
    TConvertOptions plain;
    plain.FormatIndex = JpegFormatIndex();
    const std::int64_t pixels = std::int64_t(9504) * 6336;
    const std::int64_t full = EstimatedEntryMemory(path, plain);
    struct TCase {
        const char* Name;
        TResizeFilter Filter;
        bool Half;
    } cases[] = {
        {"lanczos", TResizeFilter::Lanczos, true},
        {"bilinear", TResizeFilter::Bilinear, true},
        {"nearest", TResizeFilter::Nearest, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TConvertOptions options = plain;
        options.Resize = true;
        options.ResizeSpec.Mode = TResizeMode::Long;
        options.ResizeSpec.Width = 2376;
        options.Filter = c.Filter;
        const std::int64_t estimate = EstimatedEntryMemory(path, options);
        if (c.Half) {
            EXPECT_LT(estimate, full / 2);
        } else {
            // The sensor's data, the developed picture and its 8-bit copy, all at full size.
            EXPECT_GE(estimate, pixels * 14);
        }
    }
}

TEST_F(RawConvert, EstimateOfARawDeclaringFarMoreThanItHoldsIsThatOfARefusal) {
    // A few hundred bytes declaring 16384 x 16384: refused before anything is developed, so the
    // batch plans for the file alone rather than for gigabytes.
    const QString path = P(QStringLiteral("hostile.rw2"));
    const QByteArray rw2 = MakeRw2(QSize(16384, 16384), 16);
    ASSERT_TRUE(Write(path, rw2));
    TConvertOptions options;
    options.FormatIndex = JpegFormatIndex();
    EXPECT_LT(EstimatedEntryMemory(path, options), 1 << 20);
    const TConvertOutcome outcome = ConvertOneImage(path, options);
    EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
    EXPECT_TRUE(outcome.Reason.contains(QLatin1String("damaged camera RAW")))
        << outcome.Reason.toStdString();
}

TEST_F(RawConvert, EstimateWithThePreviewCoversThePreviewTheLoaderDecodes) {
    // A 64 x 48 DNG with a blue preview: what the loader decodes shows in the output's colour.
    const auto dngWithPreview = [&](const QString& name, QSize preview) {
        TDngSpec spec;
        spec.Scene = FlatScene(64, 48, 0.18, 0.18, 0.18);
        QBuffer buffer(&spec.PreviewJpeg);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(
            FlatScene(preview.width(), preview.height(), 0.1, 0.2, 0.9).save(&buffer, "JPEG"));
        const QString path = P(name);
        EXPECT_TRUE(Write(path, MakeDng(spec)));
        return path;
    };
    TConvertOptions develop;
    develop.FormatIndex = JpegFormatIndex();
    TConvertOptions preview = develop;
    preview.RawPreview = true;
    // A preview over twice the picture's sides is not decoded: the development is, as estimated.
    const QString large = dngWithPreview(QStringLiteral("large-preview.dng"), QSize(160, 120));
    EXPECT_EQ(EstimatedEntryMemory(large, preview), EstimatedEntryMemory(large, develop));
    const TConvertOutcome developed = ConvertOneImage(large, preview);
    ASSERT_EQ(developed.Result, TConvertResult::Converted) << developed.Reason.toStdString();
    EXPECT_EQ(QImageReader(developed.OutputPath).size(), QSize(64, 48));
    // With the nearest filter the loader is told no target and decodes the whole preview.
    const QString fitting = dngWithPreview(QStringLiteral("preview.dng"), QSize(64, 48));
    preview.Resize = true;
    preview.ResizeSpec.Mode = TResizeMode::Long;
    preview.ResizeSpec.Width = 16;
    preview.Filter = TResizeFilter::Nearest;
    EXPECT_GE(EstimatedEntryMemory(fitting, preview), QFileInfo(fitting).size() + 64 * 48 * 4);
}

} // namespace
