// The WebP loader: libwebp decodes a still picture as BGRA straight into the picture's memory,
// which is the engine's layout on little-endian machines; of an animation it gives the first frame
// as shown on the canvas. The ICCP and EXIF chunks are handed on as they are stored.
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"

#include <QtEndian>

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA rows are Format_ARGB32 only on little-endian");

namespace {

struct TDemuxDelete {
    void operator()(WebPDemuxer* d) const noexcept { WebPDemuxDelete(d); }
};
struct TAnimDelete {
    void operator()(WebPAnimDecoder* d) const noexcept { WebPAnimDecoderDelete(d); }
};

const uint8_t* DataOf(const QByteArray& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

bool IsWebp(const QByteArray& bytes) {
    return bytes.size() >= 16 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
}

bool Features(const QByteArray& bytes, WebPBitstreamFeatures& features) {
    return WebPGetFeatures(DataOf(bytes), size_t(bytes.size()), &features) == VP8_STATUS_OK &&
           WithinPixelLimit(features.width, features.height);
}

QByteArray Chunk(WebPDemuxer* demux, const char* name) {
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux, name, 1, &chunk))
        return {};
    QByteArray data(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
    return data;
}

// The EXIF chunk holds the TIFF structure; some writers put the "Exif\0\0" of JPEG before it.
QByteArray TiffStructure(QByteArray exif) {
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        exif.remove(0, 6);
    return exif;
}

void CollectEmbedded(const QByteArray& bytes, TEmbeddedData& embedded) {
    const WebPData data{DataOf(bytes), size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, TDemuxDelete> demux(WebPDemux(&data));
    if (!demux)
        return;
    const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    if (flags & ICCP_FLAG)
        embedded.IccProfile = Chunk(demux.get(), "ICCP");
    if (flags & EXIF_FLAG)
        embedded.Exif = TiffStructure(Chunk(demux.get(), "EXIF"));
}

// The first frame of an animation, composed on its canvas.
QImage FirstFrame(const QByteArray& bytes, bool alpha) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return {};
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{DataOf(bytes), size_t(bytes.size())};
    const std::unique_ptr<WebPAnimDecoder, TAnimDelete> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        !WithinPixelLimit(info.canvas_width, info.canvas_height))
        return {};
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        return {};
    QImage image = NewPixelImage(QSize(int(info.canvas_width), int(info.canvas_height)),
                                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const std::size_t row = std::size_t(info.canvas_width) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), canvas + std::size_t(y) * row, row);
    return image;
}

} // namespace

TLoadResult WebpProbe(const QByteArray& bytes, THeaderInfo& info) {
    if (!IsWebp(bytes))
        return TLoadResult::NotMine;
    WebPBitstreamFeatures features;
    if (!Features(bytes, features))
        return TLoadResult::Failed;
    info.StoredSize = info.Size = QSize(features.width, features.height);
    return TLoadResult::Loaded;
}

TLoadResult WebpLoad(const QByteArray& bytes, const TLoadRequest&, QImage& image,
                     TEmbeddedData* embedded) {
    if (!IsWebp(bytes))
        return TLoadResult::NotMine;
    WebPBitstreamFeatures features;
    if (!Features(bytes, features))
        return TLoadResult::Failed;
    QImage decoded;
    if (features.has_animation) {
        decoded = FirstFrame(bytes, features.has_alpha);
    } else {
        decoded = NewPixelImage(QSize(features.width, features.height),
                                features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (!decoded.isNull() &&
            !WebPDecodeBGRAInto(DataOf(bytes), size_t(bytes.size()), decoded.bits(),
                                size_t(decoded.sizeInBytes()), decoded.bytesPerLine()))
            decoded = QImage();
    }
    if (decoded.isNull())
        return TLoadResult::Failed;
    if (embedded)
        CollectEmbedded(bytes, *embedded);
    image = std::move(decoded);
    return TLoadResult::Loaded;
}
