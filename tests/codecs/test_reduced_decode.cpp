// The size of a reduced decode: what ReducedDecodeSize names is what the decoders really give, the
// JPEG loader (libjpeg rounds M/8 up) and Qt's reader (asked for the size rounded down).
#include "Load.h"
#include "Loaders.h"
#include "QtLoad.h"
#include "ReducedDecode.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray Jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(0xFF4080C0u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

std::string Text(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

TEST(ReducedDecode, TheJpegLoaderGivesTheSizeThePolicyNames) {
    for (const QSize stored : {QSize(101, 37), QSize(9, 17), QSize(1000, 3), QSize(333, 250),
                               QSize(8, 8), QSize(1, 1)}) {
        const QByteArray bytes = Jpeg(stored);
        // Each M/8 exactly, and one pixel more in either direction: the boundaries of every step.
        std::vector<QSize> targets = {QSize(), QSize(1, 1), stored};
        for (int m = 1; m <= 8; ++m) {
            const QSize step = EighthsOf(stored, m, TEighthsRounding::Up);
            targets.insert(targets.end(), {step, step + QSize(1, 0), step + QSize(0, 1)});
        }
        for (const QSize target : targets) {
            const QSize want = ReducedDecodeSize(stored, target);
            QImage image;
            ASSERT_EQ(JpegLoad(bytes, {target}, image), TLoadResult::Loaded) << Text(stored);
            EXPECT_EQ(image.size(), want) << Text(stored) << " for " << Text(target);
            if (target.isValid() && target.width() <= stored.width() &&
                target.height() <= stored.height()) {
                EXPECT_GE(image.width(), target.width()) << Text(stored) << " for " << Text(target);
                EXPECT_GE(image.height(), target.height())
                    << Text(stored) << " for " << Text(target);
            }
        }
    }
}

TEST(ReducedDecode, QtsReaderIsAskedForTheSizeRoundedDown) {
    // Qt's reader, which takes the JPEGs the loader declines, decodes at the size it is asked for.
    QFile file(QUARVEL_CORPUS_DIR "/jpeg/pillow/pil_sample_cmyk.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QSize stored(100, 100);
    const struct {
        QSize Target;
        QSize Want;
    } cases[] = {
        {QSize(30, 30), QSize(37, 37)}, // 3/8 rounded down; libjpeg's own would be 38
        {QSize(38, 38), QSize(50, 50)}, // 3/8 rounded down falls short: 4/8
        {QSize(13, 1), QSize(25, 25)},  {QSize(100, 1), stored}, {QSize(), stored},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReducedDecodeSize(stored, c.Target, TEighthsRounding::Down), c.Want)
            << Text(c.Target);
        TQtReader r(bytes);
        EXPECT_EQ(QtLoad(r, bytes, "jpeg", stored, c.Target).size(), c.Want) << Text(c.Target);
    }
}

} // namespace
