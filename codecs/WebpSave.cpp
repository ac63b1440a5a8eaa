// WebP: lossy at the quality of the parameters (75 unless asked), as JPEG is; a picture with
// transparent pixels keeps its alpha channel, stored losslessly beside the colour. libwebp writes
// the file in pieces as it encodes, straight into the stream.
#include "Save.h"

#include <QtEndian>

#include <webp/encode.h>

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

} // namespace

TSaveStatus WebpSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    if (image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
        return TSaveStatus::TooLarge;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return TSaveStatus::InvalidInput;
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return TSaveStatus::Failed;
    config.quality = float(std::clamp(params.Quality, 1, 100));
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return TSaveStatus::Failed;
    const TPictureFree owner{picture};
    picture.width = image.width();
    picture.height = image.height();
    const bool alpha = HasTransparency(image);
    const int imported =
        alpha ? WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine()))
              : WebPPictureImportBGRX(&picture, image.constBits(), int(image.bytesPerLine()));
    if (!imported)
        return TSaveStatus::OutOfMemory;
    TStreamSink sink(stream);
    picture.writer = WriteToSink;
    picture.custom_ptr = &sink;
    if (!WebPEncode(&config, &picture))
        return sink.Failed() ? TSaveStatus::WriteFailed : StatusOf(picture.error_code);
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}
