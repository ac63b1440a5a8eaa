// The AVIF and JPEG XL writers, read back by the engine's own loaders (libheif, libjxl): the size,
// the colours within the loss of the settings, the alpha channel, the colour profile, EXIF and XMP
// carried, the settings doing what they say, and sides AVIF cannot hold refused.
#include "CodecStream.h"
#include "FormatTable.h"
#include "Load.h"
#include "Metadata.h"
#include "Save.h"
#include "TestPictures.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

struct TWriter {
    const char* Name;
    std::function<void(TEncoderSettings&)> Set;
    TSaver Save;
    double MinPsnr; // against the source; 0: the pixels must come back exactly
    // How far the alpha may move: AVIF and lossless JPEG XL keep it exactly; libjxl 0.7 codes the
    // alpha of a lossy picture with a small loss of its own, which it offers no setting for.
    int AlphaTolerance;
};

const std::vector<TWriter>& Writers() {
    static const std::vector<TWriter> writers{
        {"avif default", [](TEncoderSettings&) {}, AvifSave, 36.0, 0},
        {"avif speed 10 quality 90",
         [](TEncoderSettings& e) { e.AvifSpeed = 10, e.AvifQuality = 90; }, AvifSave, 38.0, 0},
        {"jxl default", [](TEncoderSettings&) {}, JxlSave, 36.0, 4},
        {"jxl effort 3 distance 0.5",
         [](TEncoderSettings& e) { e.JxlEffort = 3, e.JxlDistance = 0.5F; }, JxlSave, 40.0, 4},
        {"jxl lossless", [](TEncoderSettings& e) { e.JxlLossless = true; }, JxlSave, 0.0, 0},
    };
    return writers;
}

QByteArray Written(const TWriter& writer, const QImage& image, TSaveParams params = {}) {
    writer.Set(params.Encoder);
    TByteArrayStream stream;
    EXPECT_EQ(writer.Save(image, stream, params), TSaveStatus::Ok);
    return stream.Bytes();
}

TEST(AvifJxlSaving, PicturesComeBackAtTheirSizeAndColours) {
    const QImage photo = Smooth(160, 96);
    const QImage ramp = AlphaRamp(256, 32).convertToFormat(QImage::Format_ARGB32);
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const TDecodedPicture opaque = DecodePicture(Written(writer, photo));
        ASSERT_EQ(opaque.Image.size(), photo.size());
        EXPECT_FALSE(HasTransparency(opaque.Image));
        EXPECT_TRUE(opaque.Tags.IccProfile.isEmpty());
        if (writer.MinPsnr == 0)
            EXPECT_EQ(MaxDifference(opaque.Image, photo), 0);
        else
            EXPECT_GE(Psnr(opaque.Image, photo), writer.MinPsnr);

        const TDecodedPicture alpha = DecodePicture(Written(writer, ramp));
        ASSERT_EQ(alpha.Image.size(), ramp.size());
        for (int x = 0; x < ramp.width(); x += 5)
            EXPECT_LE(std::abs(qAlpha(alpha.Image.pixel(x, 16)) - qAlpha(ramp.pixel(x, 16))),
                      writer.AlphaTolerance)
                << x;
    }
}

TEST(AvifJxlSaving, SettingsTradeSizeForFidelity) {
    const QImage photo = PhotoLike(192, 128, 7);
    struct TPair {
        const char* Name;
        TSaver Save;
        std::function<void(TEncoderSettings&)> Low, High;
    };
    const TPair pairs[] = {
        {"avif quality", AvifSave, [](TEncoderSettings& e) { e.AvifQuality = 20; },
         [](TEncoderSettings& e) { e.AvifQuality = 90; }},
        {"jxl distance", JxlSave, [](TEncoderSettings& e) { e.JxlDistance = 6.0F; },
         [](TEncoderSettings& e) { e.JxlDistance = 0.5F; }},
    };
    for (const TPair& pair : pairs) {
        SCOPED_TRACE(pair.Name);
        const QByteArray low = Written({pair.Name, pair.Low, pair.Save, 0, 0}, photo);
        const QByteArray high = Written({pair.Name, pair.High, pair.Save, 0, 0}, photo);
        EXPECT_LT(low.size(), high.size());
        EXPECT_LT(Psnr(DecodePicture(low).Image, photo), Psnr(DecodePicture(high).Image, photo));
    }
}

// A JPEG with an XMP packet in an APP1 segment after the start, for the metadata reader.
QByteArray JpegWithXmp(const QByteArray& packet) {
    TByteArrayStream stream;
    EXPECT_EQ(JpegSave(Smooth(16, 16), stream), TSaveStatus::Ok);
    const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    QByteArray jpeg = stream.Bytes();
    jpeg.insert(2, segment + body);
    return jpeg;
}

TEST(AvifJxlSaving, ProfileExifAndXmpAreCarried) {
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    const QByteArray xmp =
        "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3."
        "org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator><rdf:Seq><rdf:"
        "li>Quarvel Tester</rdf:li></rdf:Seq></dc:creator></rdf:Description></"
        "rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    static const unsigned char exif[] = {
        'I',  'I',  42,  0,   8,   0, 0, 0, 1,  0,                   // header, IFD0 at 8, one entry
        0x0F, 0x01, 2,   0,   6,   0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0, // Make, ASCII, 6 bytes at 26
        'M',  'a',  'k', 'e', 'r', 0};
    TSaveParams params;
    params.IccProfile = adobe;
    params.Metadata = TMetadata::Read(JpegWithXmp(xmp),
                                      QByteArray(reinterpret_cast<const char*>(exif), sizeof exif));
    ASSERT_TRUE(params.Metadata);
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const QByteArray file = Written(writer, PhotoLike(64, 48), params);
        const TDecodedPicture back = DecodePicture(file);
        ASSERT_FALSE(back.Image.isNull());
        EXPECT_EQ(back.Tags.IccProfile, adobe);
        EXPECT_TRUE(back.Tags.Exif.startsWith("II*")) << back.Tags.Exif.left(8).toHex().data();
        EXPECT_TRUE(back.Tags.Exif.contains("Maker"));
        // Neither loader hands XMP on; the packet is stored as it is.
        EXPECT_TRUE(file.contains("Quarvel Tester"));
    }
}

TEST(AvifJxlSaving, AvifWritesOnlySidesItsReadersTake) {
    for (const QSize size : {QSize(AvifMaxSide + 1, 1), QSize(1, AvifMaxSide + 1)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        TByteArrayStream stream;
        EXPECT_EQ(AvifSave(image, stream), TSaveStatus::TooLarge);
        EXPECT_EQ(stream.Bytes().size(), 0);
    }
    // The longest side written is one the engine reads back.
    QImage widest(AvifMaxSide, 2, QImage::Format_RGB32);
    widest.fill(Qt::gray);
    TByteArrayStream stream;
    ASSERT_EQ(AvifSave(widest, stream), TSaveStatus::Ok);
    EXPECT_EQ(DecodePicture(stream.Bytes()).Image.size(), widest.size());
}

// libjxl 0.7 crashes on lossy pictures one or three blocks wide and 2049 to 4104 pixels tall from
// distance 4.5 on (at effort 4 and above); they are written, at the highest distance that is safe,
// and read back at their size. A crash ends this test program.
TEST(AvifJxlSaving, ThinPicturesAtCoarseDistancesAreWritten) {
    for (const QSize size : {QSize(1, 2049), QSize(4, 3000), QSize(8, 4104), QSize(24, 4096)}) {
        for (const float distance : {4.5F, 8.0F, 15.0F}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << " x " << size.height() << " at " << distance);
            TSaveParams params;
            params.Encoder.JxlDistance = distance;
            params.Encoder.JxlEffort = 7;
            TByteArrayStream stream;
            ASSERT_EQ(JxlSave(PhotoLike(size.width(), size.height()), stream, params),
                      TSaveStatus::Ok);
            EXPECT_EQ(DecodePicture(stream.Bytes()).Image.size(), size);
        }
    }
}

// At efforts 8 and 9 libjxl 0.7 aborts on flat pictures from distance 4.5 on: they are written
// (at effort 7) and read back. A crash ends this test program.
TEST(AvifJxlSaving, FlatPicturesAtHighEffortsAndCoarseDistancesAreWritten) {
    QImage flat(256, 256, QImage::Format_RGB32);
    flat.fill(qRgb(128, 128, 128));
    for (const int effort : {8, 9}) {
        for (const float distance : {4.5F, 10.0F}) {
            SCOPED_TRACE(testing::Message() << "effort " << effort << " at " << distance);
            TSaveParams params;
            params.Encoder.JxlDistance = distance;
            params.Encoder.JxlEffort = effort;
            TByteArrayStream stream;
            ASSERT_EQ(JxlSave(flat, stream, params), TSaveStatus::Ok);
            EXPECT_EQ(DecodePicture(stream.Bytes()).Image.size(), flat.size());
        }
    }
}

} // namespace
