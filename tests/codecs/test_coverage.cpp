// Files whose header declares more than their data can hold are refused before any reader
// allocates for them, with the reason; honest large files of the same formats still decode.
#include "Coverage.h"
#include "HostileFiles.h"
#include "Load.h"
#include "Save.h"
#include "TestFiles.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A run-length true-colour TGA header declaring 16000 x 16000 pixels, then one packet.
QByteArray RunLengthTgaWithoutData() {
    QByteArray tga(18, '\0');
    tga[2] = 10; // run-length true colour
    tga[12] = char(16000 & 0xFF);
    tga[13] = char(16000 >> 8);
    tga[14] = char(16000 & 0xFF);
    tga[15] = char(16000 >> 8);
    tga[16] = 24;
    tga[17] = 0x20; // rows from the top
    return tga + QByteArray("\x80\x00", 2);
}

struct THostileCase {
    const char* Name;
    QByteArray Bytes;
    const char* Reason; // a part of the reason given
};

std::vector<THostileCase> HostileCases() {
    return {
        {"PNG tEXt chunk of 2^31 - 1 bytes", PngWithOverlongTextChunk(), "\"tEXt\""},
        {"huge_tEXt_chunk.png",
         ReadFile(QUARVEL_CORPUS_DIR "/png/libpng-testpngs/crashers/huge_tEXt_chunk.png"),
         "past the end"},
        {"huge_zTXt_chunk.png",
         ReadFile(QUARVEL_CORPUS_DIR "/png/libpng-testpngs/crashers/huge_zTXt_chunk.png"),
         "\"zTXt\""},
        {"GIF screen with a 1 x 1 frame", GifWithTinyFrame(), "covers 1 x 1"},
        {"empty run-length BMP", EmptyRunLengthBmp(), "only 2 bytes"},
        {"JPEG cut short", JpegCutShort(), "cut short"},
        {"run-length TGA of 16000 x 16000 with 2 bytes", RunLengthTgaWithoutData(), "only 2 bytes"},
    };
}

// Each is refused by the probe and by the decoder, says why, and costs no big allocation: the
// readers behind (libpng's chunk reader, Qt's GIF and BMP readers, libjpeg into a new picture)
// would take a gigabyte or more.
TEST(Coverage, FilesDeclaringMoreThanTheyHoldAreRefusedBeforeAnyReader) {
    for (const THostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Bytes.isEmpty());
        TDecodeProbe probe;
        EXPECT_FALSE(ProbeEncoded(c.Bytes, probe));
        EXPECT_EQ(probe.Failure.Status, TResultStatus::Refused);
        EXPECT_TRUE(probe.Failure.Reason.contains(QLatin1String(c.Reason)));
        const long growth = PeakGrowthKB([&] { (void)DecodeEncoded(c.Bytes); });
        EXPECT_GE(growth, 0);
        EXPECT_LT(growth, 64 * 1024);
        // Converting to a smaller size takes the same way.
        for (const QSize atLeast : {QSize(), QSize(800, 600)}) {
            const TDecodedPicture decoded = DecodePicture(c.Bytes, atLeast);
            EXPECT_TRUE(decoded.Image.isNull());
            EXPECT_EQ(decoded.Failure.Reason, probe.Failure.Reason);
        }
    }
}

// The header reader's walk (the memory estimate of a batch entry reads headers from the file)
// stops at the first image data: a broken chunk behind it is the decoder's business.
TEST(Coverage, HeaderWalkReadsUpToTheImageData) {
    QByteArray bytes = PngWithOverlongTextChunk();
    QBuffer hostile(&bytes);
    hostile.open(QIODevice::ReadOnly);
    hostile.seek(5);
    EXPECT_TRUE(PngHeaderChunkOverrun(hostile).contains(QLatin1String("tEXt")));
    EXPECT_EQ(hostile.pos(), 5);

    QByteArray behind;
    QBuffer out(&behind);
    out.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&out, "PNG");
    behind.chop(12);                                 // the end chunk
    behind += QByteArray("\x7F\xFF\xFF\xFFtEXt", 8); // a chunk behind the image data
    QBuffer honestHeader(&behind);
    honestHeader.open(QIODevice::ReadOnly);
    EXPECT_TRUE(PngHeaderChunkOverrun(honestHeader).isEmpty());
    EXPECT_FALSE(PngChunkOverrun(behind).isEmpty());
    // A file cut inside a chunk's header (fewer than 8 bytes left) is left to the readers; one
    // cut inside its image data is refused.
    EXPECT_TRUE(PngChunkOverrun(behind.left(behind.size() - 4)).isEmpty());
    EXPECT_TRUE(PngChunkOverrun(behind.left(behind.size() - 8 - 8)).contains(u"IDAT"));
    EXPECT_TRUE(PngChunkOverrun(QByteArray("GIF89a")).isEmpty());
}

// Honest files above the checked size whose data is as dense as their formats allow: a flat
// picture from a real encoder, or run-length rows of the longest runs. They pass and decode.
TEST(Coverage, HonestLargeFilesPass) {
    const int width = 4200, height = 4000; // 16.8 megapixels
    QImage flat(width, height, QImage::Format_RGB32);
    flat.fill(qRgb(90, 90, 90));

    TByteArrayStream jpeg{QByteArray()};
    ASSERT_EQ(JpegSave(flat, jpeg), TSaveStatus::Ok);
    TByteArrayStream gif{QByteArray()};
    ASSERT_EQ(GifSave(flat, gif), TSaveStatus::Ok);

    // RLE8 rows of runs of 255 (two bytes each) and an end of line.
    QByteArray bmp = EmptyRunLengthBmp();
    bmp.chop(2);
    const auto le32 = [](QByteArray& b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    le32(bmp, 18, width);
    le32(bmp, 22, height);
    QByteArray row;
    for (int left = width; left > 0; left -= 255)
        row += QByteArray(1, char(std::min(left, 255))) + QByteArray(1, char(7));
    row += QByteArray("\x00\x00", 2);
    for (int y = 0; y < height; ++y)
        bmp += row;
    bmp += QByteArray("\x00\x01", 2);
    le32(bmp, 2, quint32(bmp.size()));

    for (const auto& [name, bytes] :
         {std::pair{"JPEG", jpeg.Bytes()}, std::pair{"GIF", gif.Bytes()},
          std::pair{"run-length BMP", bmp}}) {
        SCOPED_TRACE(name);
        TDecodeProbe probe;
        ASSERT_TRUE(ProbeEncoded(bytes, probe));
        EXPECT_EQ(probe.Size, QSize(width, height));
        EXPECT_TRUE(probe.Failure.IsOk());
        const TDecodedPicture decoded = DecodePicture(bytes);
        ASSERT_EQ(decoded.Image.size(), QSize(width, height));
        EXPECT_TRUE(decoded.Failure.IsOk());
    }
}

// The size check of uncompressed BMPs with sides near 2^31: the product of row bytes and rows
// passes 2^63 and must not wrap into "the data fits".
TEST(Coverage, BmpSizeCheckHoldsForSidesNear2To31) {
    struct TCase {
        std::int32_t Width, Height;
        int BitCount;
        qsizetype Data; // bytes of pixel data in the file
        bool CutShort;
    };
    const TCase cases[] = {
        {0x7FFFFFFF, 0x7FFFFFFF, 32, 1024, true},
        {0x7FFFFFFF, -0x7FFFFFFF - 1, 32, 1024, true},
        {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 1024, true},
        {0x40000000, 0x40000000, 24, 1024, true},
        {3, 2, 24, 2 * 12, false}, // rows of 9 bytes padded to 12
        {3, 2, 24, 2 * 12 - 1, true},
        {3, -2, 24, 2 * 12, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " x " << c.BitCount);
        QByteArray b = EmptyRunLengthBmp().left(14 + 40);
        const auto le32 = [&](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        le32(10, 14 + 40);
        le32(18, quint32(c.Width));
        le32(22, quint32(c.Height));
        b[28] = char(c.BitCount & 0xFF);
        b[29] = char(c.BitCount >> 8);
        le32(30, 0); // uncompressed
        b += QByteArray(c.Data, '\0');
        le32(2, quint32(b.size()));
        EXPECT_EQ(BmpCutShort(b), c.CutShort);
        EXPECT_TRUE(DecodeEncoded(b).isNull() || !c.CutShort);
    }
}

} // namespace
