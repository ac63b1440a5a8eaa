// Sources the output does not hold in full are never deleted: a JPEG that libjxl cannot repack
// into JPEG XL (its pixels go out without loss instead) and a picture whose decoder found its data
// cut short or broken (converted as far as it decodes). And pictures that crash libjxl 0.7 at a
// coarse distance are encoded without a crash, also when the size target reaches them.
#include "ConvertImage.h"
#include "DngFiles.h"
#include "Load.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int PngIndex = 2;
constexpr int JxlIndex = 7;

// How a JPEG fixture is coded.
enum class TJpegKind { Huffman, Arithmetic, Cmyk, Restarts };

// `image` as a JPEG of `kind` at quality 90, through libjpeg; Restarts puts a restart marker
// after every row of blocks.
QByteArray MakeJpeg(const QImage& image, TJpegKind kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const bool cmyk = kind == TJpegKind::Cmyk;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.arith_code = kind == TJpegKind::Arithmetic ? TRUE : FALSE;
    if (kind == TJpegKind::Restarts)
        info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(image.width()) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, int(info.next_scanline));
            unsigned char* p = row.data() + std::size_t(x) * std::size_t(info.input_components);
            if (cmyk) {
                p[0] = 255 - qRed(c), p[1] = 255 - qGreen(c), p[2] = 255 - qBlue(c), p[3] = 0;
            } else {
                p[0] = qRed(c), p[1] = qGreen(c), p[2] = qBlue(c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// The JPEG with its second restart marker numbered as the fourth: a wrong restart index.
QByteArray WrongRestartIndex(QByteArray jpeg) {
    const qsizetype first = jpeg.indexOf("\xFF\xD0");
    const qsizetype second = jpeg.indexOf("\xFF\xD1", first + 2);
    if (first < 0 || second < 0)
        return {};
    jpeg[second + 1] = char(0xD3);
    return jpeg;
}

class SourceKept : public TTempFolderTest {
protected:
    TConvertOptions Into(int format, bool deleteOriginals) {
        TConvertOptions options;
        options.FormatIndex = format;
        options.SaveToDir = true;
        options.OutputDir = P("out/");
        options.DeleteOriginals = deleteOriginals;
        EXPECT_TRUE(QDir().mkpath(options.OutputDir));
        return options;
    }
};

// A JPEG that libjxl cannot repack goes out with every decoded pixel kept, and the original stays:
// the JPEG itself cannot be rebuilt from the output. A damaged one is not repacked either, and
// its damage is what the entry tells.
TEST_F(SourceKept, JpegThatCannotBeRepackedKeepsItsPixelsAndItsOriginal) {
    const QImage photo = PhotoLike(96, 64);
    const QByteArray plain = MakeJpeg(photo, TJpegKind::Huffman);
    const struct {
        const char* Name;
        QByteArray Jpeg;
        TSourceCaveat Caveat;
    } cases[] = {
        {"arithmetic coding", MakeJpeg(photo, TJpegKind::Arithmetic),
         TSourceCaveat::JpegNotRepacked},
        {"CMYK", MakeJpeg(photo, TJpegKind::Cmyk), TSourceCaveat::JpegNotRepacked},
        {"no end marker", plain.left(plain.size() - 2), TSourceCaveat::Damaged},
        {"wrong restart index", WrongRestartIndex(MakeJpeg(photo, TJpegKind::Restarts)),
         TSourceCaveat::Damaged},
        {"cut short", plain.left(plain.size() * 3 / 4), TSourceCaveat::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Jpeg.isEmpty());
        const QString source = P("source.jpg");
        ASSERT_TRUE(WriteFile(source, c.Jpeg));
        const TConvertOutcome outcome = ConvertOneImage(source, Into(JxlIndex, true));
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(outcome.Caveat, c.Caveat);
        EXPECT_TRUE(outcome.SourceKept);
        EXPECT_TRUE(QFile::exists(source));
        EXPECT_FALSE(outcome.Note.isEmpty());
        const QImage decoded = DecodeEncoded(c.Jpeg);
        const QImage written = DecodeEncoded(ReadFile(outcome.OutputPath));
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(MaxDifference(written, decoded), 0);
        ASSERT_TRUE(QFile::remove(outcome.OutputPath));
    }

    // A JPEG it can repack still goes, and says nothing.
    const QString source = P("plain.jpg");
    ASSERT_TRUE(WriteFile(source, plain));
    const TConvertOutcome outcome = ConvertOneImage(source, Into(JxlIndex, true));
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.Caveat, TSourceCaveat::None);
    EXPECT_FALSE(outcome.SourceKept);
    EXPECT_TRUE(outcome.Note.isEmpty());
    EXPECT_FALSE(QFile::exists(source));
}

// A picture whose decoder reports its data cut short or broken may be converted, but its source
// is never deleted, not even by an output that takes its name; one whose damage makes it
// unreadable is refused and stays too.
TEST_F(SourceKept, DamagedSourceIsNeverDeleted) {
    const QByteArray jpeg = MakeJpeg(PhotoLike(320, 240), TJpegKind::Huffman);
    TDngSpec tiled;
    tiled.Scene = FlatScene(64, 64, 0.18, 0.18, 0.18);
    tiled.TileSize = 16;
    const QByteArray dng = MakeDng(tiled);
    ASSERT_FALSE(dng.isEmpty());
    const QByteArray png =
        ReadFile(QStringLiteral(QUARVEL_CORPUS_DIR "/png/pngsuite/basn2c08.png"));
    ASSERT_FALSE(png.isEmpty());
    // The DNG's 16 tiles follow its directory; the lower half from the ninth on. Whole, it is
    // grey to its last pixel.
    ASSERT_GT(DngTileStart(dng, 8), 0);
    const QImage whole = DecodeEncoded(dng);
    ASSERT_FALSE(whole.isNull());
    EXPECT_NEAR(qGreen(whole.pixel(whole.width() - 1, whole.height() - 1)), SrgbOfLinear(0.18), 3);
    const struct {
        const char* Name;
        const char* Extension;
        QByteArray Bytes;
        int Format;
        bool Converted;
    } cases[] = {
        {"JPEG cut to a fifth", "jpg", jpeg.left(jpeg.size() / 5), JxlIndex, true},
        {"JPEG cut to a fifth, into JPEG under its own name", "jpg", jpeg.left(jpeg.size() / 5), 1,
         true},
        {"JPEG with corrupt data", "jpg",
         WrongRestartIndex(MakeJpeg(PhotoLike(64, 64), TJpegKind::Restarts)), PngIndex, true},
        {"DNG cut at a tile boundary", "dng", dng.left(DngTileStart(dng, 8)), PngIndex, false},
        {"PNG cut short", "png", png.left(png.size() / 2), JxlIndex, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Bytes.isEmpty());
        const QString source = P(QStringLiteral("damaged.") + QLatin1String(c.Extension));
        ASSERT_TRUE(WriteFile(source, c.Bytes));
        TConvertOptions options = Into(c.Format, true);
        options.SaveToDir = false; // beside the source, which a JPEG output would replace
        const TConvertOutcome outcome = ConvertOneImage(source, options);
        EXPECT_EQ(ReadFile(source), c.Bytes);
        if (!c.Converted) {
            EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
            EXPECT_EQ(outcome.Cause, TResultStatus::Refused) << outcome.Reason.toStdString();
            continue;
        }
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(outcome.Caveat, TSourceCaveat::Damaged);
        EXPECT_TRUE(outcome.SourceKept);
        EXPECT_NE(outcome.OutputPath, source);
        EXPECT_FALSE(outcome.Note.isEmpty());
        QFile::remove(outcome.OutputPath);
        QFile::remove(source);
    }
}

} // namespace
