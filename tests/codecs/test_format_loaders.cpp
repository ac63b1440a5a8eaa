// The loaders of HEIC, AVIF, JPEG XL, WebP, TGA, SVG, ICO and PNM, on files made here by Debian's
// own encoders (heif-enc, cjxl, cwebp, gif2webp, ImageMagick) from pictures the test draws: each
// gives the size and the pixels of its source, and files cut short or damaged fail cleanly.
#include "Load.h"
#include "Loaders.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include "Limits.h"

#include <QColorSpace>
#include <QTransform>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class FormatLoaders : public TTempFolderTest {
protected:
    // Runs an encoder of the system; its output is of no interest.
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    QString Saved(const QImage& image, const QString& name) {
        EXPECT_TRUE(image.save(P(name)));
        return P(name);
    }
};

// The same with alpha rising from 0 to 255 along x.
QImage SmoothWithAlpha(int w, int h) {
    QImage image = Smooth(w, h).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), 255 * x / (w - 1)));
        }
    return image;
}

// What a loader should give: the source picture, exactly or within a PSNR.
struct TLoaderCase {
    const char* Name;    // file made
    const char* Command; // %1 the source, %2 the file made
    bool Alpha;          // the source has transparent pixels and the format keeps them
    double MinPsnr;      // 0: exact
    const char* Format;  // what the probe says
};

TEST_F(FormatLoaders, EachGivesTheSizeAndPixelsOfItsSource) {
    const QString opaque = Saved(Smooth(96, 64), "opaque.png");
    const QString alpha = Saved(SmoothWithAlpha(96, 64), "a.png");
    const TLoaderCase cases[] = {
        {"q.heic", "heif-enc -q 95 %1 -o %2", false, 40, "heif"},
        {"qa.heic", "heif-enc -q 95 %1 -o %2", true, 40, "heif"},
        {"q.avif", "avifenc -s 8 --min 4 --max 8 %1 %2", false, 40, "heif"},
        {"qa.avif", "avifenc -s 8 --min 4 --max 8 %1 %2", true, 40, "heif"},
        {"q.jxl", "cjxl %1 %2 -d 0.3", false, 40, "jxl"},
        {"l.jxl", "cjxl %1 %2 -d 0", true, 0, "jxl"},
        {"q.webp", "cwebp -q 95 %1 -o %2", false, 40, "webp"},
        {"l.webp", "cwebp -lossless -exact %1 -o %2", true, 0, "webp"},
        {"plain.tga", "convert %1 -orient TopLeft %2", false, 0, "tga"},
        {"rle.tga", "convert %1 -compress RLE -orient TopLeft %2", true, 0, "tga"},
        // Rows stored from the bottom up, as the header's origin says.
        {"up.tga", "convert %1 -flip -orient BottomLeft %2", false, 0, "tga"},
        {"p.ppm", "convert %1 %2", false, 0, "ppm"},
    };
    for (const TLoaderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = c.Alpha ? alpha : opaque;
        const QString made = P(c.Name);
        ASSERT_TRUE(Run(
            QString::fromLatin1(c.Command)
                .arg(QString::fromStdString(Quoted(source)), QString::fromStdString(Quoted(made)))
                .toStdString()));
        const QByteArray bytes = ReadFile(made);
        TDecodeProbe probe;
        ASSERT_TRUE(ProbeEncoded(bytes, probe));
        EXPECT_EQ(probe.Format, c.Format);
        EXPECT_EQ(probe.Size, QSize(96, 64));
        const QImage ours = DecodeEncoded(bytes);
        ASSERT_EQ(ours.size(), QSize(96, 64));
        EXPECT_EQ(ours.format(), c.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QImage expected = ReadImage(source).convertToFormat(ours.format());
        if (c.MinPsnr == 0) {
            EXPECT_EQ(MaxVisibleDifference(ours, expected), 0);
        } else {
            EXPECT_GE(Psnr(ours, expected), c.MinPsnr);
        }
        if (c.Alpha) { // alpha is stored losslessly by every one of these formats
            for (int x = 0; x < 96; x += 7)
                EXPECT_EQ(qAlpha(ours.pixel(x, 10)), qAlpha(expected.pixel(x, 10))) << x;
        }
    }
}

// TGA files written here by the format's own rules: the header's origin says whether the first
// stored row is the top or the bottom one (bottom is the format's default) and whether rows run
// right to left; 16-bit pixels hold five bits a channel. Plain and run-length, each depth.
struct TTgaCase {
    int Bits;       // 16, 24 or 32
    bool RunLength; // run-length packets instead of plain rows
    int Descriptor; // byte 17: origin bits 4-5, alpha bits 0-3
};

// The pixel at (x, y) of the test picture: every pixel differs, and the last row is one colour so
// that run-length files hold a repeat packet too.
QRgb TgaTestPixel(int x, int y, int h) {
    if (y == h - 1)
        return qRgba(8 * 9, 8 * 20, 8 * 30, 128);
    return qRgba(8 * (x * 5 + 1), 8 * (y * 8 + 2), 8 * (31 - x - y), 40 * x + 20 * y + 15);
}

QByteArray TgaPixelBytes(QRgb p, int bits) {
    if (bits == 16) { // A RRRRR GGGGG BBBBB, little-endian
        const int v = ((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3);
        const char b[] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(b, 2);
    }
    const char bgr[] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p))};
    QByteArray b(bgr, 3);
    if (bits == 32)
        b += char(qAlpha(p));
    return b;
}

QByteArray WrittenTga(const TTgaCase& c, int w, int h) {
    QByteArray tga(18, '\0');
    tga[2] = char(c.RunLength ? 10 : 2);
    tga[12] = char(w);
    tga[14] = char(h);
    tga[16] = char(c.Bits);
    tga[17] = char(c.Descriptor);
    const bool fromTop = c.Descriptor & 0x20;
    const bool fromRight = c.Descriptor & 0x10;
    for (int row = 0; row < h; ++row) {
        const int y = fromTop ? row : h - 1 - row;
        QVector<QRgb> pixels;
        for (int col = 0; col < w; ++col)
            pixels.append(TgaTestPixel(fromRight ? w - 1 - col : col, y, h));
        if (!c.RunLength) {
            for (QRgb p : pixels)
                tga += TgaPixelBytes(p, c.Bits);
        } else if (std::all_of(pixels.begin(), pixels.end(),
                               [&](QRgb p) { return p == pixels[0]; })) {
            tga += char(0x80 | (w - 1)); // one repeat packet
            tga += TgaPixelBytes(pixels[0], c.Bits);
        } else {
            tga += char(w - 1); // one raw packet
            for (QRgb p : pixels)
                tga += TgaPixelBytes(p, c.Bits);
        }
    }
    return tga;
}

TEST(TgaLoader, RowsAndColumnsFollowTheHeadersOrigin) {
    const TTgaCase cases[] = {
        {24, false, 0x00}, {24, false, 0x20}, {24, true, 0x00}, {24, true, 0x20},
        {32, false, 0x08}, {32, false, 0x28}, {32, true, 0x08}, {32, true, 0x28},
        {16, false, 0x00}, {16, false, 0x20}, {16, true, 0x00}, {16, true, 0x20},
        {24, false, 0x10}, {32, true, 0x38}, // rows stored right to left
    };
    const int w = 5, h = 4;
    for (const TTgaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " bits, run-length " << c.RunLength
                                        << ", descriptor " << c.Descriptor);
        const QImage ours = DecodeEncoded(WrittenTga(c, w, h));
        ASSERT_EQ(ours.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb want = TgaTestPixel(x, y, h);
                const QRgb got = ours.pixel(x, y);
                // Five bits a channel come back as v * 255 / 31.
                const auto channel = [&](int v) { return c.Bits == 16 ? (v >> 3) * 255 / 31 : v; };
                EXPECT_EQ(qRed(got), channel(qRed(want))) << x << "," << y;
                EXPECT_EQ(qGreen(got), channel(qGreen(want))) << x << "," << y;
                EXPECT_EQ(qBlue(got), channel(qBlue(want))) << x << "," << y;
                EXPECT_EQ(qAlpha(got), c.Bits == 32 ? qAlpha(want) : 255) << x << "," << y;
            }
    }
}

// An icon file gives its largest picture, whatever its place in the file.
TEST_F(FormatLoaders, IconGivesItsLargestPicture) {
    const QString small = Saved(QuadrantImage(16, 16), "s.png");
    const QString large = Saved(PhotoLike(40, 40), "l.png");
    const QString icon = P("x.ico");
    ASSERT_TRUE(Run("convert " + Quoted(small) + " " + Quoted(large) + " " + Quoted(icon)));
    const QByteArray bytes = ReadFile(icon);
    TDecodeProbe probe;
    ASSERT_TRUE(ProbeEncoded(bytes, probe));
    EXPECT_EQ(probe.Size, QSize(40, 40));
    const QImage ours = DecodeEncoded(bytes);
    ASSERT_EQ(ours.size(), QSize(40, 40));
    EXPECT_EQ(probe.Format, "ico");
    EXPECT_EQ(MaxVisibleDifference(ours, ReadImage(large).convertToFormat(ours.format())), 0);
}

// Of an animated WebP the first frame, as shown on its canvas.
TEST_F(FormatLoaders, AnimatedWebpGivesItsFirstFrame) {
    const QString first = Saved(QuadrantImage(48, 32), "f1.png");
    const QString second = Saved(PhotoLike(48, 32), "f2.png");
    const QString gif = P("anim.gif");
    const QString webp = P("anim.webp");
    ASSERT_TRUE(
        Run("convert -delay 10 " + Quoted(first) + " " + Quoted(second) + " " + Quoted(gif)));
    ASSERT_TRUE(Run("gif2webp " + Quoted(gif) + " -o " + Quoted(webp)));
    const QImage ours = DecodeEncoded(ReadFile(webp));
    ASSERT_EQ(ours.size(), QSize(48, 32));
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(Near(QuadrantCentre(ours, q), QuadrantColors[q], 8)) << q;
}

// A drawing is drawn at its own size on a transparent ground; one larger than the pixel limit is
// drawn just within it, its proportions kept.
TEST_F(FormatLoaders, SvgIsDrawnAtItsOwnSizeWithinTheLimit) {
    const QByteArray drawing =
        "<?xml version=\"1.0\"?>\n<!-- a comment -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"40\">"
        "<rect x=\"0\" y=\"0\" width=\"40\" height=\"40\" fill=\"#ff0000\"/>"
        "<rect x=\"40\" y=\"20\" width=\"40\" height=\"20\" fill=\"#0000ff\"/></svg>";
    TDecodeProbe probe;
    ASSERT_TRUE(ProbeEncoded(drawing, probe));
    EXPECT_EQ(probe.Format, "svg");
    const QImage ours = DecodeEncoded(drawing);
    ASSERT_EQ(ours.size(), QSize(80, 40));
    EXPECT_EQ(ours.format(), QImage::Format_ARGB32);
    EXPECT_EQ(ours.pixel(10, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(ours.pixel(60, 30), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(ours.pixel(60, 5)), 0);

    QByteArray huge = drawing;
    huge.replace("width=\"80\" height=\"40\"", "width=\"80000\" height=\"40000\" "
                                               "viewBox=\"0 0 80 40\"");
    ASSERT_TRUE(ProbeEncoded(huge, probe));
    EXPECT_TRUE(WithinPixelLimit(probe.Size.width(), probe.Size.height()));
    EXPECT_GT(std::int64_t(probe.Size.width()) * probe.Size.height(), MaxDecodePixels * 99 / 100);
    EXPECT_NEAR(double(probe.Size.width()) / probe.Size.height(), 2.0, 0.001);
}

// The profile and the EXIF block of the file are handed on as stored.
TEST_F(FormatLoaders, ProfileAndExifAreHandedOn) {
    const QString photo =
        QStringLiteral(QUARVEL_CORPUS_DIR "/jpeg/exif-orientation-examples/Landscape_1.jpg");
    // An Adobe RGB profile made by Qt, put into a photograph with EXIF by ImageMagick.
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ASSERT_FALSE(profile.isEmpty());
    ASSERT_TRUE(WriteFile(P("adobe.icc"), profile));
    const QString withIcc = P("icc.jpg");
    ASSERT_TRUE(Run("convert " + Quoted(photo) + " -resize 64x -profile " + Quoted(P("adobe.icc")) +
                    " " + Quoted(withIcc)));
    const struct {
        const char* Name;
        const char* Command;
        TEmbeddedLoader Load;
    } cases[] = {
        {"e.heic", "heif-enc -q 50 %1 -o %2", HeifLoad},
        {"e.webp", "cwebp -q 50 -metadata exif,icc %1 -o %2", WebpLoad},
        {"e.jxl", "cjxl %1 %2", JxlLoad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString made = P(c.Name);
        ASSERT_TRUE(Run(
            QString::fromLatin1(c.Command)
                .arg(QString::fromStdString(Quoted(withIcc)), QString::fromStdString(Quoted(made)))
                .toStdString()));
        TEmbeddedData embedded;
        QImage image;
        ASSERT_EQ(c.Load(ReadFile(made), TLoadRequest(), image, &embedded), TLoadResult::Loaded);
        EXPECT_TRUE(embedded.Exif.startsWith(QByteArray("II*\0", 4)) ||
                    embedded.Exif.startsWith(QByteArray("MM\0*", 4)))
            << embedded.Exif.left(8).toHex().constData();
        EXPECT_EQ(embedded.IccProfile, profile);
    }
}

// A HEIC of `picture` whose irot/imir boxes say `orientation`, encoded by libheif itself (heif-enc
// sets no orientation), with a thumbnail whose longer side is `thumbnail` when that is not 0.
// Empty when the encoder is missing.
QByteArray HeicWithOrientation(const QImage& picture, heif_orientation orientation,
                               int thumbnail = 0) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    heif_image* raw = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &raw)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw, heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8)
            .code != heif_error_Ok)
        return {};
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + std::ptrdiff_t(y) * stride, rgb.constScanLine(y),
                    size_t(rgb.width()) * 3);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder,
                                                                           heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 95);
    std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    options->image_orientation = orientation;
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &handle)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> primary(
        handle, heif_image_handle_release);
    if (thumbnail > 0 &&
        heif_context_encode_thumbnail(context.get(), image.get(), primary.get(), encoder.get(),
                                      options.get(), thumbnail, nullptr)
                .code != heif_error_Ok)
        return {};
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* to) {
        static_cast<QByteArray*>(to)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

// Fitted, a HEIF decodes the thumbnail it carries when that covers the fit, and a WebP is scaled
// while it decodes: the picture is smaller than the file's, yet no smaller than asked for. Under a
// lowered pixel limit both are refused with a reason that names it.
TEST_F(FormatLoaders, FittedHeifAndWebpDecodeSmaller) {
    const QImage picture = QuadrantImage(512, 256);
    const QByteArray heic = HeicWithOrientation(picture, heif_orientation_normal, 128);
    ASSERT_FALSE(heic.isEmpty());
    ASSERT_TRUE(Run("cwebp -quiet -q 95 " + Quoted(Saved(picture, "p.png")) + " -o " +
                    Quoted(P("p.webp"))));
    const QByteArray webp = ReadFile(P("p.webp"));
    struct Case {
        const QByteArray* Bytes;
        QSize AtLeast;
        QSize Decoded;
    };
    const Case cases[] = {
        {&heic, QSize(100, 40), QSize(128, 64)},  // the thumbnail covers it
        {&heic, QSize(200, 40), QSize(512, 256)}, // it does not
        {&heic, QSize(), QSize(512, 256)},        {&webp, QSize(100, 40), QSize(100, 50)},
        {&webp, QSize(40, 100), QSize(200, 100)}, {&webp, QSize(), QSize(512, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.Bytes == &heic ? "heic " : "webp ")
                                          << c.AtLeast.width() << "x" << c.AtLeast.height());
        const QImage decoded = DecodeEncoded(*c.Bytes, c.AtLeast);
        ASSERT_EQ(decoded.size(), c.Decoded);
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(Near(QuadrantCentre(decoded, q), QuadrantColors[q], 12)) << q;
    }
    for (const QByteArray* bytes : {&heic, &webp}) {
        for (const std::int64_t limit : {512 * 256 - 1, 512 * 256}) {
            ASSERT_TRUE(SetPixelLimit(limit));
            TDecodeProbe probe;
            const bool known = ProbeEncoded(*bytes, probe);
            SetPixelLimit(MaxDecodePixels);
            EXPECT_EQ(known, limit == 512 * 256);
            if (!known) {
                EXPECT_EQ(probe.Failure.Status, TResultStatus::TooLarge);
                EXPECT_TRUE(probe.Failure.Reason.contains("above the limit of 131071"))
                    << probe.Failure.Reason.toStdString();
            }
        }
    }
}

// HEIC turns and mirrors by its irot/imir boxes and JPEG XL by its code stream's orientation: both
// give the picture as shown, and their probes the shown size.
TEST_F(FormatLoaders, HeifAndJxlAreShownAsTheirOrientationSays) {
    const QImage source = QuadrantImage(48, 32);
    const struct {
        heif_orientation Heif;
        const char* Exif; // the same as an EXIF orientation
        QTransform Shown;
    } cases[] = {
        {heif_orientation_rotate_90_cw, "6", QTransform().rotate(90)},
        {heif_orientation_rotate_180, "3", QTransform().rotate(180)},
        {heif_orientation_flip_horizontally, "2", QTransform().scale(-1, 1)},
    };
    const QString png = Saved(source, "quadrants.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Exif);
        const QImage expected = source.transformed(c.Shown);
        // cjxl takes the orientation of a JPEG's EXIF into the code stream.
        const QString jpeg = P(QStringLiteral("o.jpg"));
        const QString jxl = P(QStringLiteral("o.jxl"));
        ASSERT_TRUE(Run("convert " + Quoted(png) + " -quality 95 " + Quoted(jpeg)));
        ASSERT_TRUE(Run(std::string("exiftool -q -overwrite_original -n -Orientation=") + c.Exif +
                        " " + Quoted(jpeg)));
        ASSERT_TRUE(Run("cjxl " + Quoted(jpeg) + " " + Quoted(jxl)));
        const QByteArray heic = HeicWithOrientation(source, c.Heif);
        ASSERT_FALSE(heic.isEmpty());
        for (const QByteArray& bytes : {heic, ReadFile(jxl)}) {
            TDecodeProbe probe;
            ASSERT_TRUE(ProbeEncoded(bytes, probe));
            EXPECT_EQ(probe.Size, expected.size());
            const QImage ours = DecodeEncoded(bytes);
            ASSERT_EQ(ours.size(), expected.size()) << probe.Format.constData();
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(Near(QuadrantCentre(ours, q), QuadrantCentre(expected, q), 12))
                    << probe.Format.constData() << " quadrant " << q;
        }
    }
}

// 10- and 12-bit HEIC (as phones and cameras write them) come down to 8 bits with their pixels.
TEST_F(FormatLoaders, DeepHeicComesDownToEightBits) {
    const QImage source = Smooth(96, 64);
    const QString png16 = P("deep.png");
    ASSERT_TRUE(source.convertToFormat(QImage::Format_RGBX64).save(png16));
    for (const char* depth : {"10", "12"}) {
        SCOPED_TRACE(depth);
        const QString heic = P(QStringLiteral("deep-%1.heic").arg(QLatin1String(depth)));
        ASSERT_TRUE(Run(std::string("heif-enc -q 95 -b ") + depth + " " + Quoted(png16) + " -o " +
                        Quoted(heic)));
        const QImage ours = DecodeEncoded(ReadFile(heic));
        ASSERT_EQ(ours.size(), QSize(96, 64));
        EXPECT_EQ(ours.format(), QImage::Format_RGB32);
        EXPECT_GE(Psnr(ours, source.convertToFormat(QImage::Format_RGB32)), 40);
    }
}

// Cut short or damaged: never a crash, never a picture for a file that ends early.
TEST_F(FormatLoaders, DamagedFilesFailCleanly) {
    const QString source = Saved(PhotoLike(120, 80), "src.png");
    const struct {
        const char* Name;
        const char* Command;
    } cases[] = {
        {"d.heic", "heif-enc -q 80 %1 -o %2"},
        {"d.avif", "avifenc -s 8 %1 %2"},
        {"d.jxl", "cjxl %1 %2 -d 1"},
        {"dl.jxl", "cjxl %1 %2 -d 0"},
        {"d.webp", "cwebp %1 -o %2"},
        {"dl.webp", "cwebp -lossless %1 -o %2"},
        {"d.tga", "convert %1 -orient TopLeft %2"},
        {"dr.tga", "convert %1 -compress RLE -orient TopLeft %2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString made = P(c.Name);
        ASSERT_TRUE(Run(
            QString::fromLatin1(c.Command)
                .arg(QString::fromStdString(Quoted(source)), QString::fromStdString(Quoted(made)))
                .toStdString()));
        const QByteArray whole = ReadFile(made);
        ASSERT_FALSE(DecodeEncoded(whole).isNull());
        for (const double keep : {0.3, 0.7, 0.95})
            EXPECT_TRUE(DecodeEncoded(whole.left(qsizetype(whole.size() * keep))).isNull()) << keep;
        // Bits flipped all through the data after the first 32 bytes: whatever comes out has the
        // picture's size or is nothing.
        for (int seed = 1; seed <= 8; ++seed) {
            QByteArray damaged = whole;
            for (qsizetype at = 32 + seed; at < damaged.size(); at += 37 + seed)
                damaged[at] = char(damaged[at] ^ (1 << (seed % 8)));
            const QImage image = DecodeEncoded(damaged);
            EXPECT_TRUE(image.isNull() || image.size() == QSize(120, 80)) << seed;
        }
    }
}

} // namespace
