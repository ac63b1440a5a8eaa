// AVIF through libavif and libaom: 8-bit 4:2:0 YUV (BT.601 matrix, full range) at the quantizer
// of the quality setting, the alpha channel of a picture with transparent pixels kept losslessly
// (as WebP keeps it), the colour profile as an ICC colour box (otherwise the colours are marked
// sRGB), EXIF and XMP as metadata items. The encoder gets two threads of its own: a single picture
// converted alone uses both cores of a small machine, and in a batch, whose entries already fill
// the pool, libaom's second thread mostly waits on the first. The file is made in memory and
// written out at once.
#include "Metadata.h"
#include "Save.h"

#include <avif/avif.h>

#include <algorithm>
#include <cmath>
#include <memory>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_ARGB32 rows are BGRA only on little-endian");

namespace {

struct TImageDestroy {
    void operator()(avifImage* image) const noexcept { avifImageDestroy(image); }
};
struct TEncoderDestroy {
    void operator()(avifEncoder* encoder) const noexcept { avifEncoderDestroy(encoder); }
};
struct TDataFree {
    avifRWData& Data;
    ~TDataFree() { avifRWDataFree(&Data); }
};

constexpr int EncoderThreads = 2;

TSaveStatus StatusOf(avifResult result) {
    switch (result) {
    case AVIF_RESULT_OK:
        return TSaveStatus::Ok;
    case AVIF_RESULT_OUT_OF_MEMORY:
        return TSaveStatus::OutOfMemory;
    default:
        return TSaveStatus::Failed;
    }
}

} // namespace

int AvifQuantizer(int quality) {
    const int q = std::clamp(quality, 0, 100);
    return int(std::lround((100 - q) * double(AVIF_QUANTIZER_WORST_QUALITY) / 100.0));
}

TSaveStatus AvifSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    if (image.width() > AvifMaxSide || image.height() > AvifMaxSide)
        return TSaveStatus::TooLarge;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return TSaveStatus::InvalidInput;
    const std::unique_ptr<avifImage, TImageDestroy> yuv(avifImageCreate(
        std::uint32_t(image.width()), std::uint32_t(image.height()), 8, AVIF_PIXEL_FORMAT_YUV420));
    if (!yuv)
        return TSaveStatus::OutOfMemory;
    yuv->yuvRange = AVIF_RANGE_FULL;
    yuv->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    if (params.IccProfile.isEmpty()) {
        yuv->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
        yuv->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    } else {
        yuv->colorPrimaries = AVIF_COLOR_PRIMARIES_UNSPECIFIED;
        yuv->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_UNSPECIFIED;
        avifImageSetProfileICC(yuv.get(),
                               reinterpret_cast<const uint8_t*>(params.IccProfile.constData()),
                               std::size_t(params.IccProfile.size()));
    }

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, yuv.get());
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    rgb.depth = 8;
    // An opaque picture gets no alpha plane at all.
    rgb.ignoreAlpha = HasTransparency(image) ? AVIF_FALSE : AVIF_TRUE;
    rgb.pixels = const_cast<uint8_t*>(image.constBits()); // only read
    rgb.rowBytes = std::uint32_t(image.bytesPerLine());
    if (const avifResult converted = avifImageRGBToYUV(yuv.get(), &rgb);
        converted != AVIF_RESULT_OK)
        return StatusOf(converted);

    if (params.Metadata) {
        const TMetadataBlocks blocks = params.Metadata->Blocks(image.size(), true);
        if (!blocks.Exif.isEmpty())
            avifImageSetMetadataExif(yuv.get(),
                                     reinterpret_cast<const uint8_t*>(blocks.Exif.constData()),
                                     std::size_t(blocks.Exif.size()));
        if (!blocks.Xmp.isEmpty())
            avifImageSetMetadataXMP(yuv.get(),
                                    reinterpret_cast<const uint8_t*>(blocks.Xmp.constData()),
                                    std::size_t(blocks.Xmp.size()));
        // The pixels are already turned; the EXIF says orientation 1, and nothing else may turn
        // them again.
        yuv->transformFlags = AVIF_TRANSFORM_NONE;
    }

    const std::unique_ptr<avifEncoder, TEncoderDestroy> encoder(avifEncoderCreate());
    if (!encoder)
        return TSaveStatus::OutOfMemory;
    encoder->codecChoice = AVIF_CODEC_CHOICE_AOM;
    encoder->maxThreads = EncoderThreads;
    encoder->speed = std::clamp(params.Encoder.AvifSpeed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
    encoder->minQuantizer = encoder->maxQuantizer = AvifQuantizer(params.Encoder.AvifQuality);
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;

    avifRWData output = AVIF_DATA_EMPTY;
    const TDataFree owner{output};
    if (const avifResult written = avifEncoderWrite(encoder.get(), yuv.get(), &output);
        written != AVIF_RESULT_OK)
        return StatusOf(written);
    TStreamSink sink(stream);
    sink.Put(output.data, output.size);
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}
