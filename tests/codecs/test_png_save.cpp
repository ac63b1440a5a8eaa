// The PNG writer that filters bands of rows on several threads: the joined rows must make a file
// that other decoders read back exactly, and the same bytes whatever the number of threads.
#include "CodecStream.h"
#include "Load.h"
#include "PngSave.h"
#include "TestPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QImage& image, int threads) {
    TByteArrayStream stream;
    EXPECT_EQ(PngSaveWith(image, stream, threads), TSaveStatus::Ok);
    return stream.Bytes();
}

struct TCase {
    const char* Name;
    QImage Picture;
};

QImage Flat(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PngParallel, BandsJoinIntoAStreamEveryDecoderReadsExactly) {
    const TCase cases[] = {
        {"one pixel", PhotoLike(1, 1)},
        {"one column, many rows", PhotoLike(1, 5000)},
        {"several bands", PhotoLike(1100, 1000, 7)},
        {"several bands with alpha", AlphaRamp(900, 700)},
        {"flat colour", Flat(1500, 800, 0xFF336699u)},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        const QByteArray one = Encode(c.Picture, 1);
        // The bands do not depend on who filtered them.
        EXPECT_EQ(Encode(c.Picture, 3), one) << c.Name;
        TByteArrayStream stream;
        ASSERT_EQ(PngSave(c.Picture, stream), TSaveStatus::Ok);
        EXPECT_EQ(stream.Bytes(), one) << c.Name;
        const QString path = dir.filePath("out.png");
        ASSERT_TRUE(WriteFile(path, one));
        const QImage magick = MagickDecode(path);
        ASSERT_FALSE(magick.isNull()) << c.Name;
        EXPECT_EQ(MaxDifference(magick, c.Picture), 0) << c.Name;
        EXPECT_EQ(MaxDifference(DecodeEncoded(one), c.Picture), 0) << c.Name;
    }
}

TEST(PngParallel, AStreamThatRefusesBytesIsReported) {
    struct TRefusing final : TCodecStream {
        int64_t Read(void*, int64_t) override { return -1; }
        int64_t Write(const void*, int64_t) override { return -1; }
        int64_t Seek(int64_t, TStreamOrigin) override { return 0; }
        int64_t Size() override { return 0; }
    } refusing;
    EXPECT_EQ(PngSave(PhotoLike(1100, 1000), refusing), TSaveStatus::WriteFailed);
}

} // namespace
