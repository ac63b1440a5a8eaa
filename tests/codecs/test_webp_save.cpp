// The WebP writer, read back by libwebp's own dwebp: the size, the colours within the loss of
// the quality asked for, the alpha channel kept, and sizes the format cannot hold refused.
#include "CodecStream.h"
#include "Save.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class WebpSaving : public TTempFolderTest {
protected:
    // The file written for `image` at `quality`, decoded by dwebp into a PNG; null on failure.
    QImage WrittenAndReadBack(const QImage& image, int quality, qsizetype* bytes = nullptr) {
        TByteArrayStream stream;
        TSaveParams params;
        params.Encoder.WebpQuality = quality;
        EXPECT_EQ(WebpSave(image, stream, params), TSaveStatus::Ok);
        if (bytes)
            *bytes = stream.Bytes().size();
        const QString webp = P("out.webp");
        const QString png = P("back.png");
        EXPECT_TRUE(WriteFile(webp, stream.Bytes()));
        if (std::system(
                ("dwebp " + Quoted(webp) + " -o " + Quoted(png) + " >/dev/null 2>&1").c_str()) != 0)
            return {};
        return ReadImage(png);
    }
};

TEST_F(WebpSaving, OpaquePictureAtTheQualityAsked) {
    const QImage photo = Smooth(160, 96);
    qsizetype low = 0, high = 0;
    const QImage atLow = WrittenAndReadBack(photo, 30, &low);
    const QImage atHigh = WrittenAndReadBack(photo, 95, &high);
    ASSERT_EQ(atHigh.size(), photo.size());
    EXPECT_FALSE(atHigh.hasAlphaChannel());
    EXPECT_GE(Psnr(atHigh, photo), 38.0);
    EXPECT_GT(Psnr(atHigh, photo), Psnr(atLow, photo));
    EXPECT_LT(low, high);
}

TEST_F(WebpSaving, AlphaIsKept) {
    const QImage ramp = AlphaRamp(256, 32).convertToFormat(QImage::Format_ARGB32);
    const QImage back = WrittenAndReadBack(ramp, 75).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), ramp.size());
    for (int x = 0; x < 256; x += 5)
        EXPECT_EQ(qAlpha(back.pixel(x, 16)), qAlpha(ramp.pixel(x, 16))) << x;
}

TEST_F(WebpSaving, SidesBeyondTheFormatAreRefused) {
    for (const QSize size : {QSize(16384, 1), QSize(1, 16384)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        TByteArrayStream stream;
        EXPECT_EQ(WebpSave(image, stream), TSaveStatus::TooLarge);
        EXPECT_EQ(stream.Bytes().size(), 0);
    }
    QImage widest(16383, 2, QImage::Format_RGB32);
    widest.fill(Qt::gray);
    TByteArrayStream stream;
    EXPECT_EQ(WebpSave(widest, stream), TSaveStatus::Ok);
}

} // namespace
