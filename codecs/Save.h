// The encoders: one per output format.
#pragma once

#include "CodecStream.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class TMetadata;

enum class TSaveStatus {
    Ok,
    WriteFailed, // the stream refused bytes
    TooLarge,    // the picture is too large for the format
    OutOfMemory,
    InvalidInput, // a stream the format cannot be written to
    Failed,
};

enum class TChromaSubsampling { S420, S444 };
enum class TTiffCompression { Lzw, Deflate, None };

// The names the settings file, presets and quarvel-cli give these: "420" / "444" ("4:2:0" and
// "4:4:4" read too) and "lzw" / "deflate" / "none"; reading trims and ignores letter case.
QString ChromaSubsamplingName(TChromaSubsampling subsampling);
std::optional<TChromaSubsampling> ChromaSubsamplingByName(const QString& name);
QString TiffCompressionName(TTiffCompression compression);
std::optional<TTiffCompression> TiffCompressionByName(const QString& name);

// The settings of each output format that a person may choose; the defaults write what this
// program has always written.
struct TEncoderSettings {
    int JpegQuality = 75; // 1..100
    TChromaSubsampling JpegSubsampling = TChromaSubsampling::S420;
    bool JpegProgressive = false;
    int PngLevel = 6; // deflate level, 0..12
    TTiffCompression TiffCompression = TTiffCompression::Lzw;
    int WebpQuality = 75; // 1..100
    bool WebpLossless = false;
    bool GifDither = true;
    // What transparency is laid over where the output has no place for it (JPG, GIF's partly
    // transparent pixels), ARGB; opaque white by default.
    QRgb Background = 0xFFFFFFFF;

    // AVIF and JPEG XL. The defaults give a mean SSIM at least that of JPEG at quality 75 on
    // photographs, at about a third (AVIF) and two thirds (JPEG XL) of its size.
    int AvifQuality = 65;     // 0..100; the AV1 quantizer is (100 - quality) * 63 / 100
    int AvifSpeed = 7;        // libaom's speed, 0 (slowest, smallest) .. 10 (fastest)
    float JxlDistance = 2.5F; // butteraugli distance of the lossy encoder, 0.1 .. 15
    bool JxlLossless = false; // every pixel kept exactly instead of the distance
    int JxlEffort = 7;        // 1 (fastest) .. 9 (slowest, smallest)
    // A JPEG source whose pixels are not changed is repacked without loss
    // (TSaveParams::SourceJpeg).
    bool JxlLosslessJpeg = true;
};

// What an encoder writes besides the pixels. Each encoder uses what its format can carry and
// ignores the rest.
struct TSaveParams {
    TEncoderSettings Encoder;
    // The ICC profile of the pixels (empty: sRGB), written byte for byte by JPEG, PNG and TIFF.
    // The encoders of formats without a place for it (BMP, GIF) are given sRGB pixels instead.
    QByteArray IccProfile;
    // EXIF, IPTC and XMP for JPEG, PNG and TIFF, made the output's own (Metadata.h); null: none.
    std::shared_ptr<const TMetadata> Metadata;

    // JPEG XL: the source's JPEG file when the picture is its pixels unchanged (no fit, no turn, no
    // colour change, its metadata kept); with Encoder.JxlLosslessJpeg it is repacked without loss
    // instead of encoded from the pixels, and when libjxl cannot repack it the pixels are encoded
    // without loss (JxlRepackJpeg). Empty otherwise.
    QByteArray SourceJpeg;
};

// The largest ICC profile a JPEG holds: at most 255 APP2 segments of 65519 bytes of profile each
// (the segment's count is one byte). JpegSave refuses a larger one rather than write a file whose
// segments readers count differently.
constexpr qsizetype JpegMaxProfileBytes = qsizetype(255) * 65519;

// Each writes `image` (Format_RGB32, or Format_ARGB32 with straight alpha) to the stream. JxlSave
// gives OutOfMemory, writing nothing, when the memory its encoder takes at its peak
// (JxlLossyBytesPerPixel, JxlLosslessBytesPerPixel) cannot be had when it starts.
TSaveStatus BmpSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus JpegSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus PngSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus GifSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus TiffSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus WebpSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus AvifSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});
TSaveStatus JxlSave(const QImage& image, TCodecStream& stream, const TSaveParams& params = {});

// What libjxl 0.7's encoder holds at its peak per pixel at effort 7 (the default), measured as peak
// RSS above that of the same conversion into BMP, from 1024 x 1024 to 8192 x 8192: lossy 41 bytes
// a pixel on smooth pictures, 50 on noise; lossless 47 on noise, 95 on smooth pictures; a JPEG
// repacked 19. With some room on top. JxlSave asks for this much before it starts the encoder
// (libjxl ends the process when an allocation fails inside it), and the batch counts it for the
// entry (EntryMemory.cpp).
constexpr int JxlLossyBytesPerPixel = 56;
constexpr int JxlLosslessBytesPerPixel = 100;

// A JPEG file repacked into JPEG XL byte for byte (its DCT coefficients and the data to rebuild it)
// at the effort of `settings`. InvalidInput, with nothing written, when libjxl cannot rebuild the
// file exactly: no end marker, arithmetic coding, CMYK, data cut short or otherwise broken.
TSaveStatus JxlRepackJpeg(const QByteArray& jpeg, TCodecStream& stream,
                          const TEncoderSettings& settings);

// The longest side of an AVIF file written. AV1 itself allows 65536, but libavif and libheif (the
// engine's own reader among them) refuse to read a side above 32768: a longer one is refused as
// too large rather than written into a file nothing here opens.
constexpr int AvifMaxSide = 32768;

// A straight-alpha pixel (0xAARRGGBB) laid over the opaque colour `background` (its alpha is
// ignored), rounded to the nearest; an opaque pixel is returned as it is.
inline std::uint32_t OverBackground(std::uint32_t pixel, QRgb background) {
    const std::uint32_t a = pixel >> 24;
    if (a == 255)
        return pixel;
    const std::uint32_t inv = 255 - a;
    auto ch = [&](int shift) {
        const std::uint32_t c =
            (((pixel >> shift) & 0xFF) * a + ((background >> shift) & 0xFF) * inv + 127) / 255;
        return c << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// True when the picture has an alpha channel and some pixel is not fully opaque.
bool HasTransparency(const QImage& image);

// A chunked writer that collects small writes of a C codec into one buffer and hands it to the
// stream in large blocks; the first refusal of the stream sticks.
class TStreamSink {
public:
    explicit TStreamSink(TCodecStream& stream) : FStream(stream) {}
    void Put(const void* data, std::size_t size);
    // Writes out what is buffered; false when any write was refused.
    bool Flush();
    bool Failed() const { return FFailed; }

private:
    TCodecStream& FStream;
    QByteArray FBuffer;
    bool FFailed = false;
};
