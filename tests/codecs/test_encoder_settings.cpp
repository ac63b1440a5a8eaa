// Each output format's settings change the file they are meant to change, read from the bytes or
// by a reader other than the engine's (libtiff, giflib, libwebp's dwebp, ImageMagick), and the
// pixels stay what the setting promises: JPEG's subsampling and progressive scans, PNG's deflate
// level, TIFF's compression, WebP's lossless mode, GIF without dithering, the background under
// transparency, and the colours a person may write.
#include "CodecStream.h"
#include "Load.h"
#include "PngSave.h"
#include "ResizeModes.h"
#include "Save.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class EncoderFiles : public TTempFolderTest {};

QByteArray Saved(TSaveStatus (*save)(const QImage&, TCodecStream&, const TSaveParams&),
                 const QImage& image, const TEncoderSettings& settings) {
    TByteArrayStream stream;
    TSaveParams params;
    params.Encoder = settings;
    EXPECT_EQ(save(image, stream, params), TSaveStatus::Ok);
    return stream.Bytes();
}

// ---- JPEG ----

struct TJpegFrame {
    int Marker = -1;           // the SOFn marker's second byte: 0xC0 baseline, 0xC2 progressive
    std::vector<int> Sampling; // per component, horizontal factor * 16 + vertical factor
};

// The frame header of a JPEG file, found by walking its marker segments.
TJpegFrame FrameOf(const QByteArray& jpeg) {
    TJpegFrame frame;
    const auto* b = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
    qsizetype at = 2; // after SOI
    while (at + 4 <= jpeg.size() && b[at] == 0xFF) {
        const int marker = b[at + 1];
        const int length = b[at + 2] << 8 | b[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frame.Marker = marker;
            const int components = b[at + 9];
            for (int c = 0; c < components && at + 11 + 3 * c < jpeg.size(); ++c)
                frame.Sampling.push_back(b[at + 11 + 3 * c]);
            return frame;
        }
        at += 2 + length;
    }
    return frame;
}

TEST(EncoderSettings, JpegSubsamplingAndProgressiveScansShowInTheFrameHeader) {
    const QImage photo = PhotoLike(120, 80);
    const struct {
        TChromaSubsampling Subsampling;
        bool Progressive;
        int Marker;
        int Luma; // the luma component's factors; chroma stays 1x1
    } cases[] = {
        {TChromaSubsampling::S420, false, 0xC0, 0x22},
        {TChromaSubsampling::S444, false, 0xC0, 0x11},
        {TChromaSubsampling::S420, true, 0xC2, 0x22},
        {TChromaSubsampling::S444, true, 0xC2, 0x11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "progressive " << c.Progressive << ", luma 0x" << std::hex << c.Luma);
        TEncoderSettings settings;
        settings.JpegSubsampling = c.Subsampling;
        settings.JpegProgressive = c.Progressive;
        const QByteArray jpeg = Saved(JpegSave, photo, settings);
        const TJpegFrame frame = FrameOf(jpeg);
        EXPECT_EQ(frame.Marker, c.Marker);
        EXPECT_EQ(frame.Sampling, (std::vector<int>{c.Luma, 0x11, 0x11}));
        // Every form decodes to the picture, within the loss of quality 75.
        EXPECT_GT(Psnr(DecodeEncoded(jpeg), photo), 25.0);
    }
    // The defaults are today's file: 4:2:0, baseline.
    const TJpegFrame plain = FrameOf(Saved(JpegSave, photo, {}));
    EXPECT_EQ(plain.Marker, 0xC0);
    EXPECT_EQ(plain.Sampling.front(), 0x22);
}

TEST(EncoderSettings, JpegQualityIsTheOneOfTheSettings) {
    const QImage photo = PhotoLike(160, 120);
    TEncoderSettings low, high;
    low.JpegQuality = 20;
    high.JpegQuality = 95;
    high.WebpQuality = 20; // not JPEG's
    const QByteArray a = Saved(JpegSave, photo, low);
    const QByteArray b = Saved(JpegSave, photo, high);
    EXPECT_LT(a.size(), b.size());
    EXPECT_LT(Psnr(DecodeEncoded(a), photo) + 3.0, Psnr(DecodeEncoded(b), photo));
}

// ---- PNG ----

// The zlib stream of a PNG file: its IDAT chunks joined.
QByteArray ImageData(const QByteArray& png) {
    QByteArray data;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(png.constData() + at);
        const qsizetype length = qsizetype(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

TEST(EncoderSettings, PngLevelChangesTheStreamNotThePixels) {
    const QImage pictures[] = {PhotoLike(300, 200, 3), AlphaRamp(256, 64)};
    for (const QImage& picture : pictures) {
        SCOPED_TRACE(picture.hasAlphaChannel() ? "alpha" : "opaque");
        qsizetype stored = 0, standard = 0, best = 0;
        for (const int level : {0, 1, 6, 9, 12}) {
            SCOPED_TRACE(level);
            TEncoderSettings settings;
            settings.PngLevel = level;
            const QByteArray png = Saved(PngSave, picture, settings);
            EXPECT_EQ(MaxDifference(DecodeEncoded(png), picture), 0);
            const QByteArray zlib = ImageData(png);
            ASSERT_GT(zlib.size(), 2);
            // The first block's type, bits 1 and 2 of the byte after the zlib header: 0 stored.
            const int blockType = (std::uint8_t(zlib[2]) >> 1) & 3;
            EXPECT_EQ(blockType == 0, level == 0);
            if (level == 0)
                stored = png.size();
            if (level == 6)
                standard = png.size();
            if (level == 12)
                best = png.size();
        }
        EXPECT_GT(stored, standard);
        EXPECT_LE(best, standard);
    }
}

// ---- TIFF ----

struct TTiffCloser {
    void operator()(TIFF* t) const noexcept { TIFFClose(t); }
};

TEST_F(EncoderFiles, TiffCompressionIsTaggedAndEveryReaderGetsThePixels) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // Several strips (about 256 KiB each), opaque and with alpha.
    const QImage pictures[] = {PhotoLike(700, 300, 5), AlphaRamp(256, 600)};
    const struct {
        TTiffCompression Compression;
        int Tag;
        int Predictor;
    } cases[] = {
        {TTiffCompression::Lzw, COMPRESSION_LZW, PREDICTOR_HORIZONTAL},
        {TTiffCompression::Deflate, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL},
        {TTiffCompression::None, COMPRESSION_NONE, PREDICTOR_NONE},
    };
    for (const QImage& picture : pictures) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "compression " << c.Tag << ", alpha " << picture.hasAlphaChannel());
            TEncoderSettings settings;
            settings.TiffCompression = c.Compression;
            const QString path = P("out.tif");
            ASSERT_TRUE(WriteFile(path, Saved(TiffSave, picture, settings)));

            std::unique_ptr<TIFF, TTiffCloser> tif(TIFFOpen(path.toUtf8().constData(), "r"));
            ASSERT_TRUE(tif);
            std::uint16_t compression = 0, predictor = PREDICTOR_NONE, samples = 0;
            ASSERT_TRUE(TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression));
            TIFFGetField(tif.get(), TIFFTAG_PREDICTOR, &predictor);
            TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
            EXPECT_EQ(compression, c.Tag);
            EXPECT_EQ(predictor, c.Predictor);
            EXPECT_GT(TIFFNumberOfStrips(tif.get()), 1u);
            // libtiff undoes the compression and the differencing itself, row by row.
            const int width = picture.width();
            std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tif.get())));
            int wrong = 0;
            for (int y = 0; y < picture.height(); ++y) {
                ASSERT_GE(TIFFReadScanline(tif.get(), row.data(), std::uint32_t(y), 0), 0);
                const auto* s = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = row.data() + std::size_t(x) * samples;
                    const std::uint32_t a = samples == 4 ? p[3] : 0xFF;
                    const std::uint32_t got =
                        a << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
                    wrong += got != (s[x] | (samples == 4 ? 0 : 0xFF000000u));
                }
            }
            EXPECT_EQ(wrong, 0);
            tif.reset();
            EXPECT_EQ(
                MaxDifference(MagickDecode(path), picture.convertToFormat(QImage::Format_ARGB32)),
                0);
        }
    }
}

// ---- WebP ----

TEST_F(EncoderFiles, LosslessWebpKeepsEveryVisiblePixel) {
    const QImage pictures[] = {PhotoLike(200, 120, 9),
                               AlphaRamp(256, 40).convertToFormat(QImage::Format_ARGB32)};
    for (const QImage& picture : pictures) {
        for (const bool lossless : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "alpha " << picture.hasAlphaChannel() << ", lossless " << lossless);
            TEncoderSettings settings;
            settings.WebpLossless = lossless;
            settings.WebpQuality = 100; // even the best lossy quality loses something
            const QByteArray webp = Saved(WebpSave, picture, settings);
            EXPECT_EQ(webp.contains("VP8L"), lossless);
            const QString file = P("out.webp"), png = P("back.png");
            ASSERT_TRUE(WriteFile(file, webp));
            ASSERT_EQ(
                std::system(
                    ("dwebp " + Quoted(file) + " -o " + Quoted(png) + " >/dev/null 2>&1").c_str()),
                0);
            const QImage back = ReadImage(png).convertToFormat(QImage::Format_ARGB32);
            const QImage want = picture.convertToFormat(QImage::Format_ARGB32);
            if (lossless)
                EXPECT_EQ(MaxVisibleDifference(back, want), 0);
            else
                EXPECT_GT(MaxVisibleDifference(back, want), 0);
        }
    }
}

// ---- GIF ----

struct TGifCloser {
    void operator()(GifFileType* gif) const noexcept {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// A GIF read by giflib: its palette (0xRRGGBB) and each pixel's index.
struct TGifPixels {
    std::vector<std::uint32_t> Palette;
    std::vector<int> Indexes;
    int Width = 0;
    int Height = 0;
};

TGifPixels ReadGif(const QString& path) {
    TGifPixels out;
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(
        DGifOpenFileName(path.toUtf8().constData(), &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return out;
    const ColorMapObject* map = gif->SavedImages[0].ImageDesc.ColorMap
                                    ? gif->SavedImages[0].ImageDesc.ColorMap
                                    : gif->SColorMap;
    for (int i = 0; map && i < map->ColorCount; ++i)
        out.Palette.push_back(std::uint32_t(map->Colors[i].Red) << 16 |
                              std::uint32_t(map->Colors[i].Green) << 8 | map->Colors[i].Blue);
    out.Width = gif->SavedImages[0].ImageDesc.Width;
    out.Height = gif->SavedImages[0].ImageDesc.Height;
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    out.Indexes.assign(raster, raster + std::size_t(out.Width) * out.Height);
    return out;
}

int Distance(std::uint32_t a, std::uint32_t b) {
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// Without dithering a colour becomes its nearest palette colour wherever it stands: a picture
// whose columns are each of one colour (a gradient across, 1024 colours) comes back with every
// row the same, each pixel at the least distance any palette colour has. With dithering (the
// default) the error passed on makes the rows differ.
TEST_F(EncoderFiles, GifWithoutDitheringMapsEachColourToItsNearest) {
    QImage gradient(1024, 24, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x / 4, 255 - x / 4, (x * 5 / 8) % 256));
    for (const bool dither : {true, false}) {
        SCOPED_TRACE(dither ? "dithered" : "not dithered");
        TEncoderSettings settings;
        settings.GifDither = dither;
        const QString path = P("out.gif");
        ASSERT_TRUE(WriteFile(path, Saved(GifSave, gradient, settings)));
        const TGifPixels gif = ReadGif(path);
        ASSERT_EQ(gif.Width, gradient.width());
        ASSERT_EQ(gif.Height, gradient.height());
        ASSERT_GT(gif.Palette.size(), 128u);
        int rowsLikeTheFirst = 0, notNearest = 0;
        for (int y = 0; y < gif.Height; ++y) {
            bool same = true;
            for (int x = 0; x < gif.Width; ++x) {
                const int index = gif.Indexes[std::size_t(y) * gif.Width + x];
                same = same && index == gif.Indexes[std::size_t(x)];
                const std::uint32_t want = gradient.pixel(x, y) & 0xFFFFFF;
                int nearest = 1 << 30;
                for (const std::uint32_t c : gif.Palette)
                    nearest = std::min(nearest, Distance(c, want));
                notNearest += Distance(gif.Palette[std::size_t(index)], want) != nearest;
            }
            rowsLikeTheFirst += same;
        }
        if (dither) {
            EXPECT_LT(rowsLikeTheFirst, gif.Height);
            EXPECT_GT(notNearest, 0);
        } else {
            EXPECT_EQ(rowsLikeTheFirst, gif.Height);
            EXPECT_EQ(notNearest, 0);
        }
    }
}

// ---- Background ----

// What transparency is laid over (JPEG within its loss of saturated colours): in JPEG every pixel
// that is not opaque, in GIF the pixels that are at least half opaque (those below become the
// transparent colour). The default is white; the background's own alpha counts for nothing. BMP
// keeps the alpha and ignores the background.
TEST(EncoderSettings, TransparencyIsLaidOverTheBackground) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(0); // transparent, no colour
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgba(0, 200, 0, 192)); // three quarters green
    const struct {
        QRgb Background;
        QRgb Under; // the colour of the transparent half
        QRgb Mixed; // the three quarters green over it
    } cases[] = {
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF3FD63Fu},
        {0xFFFF0000u, 0xFFFF0000u, 0xFF3F9700u},
        {0x00000080u, 0xFF000080u, 0xFF009720u}, // its alpha is not used
    };
    const QByteArray bmp = Saved(BmpSave, picture, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Background);
        TEncoderSettings settings;
        settings.Background = c.Background;

        const QImage jpeg = DecodeEncoded(Saved(JpegSave, picture, settings));
        ASSERT_FALSE(jpeg.isNull());
        EXPECT_TRUE(Near(jpeg.pixel(8, 3), c.Under, 8)) << std::hex << jpeg.pixel(8, 3);
        EXPECT_TRUE(Near(jpeg.pixel(8, 12), c.Mixed, 8)) << std::hex << jpeg.pixel(8, 12);

        const QImage gif =
            DecodeEncoded(Saved(GifSave, picture, settings)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(gif.isNull());
        EXPECT_EQ(qAlpha(gif.pixel(8, 3)), 0);
        EXPECT_EQ(gif.pixel(8, 12), c.Mixed);

        EXPECT_EQ(Saved(BmpSave, picture, settings), bmp);
    }
}

// ---- Colours as written ----

TEST(EncoderSettings, ColoursAsAPersonWritesThem) {
    const struct {
        const char* Text;
        std::optional<QRgb> Colour;
    } cases[] = {
        {"#f00", 0xFFFF0000u},
        {"#FF8000", 0xFFFF8000u},
        {"#80ff0000", 0x80FF0000u},
        {"white", 0xFFFFFFFFu},
        {"DarkSlateGray", 0xFF2F4F4Fu},
        {"transparent", 0x00000000u},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#ff00", std::nullopt},
        {"#ff00000", std::nullopt},
        {"#gg0000", std::nullopt},
        {"#fff000fff", std::nullopt}, // a form QColor reads, but not one of ours
        {"nosuchcolour", std::nullopt},
        {" red ", 0xFFFF0000u}, // blanks around the text do not count
        {"rgb(1,2,3)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseColour(QString::fromLatin1(c.Text)), c.Colour);
    }
}

} // namespace
