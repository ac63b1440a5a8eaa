// The conversion's encoder settings and kept dates, on real files: the background a transparent
// picture is laid over in a JPEG, and the source's times (to the nanosecond) on the output.
#include "ConvertImage.h"
#include "FormatTable.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class EncoderOptions : public TTempFolderTest {};

int FormatIndexOf(const char* name) {
    return OutputFormatIndex(OutputFormatByCliName(QString::fromLatin1(name)));
}

// A picture fully transparent at the top, opaque blue at the bottom, as a PNG file.
QString TransparentPng(const QString& path) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST_F(EncoderOptions, TransparentPngToJpegLiesOverTheBackground) {
    const QString source = TransparentPng(P("clear.png"));
    const struct {
        const char* Name;
        QRgb Background;
        QRgb Expected;
    } cases[] = {{"default", TEncoderSettings{}.Background, 0xFFFFFFFFu},
                 {"red", 0xFFFF0000u, 0xFFFF0000u},
                 {"grey", 0xFF808080u, 0xFF808080u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConvertOptions options;
        options.FormatIndex = FormatIndexOf("jpg");
        options.SaveToDir = true;
        options.OutputDir = P("");
        options.OutputStem = QString::fromLatin1(c.Name);
        options.Encoder.Background = c.Background;
        const TConvertOutcome outcome = ConvertOneImage(source, options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
        const QImage jpeg = ReadImage(outcome.OutputPath);
        ASSERT_EQ(jpeg.size(), QSize(32, 32));
        for (const QPoint at : {QPoint(2, 2), QPoint(16, 8), QPoint(29, 4)})
            EXPECT_TRUE(Near(jpeg.pixel(at), c.Expected, 8)) << std::hex << jpeg.pixel(at);
        EXPECT_TRUE(Near(jpeg.pixel(16, 28), qRgb(0, 0, 255), 8));
    }
}

timespec At(time_t seconds, long nanoseconds) {
    timespec t{};
    t.tv_sec = seconds;
    t.tv_nsec = nanoseconds;
    return t;
}

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct stat LinkState(const QString& path) {
    struct stat s {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
    return s;
}

// With KeepDates the output takes the source's access and modification times, nanoseconds and
// all, in every format (TIFF with metadata is written in memory first); without, it keeps the time
// it was written. An output name that was a symbolic link is replaced, and what the link led to
// keeps its own times.
TEST_F(EncoderOptions, KeptDatesAreTheSourcesToTheNanosecond) {
    const QString source = P("old.png");
    ASSERT_TRUE(PhotoLike(48, 32).save(source, "PNG"));
    const timespec access = At(981173106, 123456789);    // 2001-02-03
    const timespec modified = At(1015034400, 987654321); // 2002-03-02
    const timespec times[2] = {access, modified};

    const QString victim = P("victim.txt");
    ASSERT_TRUE(WriteFile(victim, "not a picture"));
    const timespec victimTimes[2] = {At(1200000000, 5), At(1200000000, 7)};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(victim).constData(), victimTimes, 0), 0);

    const struct {
        const char* Format;
        bool Keep;
        bool OverLink; // the output's name is a symbolic link to the victim beforehand
    } cases[] = {{"jpg", true, false},  {"png", true, true},   {"tif", true, false},
                 {"webp", true, false}, {"gif", false, false}, {"bmp", false, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Format << (c.Keep ? " kept" : " not kept"));
        TConvertOptions options;
        options.FormatIndex = FormatIndexOf(c.Format);
        ASSERT_GE(options.FormatIndex, 0);
        options.SaveToDir = true;
        options.OutputDir = P("");
        options.OutputStem = QStringLiteral("out%1").arg(++n);
        options.KeepDates = c.Keep;
        const QString expected = P(options.OutputStem + u'.' + QLatin1String(c.Format));
        if (c.OverLink) {
            ASSERT_TRUE(QFile::link(victim, expected));
        }
        // Set each time: a read may move the access time on (relatime).
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);
        const TConvertOutcome outcome = ConvertOneImage(source, options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
        ASSERT_EQ(outcome.OutputPath, expected);
        EXPECT_TRUE(outcome.Note.isEmpty()) << outcome.Note.toStdString();
        const struct stat out = LinkState(outcome.OutputPath);
        EXPECT_TRUE(S_ISREG(out.st_mode));
        EXPECT_EQ(out.st_mtim == modified, c.Keep);
        EXPECT_EQ(out.st_atim == access, c.Keep);
        const struct stat v = LinkState(victim);
        EXPECT_TRUE(v.st_mtim == victimTimes[1]);
        EXPECT_TRUE(v.st_atim == victimTimes[0]);
    }
    // The source keeps its times too.
    const struct stat s = LinkState(source);
    EXPECT_TRUE(s.st_mtim == modified);
}

} // namespace
