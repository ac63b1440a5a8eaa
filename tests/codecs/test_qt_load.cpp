// Files that only Qt's readers take, with the repairs the engine makes to what they give.
#include "Load.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

// 16-bit RGB with a transparent colour: Qt's reader alone lays these rows out wrongly and leaves
// part of every row unwritten, so the picture would change with whatever the memory held. Decoded
// after another picture (which leaves its pixels behind in freed memory), each must come out as
// ImageMagick reads it, transparent pixels included.
TEST(QtLoad, SixteenBitRgbWithATransparentColourDecodesExactly) {
    for (const char* name : {"tbbn2c16.png", "tbgn2c16.png", "tbwn0g16.png"}) {
        const QString path = QString(QUARVEL_CORPUS_DIR "/png/pngsuite/") + name;
        const QImage before =
            DecodeEncoded(ReadFile(QUARVEL_CORPUS_DIR "/png/pngsuite/basn2c16.png"));
        ASSERT_FALSE(before.isNull());
        const QImage ours = DecodeEncoded(ReadFile(path));
        const QImage magick = MagickDecode(path);
        ASSERT_FALSE(ours.isNull()) << name;
        ASSERT_FALSE(magick.isNull()) << name;
        EXPECT_LE(MaxDifference(ours.convertToFormat(QImage::Format_ARGB32),
                                magick.convertToFormat(QImage::Format_ARGB32)),
                  1)
            << name;
    }
}

} // namespace
