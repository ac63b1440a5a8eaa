// The five encoders of the imaging stand-in, checked against an independent decoder
// (ImageMagick), the decoder's answers to special sources, and calls that report a decode short of
// memory instead of throwing.
#include "GdiPlusPrivate.h"
#include "TestGdi.h"
#include "TestPictures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <random>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

CLSID EncoderFor(const char16_t* mime) {
    UINT count = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    std::vector<ImageCodecInfo> list(count);
    EXPECT_EQ(GdipGetImageEncoders(count, size, list.data()), Ok);
    for (const ImageCodecInfo& e : list)
        if (std::u16string_view(e.MimeType) == mime)
            return e.Clsid;
    ADD_FAILURE() << "no encoder";
    return {};
}

QByteArray Encode(const QImage& image, const char16_t* mime, GpStatus* status = nullptr) {
    GpBitmapPtr native = NativeOf(image);
    EXPECT_TRUE(native);
    TByteArrayStream stream;
    const CLSID id = EncoderFor(mime);
    const GpStatus s = GdipSaveImageToStream(native.get(), &stream, &id, nullptr);
    if (status)
        *status = s;
    else
        EXPECT_EQ(s, Ok);
    return stream.Bytes();
}

struct Sandbox {
    QTemporaryDir Dir;
    QString Put(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
};

// ---- Lossless formats: every pixel back, alpha included, through another decoder ----

struct LosslessCase {
    const char16_t* Mime;
    const char* Extension;
};

class Lossless : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(Lossless, OpaqueAndTranslucentPicturesComeBackExactlyInImageMagickAndQt) {
    Sandbox box;
    const QImage opaque = PhotoLike(301, 157);
    const QImage translucent = AlphaRamp(256, 61);
    // Noise over several strips (compressors restart their tables often) and one flat colour
    // (the longest strings a compressor builds).
    QImage noise(700, 200, QImage::Format_RGB32);
    std::mt19937 rng(5);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    QImage flat(613, 401, QImage::Format_RGB32);
    flat.fill(0xFF207050u);
    for (const QImage& source : {opaque, translucent, noise, flat}) {
        const QByteArray bytes = Encode(source, GetParam().Mime);
        const QString path = box.Put(QString("out.") + GetParam().Extension, bytes);
        const QImage magick = MagickDecode(path);
        ASSERT_FALSE(magick.isNull()) << GetParam().Extension;
        EXPECT_EQ(MaxDifference(magick, source), 0) << GetParam().Extension;
        const QImage ours = DecodeEncoded(bytes);
        EXPECT_EQ(MaxDifference(ours, source), 0) << GetParam().Extension;
        // An opaque picture is written without an alpha channel.
        EXPECT_EQ(ours.hasAlphaChannel(), source.hasAlphaChannel()) << GetParam().Extension;
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, Lossless,
                         ::testing::Values(LosslessCase{u"image/png", "png"},
                                           LosslessCase{u"image/bmp", "bmp"},
                                           LosslessCase{u"image/tiff", "tif"}));

TEST(Encoders, LayoutsFollowTheAlphaOfThePicture) {
    Sandbox box;
    const QImage opaque = PhotoLike(40, 30);
    const QImage translucent = AlphaRamp(40, 30);
    // BMP: bits per pixel at offset 28.
    EXPECT_EQ(Encode(opaque, u"image/bmp")[28], 24);
    EXPECT_EQ(Encode(translucent, u"image/bmp")[28], 32);
    // PNG: colour type in the header chunk (2 RGB, 6 RGBA), 8 bits.
    EXPECT_EQ(Encode(opaque, u"image/png")[25], 2);
    EXPECT_EQ(Encode(translucent, u"image/png")[25], 6);
    EXPECT_EQ(Encode(opaque, u"image/png")[24], 8);
    // TIFF: LZW, three or four channels.
    const QString rgb = box.Put("rgb.tif", Encode(opaque, u"image/tiff"));
    const QString rgba = box.Put("rgba.tif", Encode(translucent, u"image/tiff"));
    EXPECT_EQ(MagickFormat(rgb, "%C"), "LZW");
    EXPECT_EQ(MagickFormat(rgb, "%[channels]"), "srgb");
    EXPECT_EQ(MagickFormat(rgba, "%[channels]"), "srgba");
}

// ---- JPEG ----

TEST(Encoders, JpegIsQuality75With420AndAsCloseToTheSourceAsAReferenceEncoder) {
    Sandbox box;
    const QImage source = PhotoLike(640, 480);
    const QString path = box.Put("photo.jpg", Encode(source, u"image/jpeg"));
    EXPECT_EQ(MagickFormat(path, "%Q"), "75");
    EXPECT_EQ(MagickFormat(path, "%[jpeg:sampling-factor]"), "2x2,1x1,1x1");
    const QImage magick = MagickDecode(path);
    ASSERT_EQ(magick.size(), source.size());
    // ImageMagick's own encoding with the same settings sets the bar.
    const QString png = box.Put("photo.png", Encode(source, u"image/png"));
    const QString reference = box.Dir.filePath("reference.jpg");
    RunCapture("convert " + Quoted(png) + " -quality 75 -sampling-factor 2x2 " + Quoted(reference));
    const QImage referenceDecoded = MagickDecode(reference);
    ASSERT_FALSE(referenceDecoded.isNull());
    EXPECT_GT(Psnr(magick, source), Psnr(referenceDecoded, source) - 0.3);
    EXPECT_GT(Psnr(magick, source), 25.0);
}

TEST(Encoders, JpegPutsTransparentPixelsOnWhite) {
    Sandbox box;
    QImage source(64, 64, QImage::Format_ARGB32);
    source.fill(0x00000000u);    // fully transparent black
    for (int y = 0; y < 32; ++y) // top half: half-opaque pure red
        std::fill_n(reinterpret_cast<std::uint32_t*>(source.scanLine(y)), 64, 0x80FF0000u);
    const QImage out = MagickDecode(box.Put("a.jpg", Encode(source, u"image/jpeg")));
    ASSERT_FALSE(out.isNull());
    const QRgb bottom = out.pixel(32, 48);
    EXPECT_GE(qRed(bottom), 250);
    EXPECT_GE(qGreen(bottom), 250);
    EXPECT_GE(qBlue(bottom), 250);
    const QRgb top = out.pixel(32, 16); // red over white: (255, 127, 127)
    EXPECT_NEAR(qRed(top), 255, 4);
    EXPECT_NEAR(qGreen(top), 127, 6);
    EXPECT_NEAR(qBlue(top), 127, 6);
}

// ---- GIF ----

std::set<QRgb> ColoursOf(const QImage& img) {
    std::set<QRgb> colours;
    const QImage x = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < x.height(); ++y)
        for (int i = 0; i < x.width(); ++i)
            colours.insert(x.pixel(i, y));
    return colours;
}

TEST(Encoders, GifKeepsAFewColoursExactlyAndTheirTransparency) {
    Sandbox box;
    QImage source(97, 53, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y,
                            (x + y) % 7 == 0 ? 0x00000000u
                                             : 0xFF000000u | ((x / 8 + y / 5) % 40) * 0x060503u);
    ASSERT_LE(ColoursOf(source).size(), 256u);
    const QImage out = MagickDecode(box.Put("few.gif", Encode(source, u"image/gif")));
    ASSERT_FALSE(out.isNull());
    EXPECT_TRUE(SameVisiblePixels(out, source));
}

TEST(Encoders, GifOfAPhotographHasAtMost256ColoursAndStaysClose) {
    Sandbox box;
    QImage source = PhotoLike(320, 200).convertToFormat(QImage::Format_ARGB32);
    // A transparent hole and a half-transparent band.
    for (int y = 50; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            source.setPixel(
                x, y, x < 100 ? 0x00000000u : (source.pixel(x, y) & 0x00FFFFFFu) | 0x40000000u);
    ASSERT_GT(ColoursOf(source).size(), 256u);
    const QImage out = MagickDecode(box.Put("photo.gif", Encode(source, u"image/gif")));
    ASSERT_EQ(out.size(), source.size());
    EXPECT_LE(ColoursOf(out).size(), 257u); // 256 at most, plus transparent pixels read as one
    for (int y = 50; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            ASSERT_EQ(qAlpha(out.pixel(x, y)), 0) << x << "," << y; // less than half opaque
    EXPECT_EQ(qAlpha(out.pixel(10, 10)), 255);
    // Compare where the source was opaque.
    QImage a = source.copy(0, 110, 320, 90), b = out.copy(0, 110, 320, 90);
    EXPECT_GT(Psnr(a, b), 24.0);
}

// ---- Stream refusals, sizes ----

// A stream that takes `limit` bytes and refuses the rest.
class ShortStream final : public IStream {
public:
    explicit ShortStream(int64_t limit) : FLimit(limit) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* b, int64_t n) override {
        const int64_t take = std::min(n, FLimit - FInner.Size());
        return take <= 0 ? -1 : FInner.Write(b, take);
    }
    int64_t Seek(int64_t o, TStreamOrigin w) override { return FInner.Seek(o, w); }
    int64_t Size() override { return FInner.Size(); }

private:
    int64_t FLimit;
    TByteArrayStream FInner;
};

TEST(Encoders, EveryEncoderReportsAStreamThatRefusesBytes) {
    const QImage source = PhotoLike(600, 400);
    for (const char16_t* mime :
         {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff", u"image/png"}) {
        GpBitmapPtr native = NativeOf(source);
        ASSERT_TRUE(native);
        const CLSID id = EncoderFor(mime);
        for (int64_t limit : {0, 100, 5000}) {
            ShortStream stream(limit);
            EXPECT_NE(GdipSaveImageToStream(native.get(), &stream, &id, nullptr), Ok)
                << QString::fromUtf16(mime).toStdString() << " limit " << limit;
        }
    }
}

TEST(Encoders, UnknownIdentifierAndPicturesTooLargeForTheFormatAreRefused) {
    GpBitmapPtr native = NativeOf(PhotoLike(8, 8));
    ASSERT_TRUE(native);
    TByteArrayStream stream;
    const CLSID unknown{};
    EXPECT_EQ(GdipSaveImageToStream(native.get(), &stream, &unknown, nullptr), UnknownImageFormat);
    // 70000 x 1 is beyond GIF's and JPEG's 16-bit sides.
    GpBitmapPtr wide;
    ASSERT_EQ(GdipCreateBitmapFromScan0(70000, 1, 0, PixelFormat32bppRGB, nullptr, wide), Ok);
    for (const char16_t* mime : {u"image/gif", u"image/jpeg"}) {
        const CLSID id = EncoderFor(mime);
        EXPECT_EQ(GdipSaveImageToStream(wide.get(), &stream, &id, nullptr), ValueOverflow);
    }
}

// ---- Decoding ----

// A PNG of the given size with a valid header; its data is a lie.
QByteArray PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    QByteArray png = Encode(PhotoLike(4, 4), u"image/png");
    auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    // Fix the CRC of the header chunk.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= std::uint8_t(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    put(29, ~crc);
    return png;
}

TEST(Decoding, AbsurdHeaderSizesAreRefusedFromTheHeader) {
    // Refused by the probe, before any decoder allocates pixel memory.
    for (auto [w, h] : {std::pair{65535u, 65535u}, {20000u, 20000u}}) {
        TDecodeProbe probe;
        EXPECT_FALSE(ProbeEncoded(PngHeaderOnly(w, h), probe)) << w << "x" << h;
    }
    // Sizes the reader itself refuses to report are refused when the bitmap is made.
    for (auto [w, h] : {std::pair{65535u, 65535u}, {1u << 30, 2u}, {20000u, 20000u}}) {
        GpBitmapPtr native;
        EXPECT_NE(GdipCreateBitmapFromStream(CreateStreamOnMemory(PngHeaderOnly(w, h)), native),
                  Ok);
        EXPECT_FALSE(native);
    }
    // 200 megapixels pass the probe.
    TDecodeProbe probe;
    EXPECT_TRUE(ProbeEncoded(PngHeaderOnly(20000, 10000), probe));
    EXPECT_EQ(probe.Size, QSize(20000, 10000));
}

TEST(Decoding, SixteenBitAndPaletteSourcesMatchImageMagick) {
    const QString dir = QUARVEL_CORPUS_DIR "/png/pngsuite/";
    for (const char* name : {"basn2c16.png", "basn6a16.png", "basn0g16.png", "basn3p08.png",
                             "tbrn2c08.png", "tbbn3p08.png", "basn4a16.png"}) {
        const QImage magick = MagickDecode(dir + name);
        ASSERT_FALSE(magick.isNull()) << name;
        const QImage ours = DecodeEncoded(ReadFile(dir + name));
        ASSERT_FALSE(ours.isNull()) << name;
        // Rounding of 16 to 8 bits may differ by one step.
        EXPECT_LE(MaxVisibleDifference(ours, magick), 1) << name;
    }
}

TEST(Decoding, ReducedJpegDecodeIsNoSmallerThanAskedAndFollowsTheOrientation) {
    const QString dir = QUARVEL_CORPUS_DIR "/jpeg/exif-orientation-examples/";
    for (const char* name : {"Landscape_1.jpg", "Landscape_6.jpg", "Portrait_8.jpg"}) {
        const QByteArray bytes = ReadFile(dir + name);
        TDecodeProbe probe;
        ASSERT_TRUE(ProbeEncoded(bytes, probe)) << name;
        const QSize shown = probe.Size;
        const QSize target(shown.width() / 5, shown.height() / 5);
        const QImage reduced = DecodeEncoded(bytes, target);
        ASSERT_FALSE(reduced.isNull());
        EXPECT_GE(reduced.width(), target.width()) << name;
        EXPECT_GE(reduced.height(), target.height()) << name;
        EXPECT_LT(reduced.width(), shown.width() / 2) << name;
        // Same picture as the full decode, shrunk the same way.
        const QImage full = DecodeEncoded(bytes);
        ASSERT_EQ(full.size(), shown);
        const QImage a = reduced.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b = full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(Psnr(a, b), 35.0) << name;
    }
}

// ---- Out of memory ----

// A fully transparent 8-bit RGBA PNG, every row stored unfiltered.
QByteArray TransparentPng(int side) {
    auto be32 = [](std::uint32_t v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b += char(v >> (24 - 8 * i));
        return b;
    };
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = type + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (char c : body) {
            crc ^= std::uint8_t(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        return be32(std::uint32_t(data.size())) + body + be32(~crc);
    };
    // 8 bits, RGBA, not interlaced.
    const QByteArray header = be32(side) + be32(side) + QByteArray("\x08\x06\0\0\0", 5);
    const QByteArray rows(qsizetype(side) * (side * 4 + 1), '\0');
    // qCompress puts the length in front of the zlib stream.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", qCompress(rows, 1).mid(4)) + chunk("IEND", {});
}

// The address space the process holds now, in bytes.
std::int64_t AddressSpace() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Caps the address space of the process while it lives: allocations beyond the cap fail as they
// do when memory runs out.
class TAddressSpaceCap {
public:
    explicit TAddressSpaceCap(std::int64_t bytes) {
        Set = getrlimit(RLIMIT_AS, &FOld) == 0;
        rlimit capped = FOld;
        capped.rlim_cur = rlim_t(bytes);
        Set = Set && setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~TAddressSpaceCap() {
        if (Set)
            setrlimit(RLIMIT_AS, &FOld);
    }
    TAddressSpaceCap(const TAddressSpaceCap&) = delete;
    TAddressSpaceCap& operator=(const TAddressSpaceCap&) = delete;

    bool Set = false;

private:
    rlimit FOld{};
};

TEST(OutOfMemory, ADecodeThatCannotGetItsMemoryIsReportedByEveryCallThatDecodes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process instead of failing an allocation";
#endif
    // A transparent 4096 x 4096 PNG: the PNG loader takes the picture's memory (64 MiB), then as
    // much again for the raw rows of an RGBA file; that second allocation throws when memory has
    // run out in between. (A block this large always gets fresh pages from the system; a smaller
    // one might reuse memory the allocator already holds.)
    const int side = 4096;
    const std::int64_t pictureBytes = std::int64_t(side) * side * 4;
    GpBitmapPtr bitmap;
    ASSERT_EQ(GdipCreateBitmapFromStream(CreateStreamOnMemory(TransparentPng(side)), bitmap), Ok);
    TGdiDCHandle dc(CreateCompatibleDC(nullptr));
    TGdiBitmapHandle target(CreateBitmap(16, 16, 1, 32, nullptr));
    TGdiSelection selection(dc.get(), target.get());
    GpGraphicsPtr graphics;
    ASSERT_EQ(GdipCreateFromHDC(dc.get(), graphics), Ok);
    const CLSID pngEncoder = EncoderFor(u"image/png");
    TByteArrayStream out;

    const struct {
        const char* Name;
        std::function<GpStatus()> Call;
    } calls[] = {
        {"draw",
         [&] {
             return GdipDrawImageRectRectI(graphics.get(), bitmap.get(), 0, 0, 16, 16, 0, 0, side,
                                           side, UnitPixel, nullptr, nullptr, nullptr);
         }},
        {"lock",
         [&] {
             BitmapData data;
             return GdipBitmapLockBits(bitmap.get(), nullptr, ImageLockModeRead,
                                       PixelFormat32bppARGB, &data);
         }},
        {"pixel",
         [&] {
             ARGB colour = 0;
             return GdipBitmapGetPixel(bitmap.get(), 0, 0, &colour);
         }},
        {"pixel format",
         [&] {
             PixelFormat format = 0;
             return GdipGetImagePixelFormat(bitmap.get(), &format);
         }},
        {"GDI bitmap",
         [&] {
             HBITMAP made = nullptr;
             const GpStatus status = GdipCreateHBITMAPFromBitmap(bitmap.get(), &made, 0);
             TGdiBitmapHandle owned(made);
             return status;
         }},
        {"save", [&] { return GdipSaveImageToStream(bitmap.get(), &out, &pngEncoder, nullptr); }},
    };
    {
        // Room for the picture and a little more, not for the raw rows as well.
        TAddressSpaceCap cap(AddressSpace() + pictureBytes + (24 << 20));
        ASSERT_TRUE(cap.Set);
        for (const auto& c : calls)
            EXPECT_EQ(c.Call(), OutOfMemory) << c.Name;
    }
    // Nothing was spoilt: with memory to spare the picture decodes.
    ARGB colour = 1;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap.get(), side - 1, side - 1, &colour), Ok);
    EXPECT_EQ(colour, 0u);
}

} // namespace

// ---- The quality parameter ----

TEST(Encoders, TheQualityParameterSetsTheJpegQualityAndOnlyThat) {
    const QImage source = PhotoLike(64, 48);
    GpBitmapPtr native = NativeOf(source);
    ASSERT_TRUE(native);
    auto save = [&](const char16_t* mime, const EncoderParameters* parameters, GpStatus* status) {
        TByteArrayStream stream;
        const CLSID id = EncoderFor(mime);
        *status = GdipSaveImageToStream(native.get(), &stream, &id, parameters);
        return stream.Bytes();
    };
    auto withQuality = [](const UINT* value) {
        return EncoderParameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, value}}};
    };
    GpStatus status = GenericError;
    const QByteArray plainJpeg = save(u"image/jpeg", nullptr, &status);
    ASSERT_EQ(status, Ok);
    const QByteArray plainBmp = save(u"image/bmp", nullptr, &status);
    ASSERT_EQ(status, Ok);

    // The quality ImageMagick estimates from the written tables, for each value asked for.
    Sandbox box;
    const std::pair<UINT, const char*> qualities[] = {
        {75, "75"}, {30, "30"}, {95, "95"}, {100, "100"}, {0, "1"}};
    for (const auto& [value, estimated] : qualities) {
        SCOPED_TRACE(value);
        const EncoderParameters parameters = withQuality(&value);
        const QByteArray jpeg = save(u"image/jpeg", &parameters, &status);
        ASSERT_EQ(status, Ok);
        EXPECT_EQ(MagickFormat(box.Put("q.jpg", jpeg), "%Q"), QString::fromLatin1(estimated));
        if (value == 75) {
            EXPECT_EQ(jpeg, plainJpeg); // the default, byte for byte
        }
        EXPECT_EQ(save(u"image/bmp", &parameters, &status), plainBmp);
        EXPECT_EQ(status, Ok);
    }

    // What is not a quality of 0..100 in one 32-bit value is refused before anything is written.
    const UINT tooHigh = 101;
    const UINT fine = 50;
    const EncoderParameters refused[] = {
        withQuality(&tooHigh),
        withQuality(nullptr),
        {1, {{CLSID{}, 1, EncoderParameterValueTypeLong, &fine}}},
        {1, {{EncoderQuality, 2, EncoderParameterValueTypeLong, &fine}}},
        {1, {{EncoderQuality, 1, 1, &fine}}},
    };
    for (const EncoderParameters& parameters : refused) {
        EXPECT_TRUE(save(u"image/jpeg", &parameters, &status).isEmpty());
        EXPECT_EQ(status, InvalidParameter);
    }
}
