// The conversion of one image on real files and real codecs: formats, turns, fitting, naming, and
// what a failed read or write must leave alone; the size fields' integers and the plain output
// names.
#include "ConvertImage.h"
#include "OutputPlanner.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class ConvertTest : public TTempFolderTest {
protected:
    // Writes the quadrant picture as PNG.
    QString MakeSource(const QString& name, int width = 64, int height = 32) const {
        const QString path = P(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QuadrantImage(width, height).save(path, "PNG"));
        return path;
    }
};

TConvertOptions Options(int format, int rotation = 0) {
    TConvertOptions o;
    o.FormatIndex = format;
    o.RotationIndex = rotation;
    return o;
}

} // namespace

// The format and rotation indexes as the window's boxes and quarvel-cli hand them over. Each format
// index writes a file with its extension that decodes as its format; each rotation index turns the
// picture the way its item says (counter-clockwise for 90, clockwise for 270), which shows in the
// size, in where the quadrants land and in the corner the marked pixel lands in. An index that
// names no turn leaves the picture as it is; one that names no format writes nothing.
TEST_F(ConvertTest, EveryFormatAndEveryTurn) {
    const struct {
        const char* Extension;
        const char* Decodes; // the format Qt's readers find in the bytes
    } formats[] = {{".bmp", "bmp"}, {".jpg", "jpeg"}, {".png", "png"},
                   {".gif", "gif"}, {".tif", "tiff"}, {".webp", "webp"}};
    // Where the quadrants of the source (red, green / blue, white) end up, per rotation index:
    // entry q names the source quadrant that lands in quadrant q of the output.
    const int landing[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    // Where the source's top-left pixel lands in the 64 x 32 or 32 x 64 output.
    const QPoint corner[4] = {{0, 0}, {0, 63}, {63, 31}, {31, 0}};
    QImage picture = QuadrantImage(64, 32);
    picture.setPixelColor(0, 0, Qt::black);
    for (int format = 0; format < 6; ++format) {
        for (int rotation : {0, 1, 2, 3, -1, 4}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " rotation " << rotation);
            const QString name = QStringLiteral("f%1r%2").arg(format).arg(rotation);
            const QString source = P(name + ".png");
            ASSERT_TRUE(picture.save(source));
            const TConvertOutcome outcome = ConvertOneImage(source, Options(format, rotation));
            ASSERT_EQ(outcome.Result, TConvertResult::Converted);
            // A PNG source converted to PNG is kept, so its output takes the next free name.
            EXPECT_EQ(outcome.OutputPath,
                      P(name + (format == 2 ? " (2)" : "") + formats[format].Extension));
            EXPECT_EQ(ContentFormat(outcome.OutputPath), QByteArray(formats[format].Decodes));

            const QImage out = ReadImage(outcome.OutputPath);
            ASSERT_FALSE(out.isNull());
            const int turn = rotation >= 0 && rotation <= 3 ? rotation : 0;
            const bool quarter = turn == 1 || turn == 3;
            EXPECT_EQ(out.size(), quarter ? QSize(32, 64) : QSize(64, 32));
            const bool lossy = format == 1 || format == 5;
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(
                    Near(QuadrantCentre(out, q), QuadrantColors[landing[turn][q]], lossy ? 40 : 2))
                    << "quadrant " << q << " is " << QuadrantCentre(out, q).name().toStdString();
            if (!lossy) {
                EXPECT_EQ(out.pixel(corner[turn]), qRgb(0, 0, 0));
            }
            // An opaque source stays opaque.
            const QImage argb = out.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    ASSERT_EQ(qAlpha(argb.pixel(x, y)), 255) << x << "," << y;
        }
    }
    const QStringList written = FolderEntries(Dir.path());
    for (int format : {-1, OutputFormatCount()}) {
        SCOPED_TRACE(format);
        const TConvertOutcome outcome = ConvertOneImage(P("f0r0.png"), Options(format));
        EXPECT_EQ(outcome.Result, TConvertResult::WriteFailed);
        EXPECT_TRUE(outcome.OutputPath.isEmpty());
    }
    EXPECT_EQ(FolderEntries(Dir.path()), written);
}

TEST_F(ConvertTest, TransparencyIsKeptWhereTheFormatHoldsIt) {
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    const QString source = P("alpha.png");
    ASSERT_TRUE(image.save(source));
    for (int format : {0, 2, 3, 4}) { // BMP, PNG, GIF, TIFF
        SCOPED_TRACE(format);
        TConvertOptions o = Options(format, 2);
        o.SaveToDir = true;
        o.OutputDir = P("out/");
        QDir().mkpath(o.OutputDir);
        const TConvertOutcome outcome = ConvertOneImage(source, o);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        const QImage out = ReadImage(outcome.OutputPath).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(out.size(), QSize(20, 10));
        // Turned half-way, the clear corner is now at the bottom right.
        EXPECT_EQ(qAlpha(out.pixel(19, 9)), 0);
        EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
        EXPECT_TRUE(Near(out.pixelColor(0, 0), QColor(0, 0, 255), 2));
    }
}

TEST_F(ConvertTest, FitComesBeforeTheTurn) {
    struct Case {
        int SourceW, SourceH;
        const char *X, *Y;
        int Rotation;
        QSize Expected;
    };
    const Case cases[] = {
        {400, 300, "80", "60", 0, {60, 45}},      {400, 300, "80", "60", 1, {45, 60}},
        {300, 400, "80", "60", 0, {45, 60}},      {100, 100, "80", "60", 3, {60, 60}},
        {40, 30, "$50", "0x3C", 0, {60, 45}},     // enlarging, hexadecimal fields
        {1024, 768, "800", "600", 1, {450, 600}}, // no pixel lost to rounding
        {400, 300, "0", "60", 2, {400, 300}},     // a side of 0 keeps the source size
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString source =
            MakeSource(QStringLiteral("fit%1.png").arg(n++), c.SourceW, c.SourceH);
        TConvertOptions o = Options(2, c.Rotation);
        o.Resize = true;
        o.XText = c.X;
        o.YText = c.Y;
        const TConvertOutcome outcome = ConvertOneImage(source, o);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(ReadImage(outcome.OutputPath).size(), c.Expected);
    }
}

TEST_F(ConvertTest, SizeTextThatIsNoNumberRaisesBeforeAnythingIsWritten) {
    const QString source = MakeSource("cat.png");
    const QByteArray before = FileHash(source);
    struct Case {
        const char *X, *Y, *Named;
    };
    // The height is read first, so it is the one named when both are wrong.
    const Case cases[] = {{"800", "", ""}, {"8x0", "600", "8x0"}, {"abc", "6.5", "6.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Named);
        TConvertOptions o = Options(1);
        o.Resize = true;
        o.XText = c.X;
        o.YText = c.Y;
        o.DeleteOriginals = true;
        try {
            ConvertOneImage(source, o);
            ADD_FAILURE() << "no error raised";
        } catch (const EConvertError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("'%1' is not a valid integer value").arg(c.Named));
        }
        EXPECT_FALSE(QFileInfo::exists(P("cat.jpg")));
        EXPECT_EQ(FileHash(source), before);
    }
}

// A source that cannot be read or decoded destroys nothing: no output is made, an existing file
// at the output path keeps its bytes, and the source stays even with deletion asked for.
TEST_F(ConvertTest, UnreadableSourceDestroysNothing) {
    ASSERT_TRUE(WriteFile(P("text.png"), "this is no picture"));
    ASSERT_TRUE(WriteFile(P("text.bmp"), "an older file the user keeps"));
    ASSERT_TRUE(WriteFile(P("empty.gif"), ""));
    ASSERT_TRUE(WriteFile(P("cut.jpg"), ReadFile(MakeSource("whole.png")).left(20)));
    const QByteArray keep = FileHash(P("text.bmp"));
    struct Case {
        const char* Source;
        int Format;
        const char* Output;
    };
    const Case cases[] = {
        {"text.png", 0, "text.bmp"},   // the output path holds another file
        {"empty.gif", 3, "empty.gif"}, // the output path is the source itself
        {"cut.jpg", 1, "cut.jpg"},     {"missing.png", 2, "missing.png"}, {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        const QString source = *c.Source ? P(c.Source) : QString();
        const QByteArray before = FileHash(source);
        const bool existed = QFileInfo::exists(source);
        TConvertOptions o = Options(c.Format);
        o.DeleteOriginals = true;
        const TConvertOutcome outcome = ConvertOneImage(source, o);
        EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
        EXPECT_TRUE(outcome.OutputPath.isEmpty());
        EXPECT_EQ(QFileInfo::exists(source), existed);
        EXPECT_EQ(FileHash(source), before);
    }
    EXPECT_EQ(FileHash(P("text.bmp")), keep);
    EXPECT_EQ(FolderEntries(Dir.path()),
              QStringList({"cut.jpg", "empty.gif", "text.bmp", "text.png", "whole.png"}));
}

// A write that fails leaves the source in place even with deletion asked for, leaves no stray file
// and names the path it could not write.
TEST_F(ConvertTest, FailedWriteKeepsTheSource) {
    const QString source = MakeSource("src/cat.png");
    const QByteArray before = FileHash(source);
    ASSERT_TRUE(WriteFile(P("plainfile"), "x"));
    QDir().mkpath(P("taken/cat.bmp")); // a folder where the output file should go
    QDir().mkpath(P("locked"));

    struct Case {
        QString Folder;
        QString Expected;
    };
    std::vector<Case> cases = {
        {P("plainfile/sub/"), P("plainfile/sub/cat.bmp")}, // parent is a regular file
        {P("taken/"), P("taken/cat.bmp")},
    };
    if (::geteuid() != 0) { // root writes into a read-only folder anyway
        ASSERT_TRUE(QFile::setPermissions(P("locked"), QFile::ReadOwner | QFile::ExeOwner));
        cases.push_back({P("locked/"), P("locked/cat.bmp")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        TConvertOptions o = Options(0);
        o.SaveToDir = true;
        o.OutputDir = c.Folder;
        o.DeleteOriginals = true;
        const TConvertOutcome outcome = ConvertOneImage(source, o);
        EXPECT_EQ(outcome.Result, TConvertResult::WriteFailed);
        EXPECT_EQ(outcome.FailedPath, c.Expected);
        EXPECT_EQ(FileHash(source), before);
    }
    EXPECT_TRUE(QFileInfo(P("taken/cat.bmp")).isDir());
    EXPECT_EQ(FolderEntries(P("taken")), QStringList{"cat.bmp"}); // no leftovers
    EXPECT_TRUE(QDir(P("locked")).isEmpty());
    QFile::setPermissions(P("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A JPG converted to JPG beside itself is replaced by the re-encoded picture and is never deleted
// as "the original", by any spelling of its path.
TEST_F(ConvertTest, SourceReplacedByItself) {
    ASSERT_TRUE(QuadrantImage(64, 32).save(P("photo.jpg"), "JPEG", 95));
    const QByteArray before = FileHash(P("photo.jpg"));
    bool turned = false;
    for (const QString& spelling : {P("photo.jpg"), Dir.path() + "/./photo.jpg"}) {
        SCOPED_TRACE(spelling.toStdString());
        TConvertOptions o = Options(1, 2);
        o.DeleteOriginals = true;
        TOutputPlanner planner({spelling});
        const TConvertOutcome outcome = ConvertOneImage(spelling, o, &planner);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(outcome.OutputPath, spelling);
        ASSERT_TRUE(QFileInfo::exists(P("photo.jpg")));
        const QImage out = ReadImage(P("photo.jpg"));
        EXPECT_EQ(out.size(), QSize(64, 32));
        turned = !turned; // each conversion turned it half-way
        EXPECT_TRUE(Near(QuadrantCentre(out, 0), turned ? Qt::white : Qt::red, 40));
    }
    EXPECT_NE(FileHash(P("photo.jpg")), before);
    // Into the source's own folder through the output-folder path as well.
    TConvertOptions o = Options(1);
    o.SaveToDir = true;
    o.OutputDir = Dir.path();
    o.DeleteOriginals = true;
    EXPECT_EQ(ConvertOneImage(P("photo.jpg"), o).Result, TConvertResult::Converted);
    EXPECT_TRUE(QFileInfo::exists(P("photo.jpg")));
}

TEST_F(ConvertTest, OriginalIsDeletedOnlyAfterItsPictureIsWritten) {
    const QString beside = MakeSource("a.png");
    const QString into = MakeSource("b.png");
    QDir().mkpath(P("out"));
    TConvertOptions o = Options(4);
    o.DeleteOriginals = true;
    TConvertOutcome outcome = ConvertOneImage(beside, o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_EQ(ReadImage(P("a.tif")).size(), QSize(64, 32));

    o.SaveToDir = true;
    o.OutputDir = P("out/");
    outcome = ConvertOneImage(into, o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P("out/b.tif"));
    EXPECT_FALSE(QFileInfo::exists(into));
    EXPECT_EQ(ReadImage(P("out/b.tif")).size(), QSize(64, 32));

    // Without the option the source stays.
    const QString kept = MakeSource("c.png");
    EXPECT_EQ(ConvertOneImage(kept, Options(0)).Result, TConvertResult::Converted);
    EXPECT_TRUE(QFileInfo::exists(kept));
}

// One batch never writes over its own outputs or over another entry's source.
TEST_F(ConvertTest, BatchNamesKeepEveryPicture) {
    const QString cat1 = MakeSource("one/cat.png", 64, 32);
    const QString cat2 = MakeSource("two/cat.png", 30, 20);
    const QString a = MakeSource("a.png", 64, 32);
    ASSERT_TRUE(QuadrantImage(10, 10).save(P("a.gif"), "PNG")); // a PNG named .gif, also listed
    QDir().mkpath(P("out"));
    ASSERT_TRUE(WriteFile(P("out/cat.gif"), "older file, not a source: replaced"));

    TOutputPlanner planner({cat1, cat2, a, P("a.gif")});
    TConvertOptions o = Options(3);
    o.SaveToDir = true;
    o.OutputDir = P("out");
    EXPECT_EQ(ConvertOneImage(cat1, o, &planner).OutputPath, P("out/cat.gif"));
    EXPECT_EQ(ConvertOneImage(cat2, o, &planner).OutputPath, P("out/cat (2).gif"));
    EXPECT_EQ(ReadImage(P("out/cat.gif")).size(), QSize(64, 32));
    EXPECT_EQ(ReadImage(P("out/cat (2).gif")).size(), QSize(30, 20));

    o.SaveToDir = false;
    EXPECT_EQ(ConvertOneImage(a, o, &planner).OutputPath, P("a (2).gif"));
    EXPECT_EQ(ReadImage(P("a.gif")).size(), QSize(10, 10)); // the other entry's source is intact
    // Its own source is not replaced either while the originals are kept: the next free name.
    EXPECT_EQ(ConvertOneImage(P("a.gif"), o, &planner).OutputPath, P("a (3).gif"));
    EXPECT_EQ(ReadFile(P("a (3).gif")).left(3), "GIF");
    EXPECT_EQ(ReadImage(P("a.gif")).size(), QSize(10, 10));
}

TEST(StrToInt, AcceptsDecimalAndHexadecimal) {
    struct Case {
        const char* Text;
        int Value;
    };
    const Case cases[] = {
        {"800", 800},
        {"0", 0},
        {"-0", 0},
        {"+15", 15},
        {"-15", -15},
        {"  42", 42},
        {"007", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.Text)), c.Value);
    }
}

TEST(StrToInt, RefusesOtherTextNamingIt) {
    const char* texts[] = {
        "",    " ",   "abc", "12a",        "12 ",         "1.5",       "+",
        "-",   "$",   "0x",  "2147483648", "-2147483649", "$80000000", "99999999999999999999",
        "8оо", "１２"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString q = QString::fromUtf8(text);
        try {
            StrToInt(q);
            ADD_FAILURE() << "no error raised";
        } catch (const EConvertError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("'%1' is not a valid integer value").arg(q));
        }
    }
}

TEST(PlainOutputPath, BesideTheSourceOrInTheOutputFolder) {
    struct Case {
        const char* Source;
        int Format;
        bool SaveToDir;
        const char* Folder;
        const char* Expected;
    };
    const Case cases[] = {
        {"/pics/cat.png", 1, false, "", "/pics/cat.jpg"},
        {"/pics/photo.jpeg", 2, false, "", "/pics/photo.png"},
        {"/pics/noext", 0, false, "", "/pics/noext.bmp"},
        {"/pics.d/noext", 4, false, "", "/pics.d/noext.tif"}, // a dot in a folder is no extension
        {"/pics/a.b.c", 3, false, "", "/pics/a.b.gif"},
        {"/pics/cat.JPG", 1, false, "", "/pics/cat.jpg"},
        {"/pics/.hidden", 2, false, "", "/pics/.png"}, // the extension runs from the last "."
        // In the output folder only the extension is dropped, whatever its length.
        {"/pics/cat.png", 3, true, "/out/", "/out/cat.gif"},
        {"/pics/photo.jpeg", 3, true, "/out/", "/out/photo.gif"},
        {"/pics/ab", 2, true, "/out/", "/out/ab.png"},
        {"/pics.d/x", 2, true, "/out/", "/out/x.png"},
        {"/pics/cat.png", 0, true, "/out", "/out/cat.bmp"}, // the separator is added once
        {"/pics/кот.png", 1, true, "/выход/", "/выход/кот.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        TConvertOptions options;
        options.FormatIndex = c.Format;
        options.SaveToDir = c.SaveToDir;
        options.OutputDir = QString::fromUtf8(c.Folder);
        EXPECT_EQ(PlainOutputPath(QString::fromUtf8(c.Source), options),
                  QString::fromUtf8(c.Expected));
    }
}

// ---- Why an entry failed ----

namespace {

QByteArray BigEndian32(std::uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char(v >> (24 - 8 * i));
    return b;
}

// An 8-bit RGBA PNG of width x height whose rows are all zero (transparent), stored unfiltered.
// With `rows` false it has no image data at all: the header alone.
QByteArray TransparentPng(int width, int height, bool rows = true) {
    auto chunk = [](const char* type, const QByteArray& data) {
        const QByteArray body = type + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (char c : body) {
            crc ^= std::uint8_t(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        return BigEndian32(std::uint32_t(data.size())) + body + BigEndian32(~crc);
    };
    const QByteArray header = BigEndian32(std::uint32_t(width)) +
                              BigEndian32(std::uint32_t(height)) + QByteArray("\x08\x06\0\0\0", 5);
    QByteArray data;
    if (rows) // qCompress puts the length in front of the zlib stream
        data =
            qCompress(QByteArray(qsizetype(height) * (qsizetype(width) * 4 + 1), '\0'), 1).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", {});
}

// The address space the process holds now, in bytes.
std::int64_t AddressSpace() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Caps the address space of the process while it lives: allocations beyond the cap fail as they
// do when memory runs out.
class TAddressSpaceCap {
public:
    explicit TAddressSpaceCap(std::int64_t bytes) {
        Set = getrlimit(RLIMIT_AS, &FOld) == 0;
        rlimit capped = FOld;
        capped.rlim_cur = rlim_t(bytes);
        Set = Set && setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~TAddressSpaceCap() {
        if (Set)
            setrlimit(RLIMIT_AS, &FOld);
    }
    TAddressSpaceCap(const TAddressSpaceCap&) = delete;
    TAddressSpaceCap& operator=(const TAddressSpaceCap&) = delete;

    bool Set = false;

private:
    rlimit FOld{};
};

} // namespace

// A picture wider than the output format can store fails the write with that reason and leaves
// nothing behind; one side past the limit costs little memory as a single row.
TEST_F(ConvertTest, TooLargeForTheFormatSaysSo) {
    const struct {
        const char* Format;
        int Width;
    } cases[] = {{"gif", 65536}, {"jpg", 65501}, {"webp", 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        const QString source = P(QStringLiteral("wide-%1.png").arg(c.Format));
        ASSERT_TRUE(WriteFile(source, TransparentPng(c.Width, 1)));
        const int format = OutputFormatIndex(OutputFormatByCliName(QString::fromLatin1(c.Format)));
        const TConvertOutcome outcome = ConvertOneImage(source, Options(format));
        EXPECT_EQ(outcome.Result, TConvertResult::WriteFailed);
        EXPECT_EQ(outcome.Cause, TResultStatus::TooLarge);
        EXPECT_EQ(outcome.ErrorNumber, 0);
        EXPECT_EQ(outcome.Reason,
                  "could not write " + outcome.FailedPath + ": too large for this format");
        EXPECT_FALSE(QFileInfo::exists(outcome.FailedPath));
    }
    EXPECT_EQ(FolderEntries(Dir.path()).size(), 3);
}

// Each kind of read failure keeps its own words: a header above the decode limit, a file that is
// no picture, a missing file and a folder.
TEST_F(ConvertTest, ReadFailuresSayWhy) {
    ASSERT_TRUE(WriteFile(P("huge.png"), TransparentPng(20000, 20000, false)));
    ASSERT_TRUE(WriteFile(P("text.png"), "this is no picture"));
    QDir().mkpath(P("folder.png"));
    auto system = [](int error) {
        return "could not read: " + QString::fromLocal8Bit(std::strerror(error));
    };
    const struct {
        const char* Source;
        TResultStatus Cause;
        QString Reason;
    } cases[] = {
        {"huge.png", TResultStatus::TooLarge,
         "could not read: too large to decode (20000 x 20000 pixels, above the limit of "
         "268435456)"},
        {"text.png", TResultStatus::Undecodable, "could not read: not a picture it can decode"},
        {"missing.png", TResultStatus::SystemError, system(ENOENT)},
        {"folder.png", TResultStatus::SystemError, system(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const TConvertOutcome outcome = ConvertOneImage(P(c.Source), Options(0));
        EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
        EXPECT_EQ(outcome.Cause, c.Cause);
        EXPECT_EQ(outcome.Reason, c.Reason);
    }
}

// A decode that cannot get its memory fails the read as out of memory, not as a file it cannot
// decode; with memory to spare the same file converts.
TEST_F(ConvertTest, OutOfMemoryIsNamed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process instead of failing an allocation";
#endif
    // The PNG loader takes one block for the picture, its raw rows inside it: the cap leaves
    // room for half of it.
    const int side = 4096;
    const std::int64_t pictureBytes = std::int64_t(side) * side * 4;
    const QString source = P("clear.png");
    ASSERT_TRUE(WriteFile(source, TransparentPng(side, side)));
    TConvertOutcome outcome;
    {
        TAddressSpaceCap cap(AddressSpace() + pictureBytes / 2);
        ASSERT_TRUE(cap.Set);
        outcome = ConvertOneImage(source, Options(2));
    }
    EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
    EXPECT_EQ(outcome.Cause, TResultStatus::OutOfMemory);
    EXPECT_EQ(outcome.Reason, QStringLiteral("could not read: out of memory"));
    EXPECT_EQ(ConvertOneImage(source, Options(2)).Result, TConvertResult::Converted);
}

// libjxl ends the process when an allocation fails inside its encoder: a JPEG XL output whose
// encoder cannot have its memory fails the entry as out of memory instead, leaving no file.
TEST_F(ConvertTest, JpegXlEncoderShortOfMemoryFailsTheEntry) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process instead of failing an allocation";
#endif
    const int side = 4096;
    const QString source = P("photo.png");
    ASSERT_TRUE(PhotoLike(side, side).save(source, "PNG", 0));
    const int jxl = OutputFormatIndex(OutputFormatByCliName(QStringLiteral("jxl")));
    TConvertOutcome outcome;
    {
        // Room for the decoded picture and its copies, not for the encoder's buffers.
        TAddressSpaceCap cap(AddressSpace() + std::int64_t(side) * side * 16);
        ASSERT_TRUE(cap.Set);
        outcome = ConvertOneImage(source, Options(jxl));
    }
    EXPECT_EQ(outcome.Result, TConvertResult::WriteFailed);
    EXPECT_EQ(outcome.Cause, TResultStatus::OutOfMemory);
    EXPECT_EQ(FolderEntries(Dir.path()), QStringList{QStringLiteral("photo.png")});
}
