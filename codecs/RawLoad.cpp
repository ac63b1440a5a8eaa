// The camera RAW loader, through LibRaw. A file is taken as a camera RAW by its content: the
// signatures of the RAW kinds that are no TIFF (ORF, RW2, RAF, MRW, X3F, CRW, CR3), and among TIFF
// files only those that say they hold a sensor's data: a DNGVersion tag in the first directory,
// the CR2 mark, or a directory (the first or one of its SubIFDs) of colour-filter-array or linear
// raw data. Every other TIFF stays with the TIFF readers, JPEGs with the JPEG reader; files that
// LibRaw would recognise by their length alone (raw dumps without a header) are not taken.
//
// Development: the camera's white balance, its colour matrix into sRGB with the sRGB tone curve,
// 8 bits, LibRaw's AHD interpolation, the file's orientation applied; no automatic brightening, so
// that a picture keeps the exposure the camera recorded and the frames of a series stay alike.
// With a target no larger than half the picture, the half-size development is used: each 2 x 2
// block of the sensor gives one pixel, without interpolation. With the preview asked for, the
// camera's own JPEG stands in for the development when it is large enough and not far larger
// (RawPreviewServes).
#include "Limits.h"
#include "Loaders.h"
#include "NativeNames.h"
#include "PixelMemory.h"
#include "ReducedDecode.h"
#include "TiffGlue.h"

#include <QFile>

#include <libraw/libraw.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- Which files are camera RAWs ----

enum class TRawKind {
    None,  // not a camera RAW: other readers decide
    Maybe, // a TIFF with a camera's compression: a RAW only if LibRaw reads it
    Sure,  // a camera RAW by its own signature or tags: a file LibRaw cannot read is broken
};

bool At(const QByteArray& bytes, qsizetype offset, const char* text, qsizetype length) {
    return bytes.size() >= offset + length &&
           std::memcmp(bytes.constData() + offset, text, std::size_t(length)) == 0;
}

bool IsTiffMagic(const QByteArray& bytes) {
    return At(bytes, 0, "II*\0", 4) || At(bytes, 0, "MM\0*", 4);
}

// The RAW kinds that are no TIFF, by their first bytes.
bool HasRawSignature(const QByteArray& bytes) {
    return At(bytes, 0, "IIRO", 4) || At(bytes, 0, "IIRS", 4) || At(bytes, 0, "MMOR", 4) || // ORF
           At(bytes, 0, "IIU\0", 4) ||                           // RW2, RWL
           At(bytes, 0, "FUJIFILM", 8) ||                        // RAF
           At(bytes, 0, "\0MRM", 4) ||                           // MRW
           At(bytes, 0, "FOVb", 4) ||                            // X3F
           At(bytes, 6, "HEAPCCDR", 8) ||                        // CRW
           (At(bytes, 4, "ftyp", 4) && At(bytes, 8, "crx ", 4)); // CR3
}

struct TMemory {
    const QByteArray* Bytes;
    std::int64_t Position;
};

tmsize_t ReadMem(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<TMemory*>(h);
    const std::int64_t n =
        std::max<std::int64_t>(0, std::min<std::int64_t>(size, m->Bytes->size() - m->Position));
    if (n > 0)
        std::memcpy(data, m->Bytes->constData() + m->Position, std::size_t(n));
    m->Position += n;
    return tmsize_t(n);
}
tmsize_t WriteMem(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t SeekMem(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TMemory*>(h);
    const std::int64_t base = whence == SEEK_CUR   ? m->Position
                              : whence == SEEK_END ? m->Bytes->size()
                                                   : 0;
    const std::int64_t at = base + std::int64_t(offset);
    if (at < 0)
        return toff_t(-1);
    m->Position = at;
    return toff_t(at);
}
int CloseMem(thandle_t) {
    return 0;
}
toff_t SizeMem(thandle_t h) {
    return toff_t(static_cast<TMemory*>(h)->Bytes->size());
}
int MapMem(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapMem(thandle_t, void*, toff_t) {}

bool RawPhotometric(TIFF* t) {
    std::uint16_t photometric = 0;
    return TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) == 1 &&
           (photometric == 32803 || photometric == 34892); // colour filter array, linear raw
}

// What the directories of an opened TIFF say about it.
TRawKind TiffDirectoriesKind(TIFF* t) {
    std::uint8_t* dngVersion = nullptr;
    if (TIFFGetField(t, TIFFTAG_DNGVERSION, &dngVersion) == 1 && dngVersion)
        return TRawKind::Sure;
    if (RawPhotometric(t))
        return TRawKind::Sure;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    const bool cameraCompression = !TIFFIsCODECConfigured(compression);
    // The sensor's data in a SubIFD, behind a preview in the first directory (NEF, ARW, ERF...).
    std::uint16_t count = 0;
    toff_t* offsets = nullptr;
    if (TIFFGetField(t, TIFFTAG_SUBIFD, &count, &offsets) == 1 && offsets) {
        // Copied: the list belongs to the directory, which the moves below replace.
        const int n = std::min<int>(count, 8);
        toff_t subs[8];
        std::copy(offsets, offsets + n, subs);
        for (int i = 0; i < n; ++i)
            if (TIFFSetSubDirectory(t, subs[i]) && RawPhotometric(t))
                return TRawKind::Sure;
    }
    return cameraCompression ? TRawKind::Maybe : TRawKind::None;
}

using TQuietOptions = std::unique_ptr<TIFFOpenOptions, tiffglue::TOptions>;

TQuietOptions QuietOptions() {
    TQuietOptions options(TIFFOpenOptionsAlloc());
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffglue::Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffglue::Quiet, nullptr);
    }
    return options;
}

// What the directories of a TIFF in memory say about it.
TRawKind TiffRawKind(const QByteArray& bytes) {
    if (At(bytes, 8, "CR\x02", 3))
        return TRawKind::Sure; // CR2
    const TQuietOptions options = QuietOptions();
    if (!options)
        return TRawKind::None;
    TMemory memory{&bytes, 0};
    // The first directory is read by the open itself; "m": no mapping, reads through ReadMem.
    std::unique_ptr<TIFF, tiffglue::TTiff> tif(
        TIFFClientOpenExt("memory", "rm", &memory, ReadMem, WriteMem, SeekMem, CloseMem, SizeMem,
                          MapMem, UnmapMem, options.get()));
    return tif ? TiffDirectoriesKind(tif.get()) : TRawKind::None;
}

// The strips or tiles of a directory of sensor data (a full-size colour-filter-array or linear
// raw one) that do not lie wholly within the file: "tile 9 of 16 lies past the end of the file",
// or empty when all do.
QString StrileBeyondEnd(TIFF* t, std::int64_t fileSize) {
    std::uint32_t subfile = 0;
    TIFFGetField(t, TIFFTAG_SUBFILETYPE, &subfile);
    if (!RawPhotometric(t) || (subfile & FILETYPE_REDUCEDIMAGE))
        return {};
    const bool tiled = TIFFIsTiled(t);
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    for (std::uint32_t i = 0; i < count; ++i) {
        int error = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &error);
        const std::uint64_t length = error ? 0 : TIFFGetStrileByteCountWithErr(t, i, &error);
        if (error || offset > std::uint64_t(fileSize) || length > std::uint64_t(fileSize) - offset)
            return QStringLiteral("%1 %2 of %3 lies past the end of the file")
                .arg(tiled ? QStringLiteral("tile") : QStringLiteral("strip"))
                .arg(i + 1)
                .arg(count);
    }
    return {};
}

// The sensor's data of a TIFF-structured RAW (DNG, NEF...) that lies past the end of the file, as
// StrileBeyondEnd says it: LibRaw stops at a missing tile of compressed data without an error and
// leaves the rest of the picture black. Empty for a complete file and for other RAWs.
QString SensorDataBeyondEnd(const QByteArray& bytes) {
    if (!IsTiffMagic(bytes))
        return {};
    const TQuietOptions options = QuietOptions();
    if (!options)
        return {};
    TMemory memory{&bytes, 0};
    std::unique_ptr<TIFF, tiffglue::TTiff> tif(
        TIFFClientOpenExt("memory", "rm", &memory, ReadMem, WriteMem, SeekMem, CloseMem, SizeMem,
                          MapMem, UnmapMem, options.get()));
    if (!tif)
        return {};
    TIFF* t = tif.get();
    if (QString beyond = StrileBeyondEnd(t, bytes.size()); !beyond.isEmpty())
        return beyond;
    std::uint16_t count = 0;
    toff_t* offsets = nullptr;
    if (TIFFGetField(t, TIFFTAG_SUBIFD, &count, &offsets) != 1 || !offsets)
        return {};
    // Copied: the list belongs to the directory, which the moves below replace.
    const std::vector<toff_t> subs(offsets, offsets + std::min<int>(count, 8));
    for (const toff_t sub : subs)
        if (TIFFSetSubDirectory(t, sub))
            if (QString beyond = StrileBeyondEnd(t, bytes.size()); !beyond.isEmpty())
                return beyond;
    return {};
}

TRawKind RawKindOf(const QByteArray& bytes) {
    if (HasRawSignature(bytes))
        return TRawKind::Sure;
    if (IsTiffMagic(bytes))
        return TiffRawKind(bytes);
    return TRawKind::None;
}

// ---- LibRaw ----

// The instance with the development's settings; a large object (its tables take some hundreds of
// kilobytes), so it lives on the heap.
std::unique_ptr<LibRaw> NewLibRaw() {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    // LibRaw's own reports go to the standard error stream; a failure shows as a failed call.
    raw->set_dataerror_handler([](void*, const char*, const int) {}, nullptr);
    libraw_output_params_t& p = raw->imgdata.params;
    p.use_camera_wb = 1;
    p.output_color = 1; // sRGB
    p.output_bps = 8;
    p.no_auto_bright = 1;
    p.gamm[0] = 1 / 2.4; // the sRGB tone curve
    p.gamm[1] = 12.92;
    // LibRaw's own bound on the raw data's memory, from the pixel limit in force: four 16-bit
    // channels a pixel, as the developed picture takes.
    p.max_raw_memory_mb = unsigned(std::clamp<std::int64_t>((PixelLimit() * 8) >> 20, 1, 1 << 16));
    return raw;
}

QString LibRawReason(int code) {
    return QString::fromLatin1(libraw_strerror(code));
}

// The orientation LibRaw's flip stands for, as Qt names the EXIF orientations.
TOrientation OrientationOfFlip(int flip) {
    switch (flip) {
    case 1:
        return QImageIOHandler::TransformationMirror;
    case 2:
        return QImageIOHandler::TransformationFlip;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 5:
        return QImageIOHandler::TransformationRotate270;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// The most a sensor's data is taken to be compressed, against its size unpacked (width x height x
// samples x bits per sample): far beyond what lossless coders reach on a picture of one flat
// colour (deflate stops near 1032:1, lossless JPEG at 16:1).
constexpr std::int64_t MaxCompressionRatio = 4096;

// The sensor's data the header declares when it cannot be in a file of `fileSize` bytes even at
// MaxCompressionRatio ("it declares 16384 x 16384 pixels, more than its 288 bytes can hold"); empty
// when it can.
QString DeclaredBeyondFile(LibRaw& raw, std::int64_t fileSize) {
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    const auto& unpacker = raw.get_internal_data_pointer()->unpacker_data;
    const std::int64_t bits = std::clamp<std::int64_t>(unpacker.tiff_bps, 8, 32);
    const std::int64_t samples = std::clamp<std::int64_t>(unpacker.tiff_samples, 1, 4);
    const std::int64_t unpacked = std::int64_t(s.raw_width) * s.raw_height * samples * bits / 8;
    if (unpacked <= fileSize * MaxCompressionRatio)
        return {};
    return QStringLiteral("it declares %1 x %2 pixels, more than its %3 bytes can hold")
        .arg(s.raw_width)
        .arg(s.raw_height)
        .arg(fileSize);
}

// The bytes from the data's start that LibRaw's Panasonic decoder reads. Each row is coded in
// blocks of 16 bytes (14 pixels, or 10 of 12 bits or 9 of 14 bits in the fifth encoding), read in
// pages of 16 KB whose last `load_flags` bytes come first: a last page that is not whole is still
// read from its end part, so it must reach that far.
std::int64_t PanasonicDataBytes(LibRaw& raw) {
    constexpr std::int64_t Page = 0x4000;
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    const auto& unpacker = raw.get_internal_data_pointer()->unpacker_data;
    const std::int64_t perBlock =
        unpacker.pana_encoding == 5 ? (unpacker.pana_bpp == 12 ? 10 : 9) : 14;
    const std::int64_t coded =
        std::int64_t(s.raw_height) * ((s.raw_width + perBlock - 1) / perBlock) * 16;
    const std::int64_t rotated = std::clamp<std::int64_t>(unpacker.load_flags, 0, Page);
    const std::int64_t rest = coded % Page;
    const std::int64_t last = rest == 0 ? 0 : rest <= rotated ? Page - rotated + rest : Page;
    return coded / Page * Page + last;
}

// An opened file: its kind and the sizes its header gives.
struct TOpened {
    std::unique_ptr<LibRaw> Raw;
    QSize Shown;        // the developed picture, as shown
    QString Refusal;    // why the file is refused, when it is
    bool Known = false; // a camera RAW (Refusal empty: one LibRaw reads)
    // Above the pixel limit: the size that is (the sensor's data or the developed picture).
    QSize TooLarge;
};

// Opens the bytes with LibRaw, which reads the header and the camera's metadata, nothing of the
// sensor's data. Sizes above the pixel limit and data that cannot cover the picture are refused
// here, before anything is allocated for the pixels.
TOpened OpenRaw(const QByteArray& bytes) {
    TOpened opened;
    const TRawKind kind = RawKindOf(bytes);
    if (kind == TRawKind::None)
        return opened;
    opened.Raw = NewLibRaw();
    LibRaw& raw = *opened.Raw;
    const int code =
        raw.open_buffer(const_cast<char*>(bytes.constData()), std::size_t(bytes.size()));
    if (code != LIBRAW_SUCCESS) {
        if (kind == TRawKind::Sure) {
            opened.Known = true;
            opened.Refusal = QStringLiteral("damaged camera RAW: %1").arg(LibRawReason(code));
        }
        return opened;
    }
    opened.Known = true;
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    if (!WithinPixelLimit(s.raw_width, s.raw_height)) {
        opened.TooLarge = QSize(s.raw_width, s.raw_height);
        return opened;
    }
    if (!WithinPixelLimit(s.width, s.height)) {
        opened.TooLarge = QSize(s.width, s.height);
        return opened;
    }
    libraw_decoder_info_t decoder{};
    const bool decoderKnown = raw.get_decoder_info(&decoder) == LIBRAW_SUCCESS;
    const auto* internal = raw.get_internal_data_pointer();
    // A sensor's data declared far larger than the whole file could hold, even compressed: LibRaw
    // would allocate and decode all of it from nothing, for minutes and gigabytes.
    if (const QString beyond = DeclaredBeyondFile(raw, bytes.size()); !beyond.isEmpty()) {
        opened.Refusal = QStringLiteral("damaged camera RAW: %1").arg(beyond);
        return opened;
    }
    // Uncompressed data must be all there: LibRaw would read what there is and leave the rest of
    // the picture black. (Compressed data that stops short fails while it is decoded.)
    const std::int64_t offset = internal->unpacker_data.data_offset;
    if (offset <= 0 || offset >= bytes.size()) {
        opened.Refusal = QStringLiteral("damaged camera RAW: its data lies outside the file");
        return opened;
    }
    const bool flat = (decoderKnown && (decoder.decoder_flags & LIBRAW_DECODER_FLATDATA)) ||
                      (raw.imgdata.idata.dng_version && internal->unpacker_data.tiff_compress == 1);
    if (flat) {
        const std::int64_t bits = std::max<unsigned>(internal->unpacker_data.tiff_bps, 1);
        const std::int64_t samples = std::max<unsigned>(internal->unpacker_data.tiff_samples, 1);
        const std::int64_t needed =
            (std::int64_t(s.raw_width) * samples * bits + 7) / 8 * s.raw_height;
        if (offset + needed > bytes.size()) {
            opened.Refusal = QStringLiteral("damaged camera RAW: its data is cut short (%1 of %2 "
                                            "bytes)")
                                 .arg(bytes.size() - offset)
                                 .arg(needed);
            return opened;
        }
    }
    // Panasonic's data: LibRaw reads it in whole pages, and what a page lacks it takes from memory
    // it never filled, so that the picture would change from one run to the next.
    if (decoderKnown && std::strcmp(decoder.decoder_name, "panasonic_load_raw()") == 0) {
        const std::int64_t needed = PanasonicDataBytes(raw);
        if (offset + needed > bytes.size()) {
            opened.Refusal = QStringLiteral("damaged camera RAW: its data is cut short (%1 of %2 "
                                            "bytes)")
                                 .arg(bytes.size() - offset)
                                 .arg(needed);
            return opened;
        }
    }
    if (const QString beyond = SensorDataBeyondEnd(bytes); !beyond.isEmpty()) {
        opened.Refusal =
            QStringLiteral("damaged camera RAW: its data is cut short (%1)").arg(beyond);
        return opened;
    }
    // The size of the developed picture: pixels that are not square are stretched, and the file's
    // orientation turns it. The calculation is LibRaw's own, on a second instance, since it
    // leaves the first unfit for developing.
    auto sizes = NewLibRaw();
    if (sizes->open_buffer(const_cast<char*>(bytes.constData()), std::size_t(bytes.size())) !=
            LIBRAW_SUCCESS ||
        sizes->adjust_sizes_info_only() != LIBRAW_SUCCESS) {
        opened.Refusal = QStringLiteral("damaged camera RAW");
        return opened;
    }
    opened.Shown = QSize(sizes->imgdata.sizes.iwidth, sizes->imgdata.sizes.iheight);
    if (!WithinPixelLimit(opened.Shown.width(), opened.Shown.height()))
        opened.TooLarge = opened.Shown;
    return opened;
}

bool SwapsAxesOfFlip(int flip) {
    return flip & 4;
}

// The camera's JPEG preview at the request's target, oriented as the file says; null when the
// file has none or it cannot be decoded.
QImage PreviewPicture(LibRaw& raw, const TLoadRequest& request, QSize developed,
                      TEmbeddedData* embedded) {
    const libraw_thumbnail_t& t = raw.imgdata.thumbnail;
    const int flip = raw.imgdata.sizes.flip;
    QSize preview(t.twidth, t.theight);
    if (SwapsAxesOfFlip(flip))
        preview.transpose();
    // The format is known only once the preview is read; the size is known before.
    if (!RawPreviewServes(preview, developed, request.Target))
        return {};
    if (raw.unpack_thumb() != LIBRAW_SUCCESS || t.tformat != LIBRAW_THUMBNAIL_JPEG ||
        t.tlength < 4 || !t.thumb)
        return {};
    const QByteArray jpeg = QByteArray::fromRawData(t.thumb, qsizetype(t.tlength));
    // The JPEG's own header may give another size than the file's directory said: one larger by
    // more than 2 % a side is not decoded, since the batch planned its memory for the size the
    // directory gives.
    TJpegHeader header;
    if (!ReadJpegHeader(jpeg, header) || header.Width * 50 > std::int64_t(t.twidth) * 51 ||
        header.Height * 50 > std::int64_t(t.theight) * 51)
        return {};
    TPictureTags tags;
    TLoadRequest jpegRequest;
    jpegRequest.Orientation = OrientationOfFlip(flip);
    // A JPEG decoded at reduced size for a shrink has the headroom the engine gives every JPEG.
    if (request.Target.isValid()) {
        const QSize atLeast = DecodeTargetForShrink(request.Target);
        jpegRequest.Target = SwapsAxesOfFlip(flip) ? atLeast.transposed() : atLeast;
    }
    jpegRequest.Tags = &tags;
    QImage image;
    if (JpegLoad(jpeg, jpegRequest, image) != TLoadResult::Loaded)
        return {};
    // A smaller JPEG than the directory said: the decoded picture (reduced for the target) must
    // still cover what is needed.
    const QSize needed = request.Target.isValid() ? request.Target.boundedTo(developed) : QSize();
    if (needed.isValid() ? image.width() < needed.width() || image.height() < needed.height()
                         : !RawPreviewServes(image.size(), developed, QSize()))
        return {};
    if (embedded)
        embedded->IccProfile = tags.IccProfile; // the camera's EXIF comes from the RAW itself
    return image;
}

// The developed picture, at half size when asked; throws std::bad_alloc when memory runs out.
QImage Develop(LibRaw& raw, bool half) {
    raw.imgdata.params.half_size = half ? 1 : 0;
    int code = raw.unpack();
    if (code == LIBRAW_UNSUFFICIENT_MEMORY)
        throw std::bad_alloc();
    if (code != LIBRAW_SUCCESS || raw.error_count() > 0)
        return {};
    code = raw.dcraw_process();
    if (code == LIBRAW_UNSUFFICIENT_MEMORY)
        throw std::bad_alloc();
    if (code != LIBRAW_SUCCESS || raw.error_count() > 0)
        return {};
    int width = 0, height = 0, colors = 0, bps = 0;
    raw.get_mem_image_format(&width, &height, &colors, &bps);
    if (bps != 8 || (colors != 3 && colors != 1) || !WithinPixelLimit(width, height))
        return {};
    QImage image = NewPixelImage(QSize(width, height), QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    // LibRaw writes packed rows of 1 or 3 bytes a pixel at the start of the picture's memory;
    // each pixel is then spread to its 32-bit place, from the last one back, so that no pixel is
    // overwritten before it is read.
    const int packedStride = width * colors;
    std::uint8_t* bits = image.bits();
    if (raw.copy_mem_image(bits, packedStride, 0) != LIBRAW_SUCCESS)
        return {};
    const std::int64_t stride = image.bytesPerLine();
    for (std::int64_t y = height - 1; y >= 0; --y) {
        const std::uint8_t* from = bits + y * packedStride;
        auto* to = reinterpret_cast<QRgb*>(bits + y * stride);
        for (std::int64_t x = width - 1; x >= 0; --x) {
            const std::uint8_t* c = from + x * colors;
            to[x] = colors == 3 ? qRgb(c[0], c[1], c[2]) : qRgb(c[0], c[0], c[0]);
        }
    }
    return image;
}

} // namespace

bool RawPreviewServes(QSize preview, QSize developed, QSize target) {
    if (preview.isEmpty() || developed.isEmpty())
        return false;
    // The same picture: proportions within 2 %, so that a preview cut to another shape (a 16:9
    // JPEG of a 3:2 sensor) never stands in for it.
    const std::int64_t pw = preview.width(), ph = preview.height();
    const std::int64_t dw = developed.width(), dh = developed.height();
    if (std::abs(pw * dh - ph * dw) * 50 > pw * dh)
        return false;
    // Not one much larger than the picture itself (more than twice a side): it would cost far
    // more to decode than the development, for nothing a camera writes.
    if (pw > 2 * dw || ph > 2 * dh)
        return false;
    // Large enough: no smaller than the target (or than the full picture when that is smaller);
    // for the full picture itself a preview up to 2 % smaller in each side will do, as cameras
    // crop the sensor's border a little differently than LibRaw does.
    const QSize needed =
        target.isValid() && !target.isEmpty() ? target.boundedTo(developed) : developed;
    const auto enough = [](std::int64_t have, std::int64_t need, std::int64_t full) {
        return need == full ? have * 50 >= need * 49 : have >= need;
    };
    return enough(pw, needed.width(), dw) && enough(ph, needed.height(), dh);
}

bool RawHalfSizeServes(QSize developed, QSize target) {
    if (!target.isValid() || target.isEmpty() || developed.isEmpty())
        return false;
    return std::int64_t(target.width()) * 2 <= developed.width() &&
           std::int64_t(target.height()) * 2 <= developed.height();
}

bool ReadRawFileHeader(const QString& path, TRawFileHeader& header) {
    // By the name's own bytes, so that a name Qt cannot spell is opened too.
    const QByteArray name = NativeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray head = file.read(16);
    const std::int64_t fileSize = file.size();
    file.close();
    TRawKind kind = TRawKind::None;
    if (HasRawSignature(head)) {
        kind = TRawKind::Sure;
    } else if (IsTiffMagic(head)) {
        if (head.size() >= 11 && At(head, 8, "CR\x02", 3)) {
            kind = TRawKind::Sure;
        } else if (const TQuietOptions options = QuietOptions()) {
            std::unique_ptr<TIFF, tiffglue::TTiff> tif(
                TIFFOpenExt(name.constData(), "rm", options.get()));
            if (tif)
                kind = TiffDirectoriesKind(tif.get());
        }
    }
    if (kind == TRawKind::None)
        return false;
    // LibRaw reads the header from the file as it needs it, not the whole file.
    auto raw = NewLibRaw();
    // A file the loader refuses for what it declares costs nothing to plan for.
    if (raw->open_file(name.constData()) != LIBRAW_SUCCESS ||
        !DeclaredBeyondFile(*raw, fileSize).isEmpty())
        return false;
    header.Raw = QSize(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height);
    QSize preview(raw->imgdata.thumbnail.twidth, raw->imgdata.thumbnail.theight);
    if (SwapsAxesOfFlip(raw->imgdata.sizes.flip))
        preview.transpose();
    header.Preview = preview;
    if (raw->adjust_sizes_info_only() != LIBRAW_SUCCESS)
        return false;
    header.Shown = QSize(raw->imgdata.sizes.iwidth, raw->imgdata.sizes.iheight);
    return true;
}

TLoadResult RawProbe(const QByteArray& bytes, THeaderInfo& info) {
    TOpened opened = OpenRaw(bytes);
    if (!opened.Known)
        return TLoadResult::NotMine;
    if (!opened.Refusal.isEmpty()) {
        info.Refusal = opened.Refusal;
        return TLoadResult::Failed;
    }
    if (opened.TooLarge.isValid()) {
        // Given as it is: ProbeEncoded refuses it, naming the limit.
        info.Size = info.StoredSize = opened.TooLarge;
        return TLoadResult::Loaded;
    }
    info.Size = opened.Shown;
    info.StoredSize =
        SwapsAxesOfFlip(opened.Raw->imgdata.sizes.flip) ? opened.Shown.transposed() : opened.Shown;
    return TLoadResult::Loaded;
}

TLoadResult RawLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData* embedded) {
    TOpened opened = OpenRaw(bytes);
    if (!opened.Known)
        return TLoadResult::NotMine;
    if (!opened.Refusal.isEmpty() || opened.TooLarge.isValid())
        return TLoadResult::Failed;
    LibRaw& raw = *opened.Raw;
    TEmbeddedData found;
    QImage picture;
    if (request.RawPreview)
        picture = PreviewPicture(raw, request, opened.Shown, &found);
    if (picture.isNull()) {
        found = {};
        picture = Develop(raw, RawHalfSizeServes(opened.Shown, request.Target));
        if (picture.isNull())
            return TLoadResult::Failed;
    }
    if (embedded)
        *embedded = std::move(found);
    image = std::move(picture);
    return TLoadResult::Loaded;
}
