// The HEIF loader: HEIC (HEVC) and AVIF (AV1) through libheif. The primary image is decoded with
// the file's crop, rotation and mirror applied by libheif (the EXIF orientation of such files only
// repeats them and is not applied again), as 8-bit interleaved RGBA whatever the depth of the
// source, and put into the engine's layout in place, in libheif's own memory.
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct TContextFree {
    void operator()(heif_context* c) const noexcept { heif_context_free(c); }
};
struct THandleRelease {
    void operator()(heif_image_handle* h) const noexcept { heif_image_handle_release(h); }
};
struct TOptionsFree {
    void operator()(heif_decoding_options* o) const noexcept { heif_decoding_options_free(o); }
};
using TContext = std::unique_ptr<heif_context, TContextFree>;
using THandle = std::unique_ptr<heif_image_handle, THandleRelease>;

// The file type box names a HEIF or AVIF brand (libheif's own test).
bool IsHeif(const QByteArray& bytes) {
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()),
                            int(std::min<qsizetype>(bytes.size(), 1 << 20)));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

// The parsed boxes of the file (the bytes are not copied: they must outlive the context) and the
// handle of its primary image; null on a file libheif cannot parse.
bool OpenPrimary(const QByteArray& bytes, TContext& context, THandle& handle) {
    context.reset(heif_context_alloc());
    if (!context)
        return false;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                   size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return false;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return false;
    handle.reset(primary);
    return true;
}

QByteArray IccProfileOf(heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > size_t(MaxDecodeBytes))
        return {};
    QByteArray profile(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return {};
    return profile;
}

// The first EXIF block, without the four bytes before its TIFF header that give their offset.
QByteArray ExifOf(heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size < 4 || size > size_t(MaxDecodeBytes))
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(block.constData());
    const std::uint64_t offset = (std::uint64_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    if (offset >= size - 4)
        return {};
    return block.mid(qsizetype(4 + offset));
}

// The primary picture of a HEIF file and its size as shown (libheif applies the rotation):
// NotMine for other files, Failed for a broken header or, when `limited`, a picture above the
// pixel limit.
TLoadResult OpenPicture(const QByteArray& bytes, TContext& context, THandle& handle, QSize& size,
                        bool limited = true) {
    if (!IsHeif(bytes))
        return TLoadResult::NotMine;
    if (!OpenPrimary(bytes, context, handle))
        return TLoadResult::Failed;
    size = QSize(heif_image_handle_get_width(handle.get()),
                 heif_image_handle_get_height(handle.get()));
    return !limited || WithinPixelLimit(size.width(), size.height()) ? TLoadResult::Loaded
                                                                     : TLoadResult::Failed;
}

// The smallest thumbnail of the primary picture (of `size`) that is no smaller than `target` in
// either direction and keeps the picture's proportions within a pixel; null when there is none,
// or no target.
THandle CoveringThumbnail(heif_image_handle* primary, QSize size, QSize target) {
    if (!target.isValid() || target.isEmpty())
        return {};
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || count > 64)
        return {};
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    THandle best;
    std::int64_t bestArea = 0;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[std::size_t(i)], &thumbnail).code !=
            heif_error_Ok)
            continue;
        THandle owned(thumbnail);
        const std::int64_t w = heif_image_handle_get_width(thumbnail);
        const std::int64_t h = heif_image_handle_get_height(thumbnail);
        // Proportions within a pixel: a thumbnail cut to another shape would change the picture.
        const bool proportional = std::abs(w * size.height() - h * size.width()) <=
                                  std::max<std::int64_t>(size.width(), size.height());
        if (w < target.width() || h < target.height() || w >= size.width() || h >= size.height() ||
            !proportional)
            continue;
        if (!best || w * h < bestArea) {
            best = std::move(owned);
            bestArea = w * h;
        }
    }
    return best;
}

} // namespace

TLoadResult HeifProbe(const QByteArray& bytes, THeaderInfo& info) {
    TContext context;
    THandle handle;
    const TLoadResult opened = OpenPicture(bytes, context, handle, info.Size, false);
    info.StoredSize = info.Size;
    return opened;
}

TLoadResult HeifLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                     TEmbeddedData* embedded) {
    TContext context;
    THandle primary;
    QSize size;
    if (const TLoadResult opened = OpenPicture(bytes, context, primary, size);
        opened != TLoadResult::Loaded)
        return opened;
    // A thumbnail that covers the target is decoded instead of the whole picture.
    THandle thumbnail = CoveringThumbnail(primary.get(), size, request.Target);
    heif_image_handle* handle = thumbnail ? thumbnail.get() : primary.get();
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle);

    const std::unique_ptr<heif_decoding_options, TOptionsFree> options(
        heif_decoding_options_alloc());
    if (!options)
        return TLoadResult::Failed;
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = 1; // a damaged stream fails instead of giving a partial picture
    // Four bytes a pixel whether or not there is alpha: the picture is then made in libheif's own
    // memory, its channels put in the engine's order in place, instead of in a copy beside it.
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
            .code != heif_error_Ok)
        return TLoadResult::Failed;
    std::shared_ptr<heif_image> owned(decoded, heif_image_release);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(decoded, heif_channel_interleaved);
    const int h = heif_image_get_height(decoded, heif_channel_interleaved);
    // A coded picture of another size than the header's contradicts the file's own description
    // (the probe and the pixel limit went by the header): the file is broken.
    if (!plane || w != width || h != height || stride < w * 4 ||
        heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) != 8)
        return TLoadResult::Failed;

    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle);
    for (int y = 0; y < h; ++y) {
        auto* p = reinterpret_cast<QRgb*>(plane + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            const auto* c = reinterpret_cast<const uint8_t*>(p + x);
            const QRgb rgba = qRgba(c[0], c[1], c[2], alpha ? c[3] : 255);
            p[x] = premultiplied ? qUnpremultiply(rgba) : rgba;
        }
    }
    QImage converted =
        PixelImageOver(TZeroedMemory::Over(plane, std::size_t(stride) * std::size_t(h), owned),
                       QSize(w, h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, stride);
    if (converted.isNull())
        return TLoadResult::Failed;
    if (embedded) {
        embedded->IccProfile = IccProfileOf(primary.get());
        embedded->Exif = ExifOf(primary.get());
    }
    image = std::move(converted);
    return TLoadResult::Loaded;
}
