// The PNG writer that deflates bands of rows on several threads: the joined stream must be one
// valid zlib stream that other decoders read back exactly, whatever the number of threads.
#include "CodecStream.h"
#include "Load.h"
#include "PngSave.h"
#include "TestPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QImage& image, TPngWriteOptions options) {
    TByteArrayStream stream;
    EXPECT_EQ(PngSaveWith(image, stream, options), TSaveStatus::Ok);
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
        const QByteArray one = Encode(c.Picture, {1, 1, false});
        // The parts do not depend on who deflated them.
        EXPECT_EQ(Encode(c.Picture, {1, 3, false}), one) << c.Name;
        const QString path = dir.filePath("out.png");
        ASSERT_TRUE(WriteFile(path, one));
        const QImage magick = MagickDecode(path);
        ASSERT_FALSE(magick.isNull()) << c.Name;
        EXPECT_EQ(MaxDifference(magick, c.Picture), 0) << c.Name;
        EXPECT_EQ(MaxDifference(DecodeEncoded(one), c.Picture), 0) << c.Name;
        // Another level, and the default one-piece compressor on any number of threads.
        EXPECT_EQ(MaxDifference(DecodeEncoded(Encode(c.Picture, {6, 2, false})), c.Picture), 0)
            << c.Name;
        const QByteArray whole = Encode(c.Picture, {});
        EXPECT_EQ(Encode(c.Picture, {6, 1, true}), whole) << c.Name;
        ASSERT_TRUE(WriteFile(path, whole));
        EXPECT_EQ(MaxDifference(MagickDecode(path), c.Picture), 0) << c.Name;
    }
}

TEST(PngParallel, AStreamThatRefusesBytesIsReported) {
    struct TRefusing final : TCodecStream {
        int64_t Read(void*, int64_t) override { return -1; }
        int64_t Write(const void*, int64_t) override { return -1; }
        int64_t Seek(int64_t, TStreamOrigin) override { return 0; }
        int64_t Size() override { return 0; }
    } refusing;
    EXPECT_EQ(PngSaveWith(PhotoLike(1100, 1000), refusing), TSaveStatus::WriteFailed);
}

} // namespace
