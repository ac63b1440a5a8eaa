// The encoder entries under fuzzing: the bytes of one run describe a picture (size, alpha, a few
// colours or many, an ICC profile and EXIF attached) and the encoder settings (quality, chroma
// subsampling, progressive scans, deflate level, TIFF compression, lossless WebP, dithering,
// background), with which the encoder of one format writes it; a decoder that is not the engine's
// (Qt's readers; libtiff's strip reading for TIFF; libavif for AVIF, which the engine reads
// through libheif; libjxl's decoder alone for JPEG XL) reads it back. The sizes must match, and
// the pixels too where the format keeps them: PNG, BMP and TIFF always, GIF for an opaque picture
// of at most 256 colours, WebP when lossless, all of a lossless JPEG XL, and otherwise the alpha
// of WebP and AVIF. A side
// one above the format's limit must be refused as too large, one at the limit written.
#include "SaveTargets.h"

#include "CodecStream.h"
#include "Limits.h"
#include "Metadata.h"
#include "Save.h"
#include "TiffGlue.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <avif/avif.h>
#include <jxl/decode.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Fault(const char* format, const char* what) {
    std::fprintf(stderr, "fuzz target fault (%s): %s\n", format, what);
    std::fflush(stderr);
    std::abort();
}

// The bytes of the run, read in order; past the end a generator seeded by them continues, so
// that a short input still gives a whole picture.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {
        for (std::size_t i = 0; i < size; ++i)
            FState = (FState ^ data[i]) * 0x100000001B3ull;
    }
    std::uint8_t Byte() {
        if (FAt < FSize)
            return FData[FAt++];
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return std::uint8_t(FState >> 24);
    }
    int Below(int n) { return int(((Byte() << 8) | Byte()) % n); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
    std::uint64_t FState = 0xCBF29CE484222325ull;
};

struct TFormat {
    const char* Name; // Qt's name of the format; "tiff" is read by libtiff
    TSaveStatus (*Save)(const QImage&, TCodecStream&, const TSaveParams&);
    int MaxSide;       // the format's limit when fuzzing near it is cheap, else 0
    bool KeepsPixels;  // lossless for every picture it takes
    bool KeepsProfile; // the profile goes into the file byte for byte (checked where read back)
};

// A TIFF-structured EXIF block of two tags (Make "Fuzz", Model "Cam").
QByteArray ExifBlock() {
    static const unsigned char bytes[] = {
        'I',  'I',  42,  0,   8, 0, 0, 0,                   // header, IFD0 at 8
        2,    0,                                            // two entries
        0x0F, 0x01, 2,   0,   5, 0, 0, 0, 38,  0,   0,   0, // Make, ASCII, 5 bytes at 38
        0x10, 0x01, 2,   0,   4, 0, 0, 0, 'C', 'a', 'm', 0, // Model, ASCII, 4 bytes in place
        0,    0,    0,   0,                                 // no next IFD
        'F',  'u',  'z', 'z', 0};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The picture the input describes, with what the encoder is given besides.
struct TCase {
    QImage Image;
    TSaveParams Params;
    bool Beyond = false; // a side one above the format's limit
};

TCase MakeCase(TInput& in, const TFormat& format) {
    TCase c;
    const std::uint8_t flags = in.Byte();
    const bool alpha = flags & 1;
    const bool fewColours = flags & 2;
    int width = 1 + in.Below(320);
    int height = 1 + in.Below(320);
    if (format.MaxSide > 0 && (flags & 0x70) == 0x70) {
        // A thin picture at the limit, or one above it.
        const int step = in.Below(3);
        width = format.MaxSide + (step == 2 ? 1 : -step);
        height = 1 + in.Below(2);
        if (flags & 0x80)
            std::swap(width, height);
        c.Beyond = std::max(width, height) > format.MaxSide;
    }
    c.Image = QImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (c.Image.isNull())
        Fault(format.Name, "no memory for a small picture");
    std::uint32_t palette[16];
    const int colours = 1 + in.Below(16);
    for (int i = 0; i < colours; ++i)
        palette[i] = std::uint32_t(in.Byte()) << 24 | std::uint32_t(in.Byte()) << 16 |
                     std::uint32_t(in.Byte()) << 8 | in.Byte();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(c.Image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::uint32_t p;
            if (fewColours) {
                p = palette[in.Byte() % colours];
            } else {
                p = std::uint32_t(in.Byte()) << 24 | std::uint32_t(in.Byte()) << 16 |
                    std::uint32_t(in.Byte()) << 8 | in.Byte();
            }
            row[x] = alpha ? p : (p | 0xFF000000u);
        }
    }
    if (flags & 4)
        c.Params.IccProfile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    if (flags & 8)
        c.Params.Metadata = TMetadata::Read(QByteArray(), ExifBlock());
    TEncoderSettings& e = c.Params.Encoder;
    e.JpegQuality = e.WebpQuality = 1 + in.Below(100);
    // Each format's settings: the bytes after those of the picture.
    const std::uint8_t choices = in.Byte();
    e.JpegSubsampling = choices & 1 ? TChromaSubsampling::S444 : TChromaSubsampling::S420;
    e.JpegProgressive = choices & 2;
    e.TiffCompression = TTiffCompression((choices >> 2) % 3);
    e.WebpLossless = choices & 0x10;
    e.GifDither = !(choices & 0x20);
    if (choices & 0x40)
        e.Background = 0xFF000000u | std::uint32_t(in.Byte()) << 16 |
                       std::uint32_t(in.Byte()) << 8 | in.Byte();
    e.PngLevel = in.Below(13);
    return c;
}

// TIFF read back by libtiff's strip reading, undoing the LZW and the differencing itself: the
// pixels as stored (RGB, or RGBA with unassociated alpha) in a picture of the same format as the
// source, and the profile. Null when libtiff cannot read it.
struct TMemory {
    const QByteArray& Bytes;
    toff_t At = 0;
};
tmsize_t MemRead(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<TMemory*>(h);
    const tmsize_t n =
        std::max<tmsize_t>(0, std::min<tmsize_t>(size, m->Bytes.size() - tmsize_t(m->At)));
    std::memcpy(data, m->Bytes.constData() + m->At, std::size_t(n));
    m->At += toff_t(n);
    return n;
}
tmsize_t MemWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TMemory*>(h);
    const toff_t base = whence == SEEK_CUR   ? m->At
                        : whence == SEEK_END ? toff_t(m->Bytes.size())
                                             : 0;
    m->At = base + offset;
    return m->At;
}
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return toff_t(static_cast<TMemory*>(h)->Bytes.size());
}
int MemMap(thandle_t, void**, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

QImage ReadTiff(const QByteArray& bytes, QByteArray& profile) {
    TMemory memory{bytes};
    std::unique_ptr<TIFFOpenOptions, tiffglue::TOptions> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffglue::Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffglue::Quiet, nullptr);
    std::unique_ptr<TIFF, tiffglue::TTiff> tif(
        TIFFClientOpenExt("fuzz", "r", &memory, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                          MemMap, MemUnmap, options.get()));
    if (!tif)
        return {};
    TIFF* t = tif.get();
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
        !TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits) || bits != 8 ||
        (samples != 3 && samples != 4) || width > 100000 || height > 100000)
        return {};
    std::uint32_t iccSize = 0;
    const void* icc = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc)
        profile = QByteArray(static_cast<const char*>(icc), qsizetype(iccSize));
    QImage image(int(width), int(height),
                 samples == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(t)));
    if (row.size() < std::size_t(width) * samples)
        return {};
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(t, row.data(), y, 0) < 0)
            return {};
        auto* d = reinterpret_cast<std::uint32_t*>(image.scanLine(int(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* s = row.data() + std::size_t(x) * samples;
            const std::uint32_t a = samples == 4 ? s[3] : 0xFF;
            d[x] = a << 24 | std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | s[2];
        }
    }
    return image;
}

// Qt's reader of the format, on the bytes.
QImage ReadQt(const QByteArray& bytes, const char* format, QByteArray& profile) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    profile = image.colorSpace().iccProfile();
    return image;
}

int CountColours(const QImage& image, int above) {
    QSet<std::uint32_t> seen;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(row[x]);
            if (seen.size() > above)
                return int(seen.size());
        }
    }
    return int(seen.size());
}

// Whether every pixel came back; `alphaOnly` compares the alpha channel alone. Colours under full
// transparency are not compared: a reader may clear them.
bool SamePixels(const QImage& source, const QImage& back, bool alphaOnly) {
    const QImage b = back.convertToFormat(source.format());
    for (int y = 0; y < source.height(); ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        const auto* d = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if ((s[x] >> 24) != (d[x] >> 24))
                return false;
            if (!alphaOnly && (s[x] >> 24) != 0 && s[x] != d[x])
                return false;
        }
    }
    return true;
}

void RunSaver(const std::uint8_t* data, std::size_t size, const TFormat& format) {
    TInput in(data, size);
    const TCase c = MakeCase(in, format);
    TByteArrayStream stream;
    const TSaveStatus status = format.Save(c.Image, stream, c.Params);
    if (c.Beyond) {
        if (status != TSaveStatus::TooLarge)
            Fault(format.Name, "a side beyond the format's limit was not refused as too large");
        return;
    }
    if (status != TSaveStatus::Ok)
        Fault(format.Name, "the encoder refused a picture it can store");
    const QByteArray& bytes = stream.Bytes();
    QByteArray profile;
    const bool tiff = std::strcmp(format.Name, "tiff") == 0;
    const QImage back = tiff ? ReadTiff(bytes, profile) : ReadQt(bytes, format.Name, profile);
    if (back.isNull())
        Fault(format.Name, "the written file does not decode");
    if (back.size() != c.Image.size()) {
        std::fprintf(stderr, "written %d x %d, read back %d x %d\n", c.Image.width(),
                     c.Image.height(), back.width(), back.height());
        Fault(format.Name, "the size read back differs");
    }
    if (format.KeepsProfile && !c.Params.IccProfile.isEmpty() && profile != c.Params.IccProfile)
        Fault(format.Name, "the profile read back differs");
    const bool opaque = !c.Image.hasAlphaChannel() || !HasTransparency(c.Image);
    bool exact = format.KeepsPixels;
    if (std::strcmp(format.Name, "gif") == 0)
        exact = opaque && CountColours(c.Image, 256) <= 256;
    if (std::strcmp(format.Name, "webp") == 0)
        exact = c.Params.Encoder.WebpLossless;
    if (exact && !SamePixels(c.Image, back, false))
        Fault(format.Name, "the pixels read back differ");
    if (std::strcmp(format.Name, "webp") == 0 && !opaque && !SamePixels(c.Image, back, true))
        Fault(format.Name, "the alpha read back differs");
}

// AVIF read back by libavif's own decoder (the engine reads AVIF through libheif): the pixels and
// the profile; null when libavif cannot read it. `alpha` tells whether it has an alpha plane.
QImage ReadAvif(const QByteArray& bytes, QByteArray& profile, bool& alpha) {
    const std::unique_ptr<avifDecoder, void (*)(avifDecoder*)> decoder(avifDecoderCreate(),
                                                                       avifDecoderDestroy);
    const std::unique_ptr<avifImage, void (*)(avifImage*)> image(avifImageCreateEmpty(),
                                                                 avifImageDestroy);
    if (!decoder || !image ||
        avifDecoderReadMemory(decoder.get(), image.get(),
                              reinterpret_cast<const uint8_t*>(bytes.constData()),
                              std::size_t(bytes.size())) != AVIF_RESULT_OK)
        return {};
    profile =
        QByteArray(reinterpret_cast<const char*>(image->icc.data), qsizetype(image->icc.size));
    alpha = image->alphaPlane != nullptr;
    QImage back(int(image->width), int(image->height), QImage::Format_ARGB32);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    rgb.depth = 8;
    rgb.pixels = back.bits();
    rgb.rowBytes = std::uint32_t(back.bytesPerLine());
    if (avifImageYUVToRGB(image.get(), &rgb) != AVIF_RESULT_OK)
        return {};
    return back;
}

// JPEG XL read back by libjxl's decoder alone: RGBA pixels and the profile of the original
// colour space; null when libjxl cannot read it.
QImage ReadJxl(const QByteArray& bytes, QByteArray& profile) {
    const std::unique_ptr<JxlDecoder, void (*)(JxlDecoder*)> dec(JxlDecoderCreate(nullptr),
                                                                 JxlDecoderDestroy);
    if (!dec ||
        JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                 JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                           std::size_t(bytes.size())) != JXL_DEC_SUCCESS)
        return {};
    JxlDecoderCloseInput(dec.get());
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage rgba;
    for (;;) {
        switch (JxlDecoderProcessInput(dec.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS ||
                info.xsize > 100000 || info.ysize > 100000)
                return {};
            rgba = QImage(int(info.xsize), int(info.ysize), QImage::Format_RGBA8888);
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            std::size_t size = 0;
            if (JxlDecoderGetICCProfileSize(dec.get(), &format, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                            &size) == JXL_DEC_SUCCESS) {
                profile.resize(qsizetype(size));
                if (JxlDecoderGetColorAsICCProfile(
                        dec.get(), &format, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                        reinterpret_cast<uint8_t*>(profile.data()), size) != JXL_DEC_SUCCESS)
                    profile.clear();
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (rgba.isNull() || rgba.bytesPerLine() != rgba.width() * 4 ||
                JxlDecoderSetImageOutBuffer(dec.get(), &format, rgba.bits(),
                                            std::size_t(rgba.sizeInBytes())) != JXL_DEC_SUCCESS)
                return {};
            break;
        case JXL_DEC_FULL_IMAGE:
            return rgba.convertToFormat(QImage::Format_ARGB32);
        default:
            return {};
        }
    }
}

// The AVIF and JPEG XL savers: the size (and for AVIF a side beyond the limit refused), the profile
// byte for byte, the alpha kept exactly where the encoder promises it (AVIF always, JPEG XL when
// lossless) and every pixel of a lossless JPEG XL.
void RunModernSaver(const std::uint8_t* data, std::size_t size, bool avif) {
    const TFormat format{avif ? "avif" : "jxl", avif ? AvifSave : JxlSave, avif ? AvifMaxSide : 0,
                         false, true};
    TInput in(data, size);
    TCase c = MakeCase(in, format);
    const int quality = c.Params.Encoder.JpegQuality;
    c.Params.Encoder.AvifQuality = quality;
    c.Params.Encoder.AvifSpeed = 6 + quality % 5; // the faster speeds, for quick runs
    c.Params.Encoder.JxlDistance = 0.1F + float(quality % 30) / 2.0F;
    c.Params.Encoder.JxlEffort = 1 + quality % 7;
    c.Params.Encoder.JxlLossless = quality > 70;
    TByteArrayStream stream;
    const TSaveStatus status = format.Save(c.Image, stream, c.Params);
    if (c.Beyond) {
        if (status != TSaveStatus::TooLarge || stream.Bytes().size() != 0)
            Fault(format.Name, "a side beyond the format's limit was not refused as too large");
        return;
    }
    if (status != TSaveStatus::Ok)
        Fault(format.Name, "the encoder refused a picture it can store");
    QByteArray profile;
    bool alphaPlane = false;
    const QImage back =
        avif ? ReadAvif(stream.Bytes(), profile, alphaPlane) : ReadJxl(stream.Bytes(), profile);
    if (back.isNull())
        Fault(format.Name, "the written file does not decode");
    if (back.size() != c.Image.size())
        Fault(format.Name, "the size read back differs");
    if (!c.Params.IccProfile.isEmpty() && profile != c.Params.IccProfile)
        Fault(format.Name, "the profile read back differs");
    const bool opaque = !c.Image.hasAlphaChannel() || !HasTransparency(c.Image);
    if (avif && alphaPlane == opaque)
        Fault(format.Name, "an alpha plane where the picture has no transparency, or none where "
                           "it has");
    const bool lossless = !avif && c.Params.Encoder.JxlLossless;
    if ((avif || lossless) && !opaque && !SamePixels(c.Image, back, true))
        Fault(format.Name, "the alpha read back differs");
    if (lossless && !SamePixels(c.Image, back, false))
        Fault(format.Name, "the pixels of a lossless file read back differ");
}

constexpr TFormat Bmp{"bmp", BmpSave, 0, true, false};
constexpr TFormat Jpeg{"jpeg", JpegSave, int(JpegMaxSide), false, true};
constexpr TFormat Png{"png", PngSave, 0, true, true};
constexpr TFormat Gif{"gif", GifSave, int(GifMaxSide), false, false};
constexpr TFormat Tiff{"tiff", TiffSave, 0, true, true};
constexpr TFormat Webp{"webp", WebpSave, WEBP_MAX_DIMENSION, false, false};

} // namespace

void FuzzSaveBmp(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Bmp);
}
void FuzzSaveJpeg(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Jpeg);
}
void FuzzSavePng(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Png);
}
void FuzzSaveGif(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Gif);
}
void FuzzSaveTiff(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Tiff);
}
void FuzzSaveWebp(const std::uint8_t* data, std::size_t size) {
    RunSaver(data, size, Webp);
}
void FuzzSaveAvif(const std::uint8_t* data, std::size_t size) {
    RunModernSaver(data, size, true);
}
void FuzzSaveJxl(const std::uint8_t* data, std::size_t size) {
    RunModernSaver(data, size, false);
}
