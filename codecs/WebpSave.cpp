// WebP: lossy at the quality of the encoder settings (75 unless asked), as JPEG is, or lossless
// when the settings ask for it (every pixel's colour and alpha kept exactly, except the colour
// under fully transparent pixels, which libwebp may change as the lossy mode does; the quality
// is not used then, libwebp's own effort is). In the lossy mode a picture with transparent pixels
// keeps its alpha channel, stored losslessly beside the colour. libwebp writes
// the file in pieces as it encodes, straight into the stream; with a colour profile or metadata to
// carry, the file is made in memory and libwebpmux adds the ICCP, EXIF and XMP chunks.
#include "Metadata.h"
#include "Save.h"

#include <QtEndian>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_ARGB32 rows are BGRA only on little-endian");

namespace {

struct TPictureFree {
    WebPPicture& Picture;
    ~TPictureFree() { WebPPictureFree(&Picture); }
};

int WriteToSink(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* sink = static_cast<TStreamSink*>(picture->custom_ptr);
    sink->Put(data, size);
    return !sink->Failed();
}

TSaveStatus StatusOf(WebPEncodingError error) {
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return TSaveStatus::OutOfMemory;
    case VP8_ENC_ERROR_BAD_DIMENSION:
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return TSaveStatus::TooLarge;
    case VP8_ENC_ERROR_BAD_WRITE:
        return TSaveStatus::WriteFailed;
    default:
        return TSaveStatus::Failed;
    }
}

struct TMuxFree {
    WebPMux* Mux;
    ~TMuxFree() { WebPMuxDelete(Mux); }
};

struct TDataFree {
    WebPData& Data;
    ~TDataFree() { WebPDataClear(&Data); }
};

// The encoded file `bytes` with the profile and the metadata of the parameters added; empty when
// libwebpmux fails.
QByteArray WithTags(const QByteArray& bytes, QSize size, const TSaveParams& params) {
    const WebPData image{reinterpret_cast<const uint8_t*>(bytes.constData()),
                         std::size_t(bytes.size())};
    const TMuxFree mux{WebPMuxCreate(&image, 1)};
    if (!mux.Mux)
        return {};
    auto add = [&](const char* fourcc, const QByteArray& chunk) {
        if (chunk.isEmpty())
            return true;
        const WebPData data{reinterpret_cast<const uint8_t*>(chunk.constData()),
                            std::size_t(chunk.size())};
        return WebPMuxSetChunk(mux.Mux, fourcc, &data, 1) == WEBP_MUX_OK;
    };
    TMetadataBlocks blocks;
    if (params.Metadata)
        blocks = params.Metadata->Blocks(size, true); // WebP has no place for IPTC
    if (!add("ICCP", params.IccProfile) || !add("EXIF", blocks.Exif) || !add("XMP ", blocks.Xmp))
        return {};
    WebPData assembled;
    WebPDataInit(&assembled);
    const TDataFree owner{assembled};
    if (WebPMuxAssemble(mux.Mux, &assembled) != WEBP_MUX_OK)
        return {};
    return QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
}

int WriteToMemory(const uint8_t* data, size_t size, const WebPPicture* picture) {
    static_cast<QByteArray*>(picture->custom_ptr)
        ->append(reinterpret_cast<const char*>(data), qsizetype(size));
    return 1;
}

} // namespace

TSaveStatus WebpSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    if (image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
        return TSaveStatus::TooLarge;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return TSaveStatus::InvalidInput;
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return TSaveStatus::Failed;
    const bool lossless = params.Encoder.WebpLossless;
    if (lossless)
        config.lossless = 1; // libwebp's default effort for it (its "quality" 75, method 4)
    else
        config.quality = float(std::clamp(params.Encoder.WebpQuality, 1, 100));
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return TSaveStatus::Failed;
    const TPictureFree owner{picture};
    // Lossless coding takes the pixels as ARGB; imported otherwise they would become YUV first.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = image.width();
    picture.height = image.height();
    const bool alpha = HasTransparency(image);
    const int imported =
        alpha ? WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine()))
              : WebPPictureImportBGRX(&picture, image.constBits(), int(image.bytesPerLine()));
    if (!imported)
        return TSaveStatus::OutOfMemory;
    if (!params.IccProfile.isEmpty() || params.Metadata) {
        QByteArray bytes;
        picture.writer = WriteToMemory;
        picture.custom_ptr = &bytes;
        if (!WebPEncode(&config, &picture))
            return StatusOf(picture.error_code);
        const QByteArray tagged = WithTags(bytes, image.size(), params);
        // Tags that cannot be added are left out; the picture itself is never lost for them.
        const QByteArray& file = tagged.isEmpty() ? bytes : tagged;
        TStreamSink sink(stream);
        sink.Put(file.constData(), std::size_t(file.size()));
        return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
    }
    TStreamSink sink(stream);
    picture.writer = WriteToSink;
    picture.custom_ptr = &sink;
    if (!WebPEncode(&config, &picture))
        return sink.Failed() ? TSaveStatus::WriteFailed : StatusOf(picture.error_code);
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}
