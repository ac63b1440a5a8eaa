// The WebP loader: libwebp decodes a still picture as BGRA straight into the picture's memory,
// which is the engine's layout on little-endian machines; of an animation it gives the first frame
// as shown on the canvas. The ICCP and EXIF chunks are handed on as they are stored.
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"
#include "ReducedDecode.h"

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

const uint8_t* DataOf(const QByteArray& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

bool IsWebp(const QByteArray& bytes) {
    return bytes.size() >= 16 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
}

// The header's features; `limited`: only for a picture within the pixel limit.
bool Features(const QByteArray& bytes, WebPBitstreamFeatures& features, bool limited = true) {
    return WebPGetFeatures(DataOf(bytes), size_t(bytes.size()), &features) == VP8_STATUS_OK &&
           (!limited || WithinPixelLimit(features.width, features.height));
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

// The first frame of an animation on its canvas, decoded straight into the picture: a first frame
// is drawn on a transparent canvas without blending, so its pixels are the frame's own and the
// rest of the canvas stays clear (libwebp's animation decoder would keep a canvas of its own
// beside the picture).
QImage FirstFrame(const QByteArray& bytes, bool alpha) {
    const WebPData data{DataOf(bytes), size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, TDemuxDelete> demux(WebPDemux(&data));
    if (!demux)
        return {};
    const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    if (!WithinPixelLimit(width, height))
        return {};
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        return {};
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                         WebPDemuxReleaseIterator);
    // The demuxer keeps every frame inside the canvas.
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
        std::uint32_t(frame.x_offset + frame.width) > width ||
        std::uint32_t(frame.y_offset + frame.height) > height)
        return {};
    QImage image = NewPixelImage(QSize(int(width), int(height)),
                                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    const qsizetype at =
        qsizetype(frame.y_offset) * image.bytesPerLine() + qsizetype(frame.x_offset) * 4;
    config.output.u.RGBA.rgba = image.bits() + at;
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes() - at);
    if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK)
        return {};
    return image;
}

// A still picture decoded straight into the picture's memory, scaled by libwebp to `size` when
// that is smaller than the stored picture.
QImage StillPicture(const QByteArray& bytes, const WebPBitstreamFeatures& features, QSize size) {
    QImage image =
        NewPixelImage(size, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    if (size != QSize(features.width, features.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    if (WebPDecode(DataOf(bytes), size_t(bytes.size()), &config) != VP8_STATUS_OK)
        return {};
    return image;
}

} // namespace

TLoadResult WebpProbe(const QByteArray& bytes, THeaderInfo& info) {
    if (!IsWebp(bytes))
        return TLoadResult::NotMine;
    WebPBitstreamFeatures features;
    if (!Features(bytes, features, false))
        return TLoadResult::Failed;
    info.StoredSize = info.Size = QSize(features.width, features.height);
    return TLoadResult::Loaded;
}

TLoadResult WebpLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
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
        decoded = StillPicture(
            bytes, features,
            ProportionalDecodeSize(QSize(features.width, features.height), request.Target));
    }
    if (decoded.isNull())
        return TLoadResult::Failed;
    if (embedded)
        CollectEmbedded(bytes, *embedded);
    image = std::move(decoded);
    return TLoadResult::Loaded;
}
