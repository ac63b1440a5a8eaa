// JPEG XL through libjxl: lossy at the butteraugli distance of the settings (the XYB colour space),
// or lossless with JxlLossless; 8 bits a channel, the alpha channel of a picture with transparent
// pixels, the colour profile as the file's ICC profile (otherwise the colours are marked sRGB),
// EXIF and XMP as "Exif" and "xml " boxes. A JPEG source whose pixels are unchanged
// (TSaveParams::SourceJpeg) is repacked instead: its DCT coefficients and the data to rebuild the
// JPEG byte for byte go into the file, so nothing is lost and its own markers travel with it. A
// JPEG that libjxl cannot repack (no end marker, arithmetic coding, CMYK, cut short...) is encoded
// from its decoded pixels without loss instead (JxlRepackJpeg). The work is spread over the
// engine's pool (JxlPool.h).
#include "JxlPool.h"
#include "Metadata.h"
#include "Save.h"

#include <jxl/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct TEncoderDestroy {
    void operator()(JxlEncoder* e) const noexcept { JxlEncoderDestroy(e); }
};
using TEncoder = std::unique_ptr<JxlEncoder, TEncoderDestroy>;

// Runs the encoder to its end, its output written to the stream.
TSaveStatus Finish(JxlEncoder* enc, TCodecStream& stream) {
    TStreamSink sink(stream);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        auto* next = reinterpret_cast<uint8_t*>(chunk.data());
        std::size_t avail = std::size_t(chunk.size());
        const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &avail);
        sink.Put(chunk.constData(), std::size_t(chunk.size()) - avail);
        if (sink.Failed())
            return TSaveStatus::WriteFailed;
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return JxlEncoderGetError(enc) == JXL_ENC_ERR_OOM ? TSaveStatus::OutOfMemory
                                                              : TSaveStatus::Failed;
    }
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}

TEncoder MakeEncoder() {
    TEncoder enc(JxlEncoderCreate(nullptr));
    if (enc && JxlEncoderSetParallelRunner(enc.get(), JxlRunOnPool, nullptr) != JXL_ENC_SUCCESS)
        enc.reset();
    return enc;
}

// libjxl 0.7 crashes (SIGSEGV) on lossy pictures one or three blocks of 8 pixels wide (1-8 or
// 17-24 pixels) and 2049 to 4104 pixels tall at effort 4 and above once the distance reaches 4.5;
// other widths and heights are safe, and alpha, the colour space and the content make no
// difference (measured at efforts 1-9 over widths 1-64 and heights 256-32768, distances 0.5-15).
// Such pictures are encoded just below that distance. At efforts 8 and 9 libjxl also aborts
// (SIGILL) on flat pictures from distance 4.5 on, at any size (a grey 256 x 256 is enough): there
// the encoder works at effort 7, which keeps the distance asked for and costs some size.
constexpr float ThinPictureMaxDistance = 4.4F;
constexpr float CoarseDistance = 4.5F;
constexpr int CoarseMaxEffort = 7;

bool CrashesLibjxlWhenCoarse(int width, int height, int effort) {
    const int blocks = (width + 7) / 8;
    return effort >= 4 && (blocks == 1 || blocks == 3) && height > 2048 && height <= 4104;
}

struct TFree {
    void operator()(void* p) const noexcept { std::free(p); }
};

// True when `bytes` can be had now. They are given back at once, untouched: what the encoder then
// takes for itself comes from the same room.
bool MemoryAvailable(std::int64_t bytes) {
    const std::unique_ptr<void, TFree> room(std::malloc(std::size_t(bytes)));
    // Kept: a compiler may otherwise drop an allocation nothing reads.
    asm volatile("" : : "r"(room.get()) : "memory");
    return room != nullptr;
}

// The JPEG file repacked without loss; false (nothing written) when libjxl does not take it.
bool RepackJpeg(const QByteArray& jpeg, const TEncoderSettings& encoder, QByteArray& file) {
    const TEncoder enc = MakeEncoder();
    if (!enc || JxlEncoderUseContainer(enc.get(), JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderStoreJPEGMetadata(enc.get(), JXL_TRUE) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
    if (!settings ||
        JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                         std::clamp(encoder.JxlEffort, 1, 9)) != JXL_ENC_SUCCESS ||
        JxlEncoderAddJPEGFrame(settings, reinterpret_cast<const uint8_t*>(jpeg.constData()),
                               std::size_t(jpeg.size())) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderCloseInput(enc.get());
    TByteArrayStream memory;
    if (Finish(enc.get(), memory) != TSaveStatus::Ok)
        return false;
    file = memory.Bytes();
    return true;
}

} // namespace

TSaveStatus JxlRepackJpeg(const QByteArray& jpeg, TCodecStream& stream,
                          const TEncoderSettings& settings) {
    QByteArray file;
    if (!RepackJpeg(jpeg, settings, file))
        return TSaveStatus::InvalidInput;
    TStreamSink sink(stream);
    sink.Put(file.constData(), std::size_t(file.size()));
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}

TSaveStatus JxlSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return TSaveStatus::InvalidInput;
    bool lossless = params.Encoder.JxlLossless;
    if (!params.SourceJpeg.isEmpty() && params.Encoder.JxlLosslessJpeg) {
        const TSaveStatus repacked = JxlRepackJpeg(params.SourceJpeg, stream, params.Encoder);
        if (repacked != TSaveStatus::InvalidInput)
            return repacked;
        lossless = true; // what the repack would have kept: every pixel
    }

    const bool alpha = HasTransparency(image);
    const TEncoder enc = MakeEncoder();
    if (!enc)
        return TSaveStatus::OutOfMemory;
    JxlBasicInfo basic;
    JxlEncoderInitBasicInfo(&basic);
    basic.xsize = std::uint32_t(image.width());
    basic.ysize = std::uint32_t(image.height());
    basic.bits_per_sample = 8;
    basic.num_color_channels = 3;
    basic.alpha_bits = alpha ? 8 : 0;
    basic.num_extra_channels = alpha ? 1 : 0;
    // A picture with a profile of its own (one other than sRGB, Colour.h) is coded in its own
    // space rather than in XYB, so that a decoder gives back its pixels and the profile as they
    // are, without a colour engine; it costs some size on such pictures only.
    basic.uses_original_profile = lossless || !params.IccProfile.isEmpty() ? JXL_TRUE : JXL_FALSE;
    if (JxlEncoderSetBasicInfo(enc.get(), &basic) != JXL_ENC_SUCCESS)
        return TSaveStatus::TooLarge;
    if (params.IccProfile.isEmpty()) {
        JxlColorEncoding srgb{};
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        if (JxlEncoderSetColorEncoding(enc.get(), &srgb) != JXL_ENC_SUCCESS)
            return TSaveStatus::Failed;
    } else if (JxlEncoderSetICCProfile(
                   enc.get(), reinterpret_cast<const uint8_t*>(params.IccProfile.constData()),
                   std::size_t(params.IccProfile.size())) != JXL_ENC_SUCCESS) {
        return TSaveStatus::Failed;
    }

    TMetadataBlocks blocks;
    if (params.Metadata)
        blocks = params.Metadata->Blocks(image.size(), true);
    const bool boxes = !blocks.Exif.isEmpty() || !blocks.Xmp.isEmpty();
    if (boxes && JxlEncoderUseBoxes(enc.get()) != JXL_ENC_SUCCESS)
        return TSaveStatus::Failed;

    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
    if (!settings)
        return TSaveStatus::OutOfMemory;
    float distance = std::clamp(params.Encoder.JxlDistance, 0.1F, 15.0F);
    const int effort = !lossless && distance >= CoarseDistance
                           ? std::clamp(params.Encoder.JxlEffort, 1, CoarseMaxEffort)
                           : std::clamp(params.Encoder.JxlEffort, 1, 9);
    if (CrashesLibjxlWhenCoarse(image.width(), image.height(), effort))
        distance = std::min(distance, ThinPictureMaxDistance);
    const bool set = JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                                      effort) == JXL_ENC_SUCCESS &&
                     (lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE)
                               : JxlEncoderSetFrameDistance(settings, distance)) == JXL_ENC_SUCCESS;
    if (!set)
        return TSaveStatus::Failed;

    // The boxes go before the codestream, where a reader that stops after the picture finds them.
    if (boxes) {
        if (!blocks.Exif.isEmpty()) {
            // The box begins with the offset of the TIFF header within what follows: none.
            const QByteArray exif = QByteArray(4, '\0') + blocks.Exif;
            if (JxlEncoderAddBox(enc.get(), "Exif", reinterpret_cast<const uint8_t*>(exif.data()),
                                 std::size_t(exif.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
                return TSaveStatus::Failed;
        }
        if (!blocks.Xmp.isEmpty() &&
            JxlEncoderAddBox(enc.get(), "xml ",
                             reinterpret_cast<const uint8_t*>(blocks.Xmp.constData()),
                             std::size_t(blocks.Xmp.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
            return TSaveStatus::Failed;
    }
    // libjxl takes the channels in the order R, G, B (, A).
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull() ||
        !MemoryAvailable(std::int64_t(image.width()) * image.height() *
                         (lossless ? JxlLosslessBytesPerPixel : JxlLossyBytesPerPixel)))
        return TSaveStatus::OutOfMemory;
    const JxlPixelFormat format{alpha ? 4U : 3U, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN,
                                std::size_t(pixels.bytesPerLine())};
    if (JxlEncoderAddImageFrame(settings, &format, pixels.constBits(),
                                std::size_t(pixels.sizeInBytes())) != JXL_ENC_SUCCESS)
        return JxlEncoderGetError(enc.get()) == JXL_ENC_ERR_OOM ? TSaveStatus::OutOfMemory
                                                                : TSaveStatus::Failed;
    JxlEncoderCloseInput(enc.get());
    return Finish(enc.get(), stream);
}
