// The fuzz targets. Each reads the header as the engine does (ProbeEncoded), keeps only files of
// its own format and of at most FuzzMaxPixels, and decodes them as DecodeEncoded would, checking
// what a caller relies on: a loader that declines leaves the picture alone, and a decoded picture
// is 32-bit, within the pixel limit and as large as its header said (or the reduction asked for).
#include "FuzzTargets.h"

#include "Limits.h"
#include "Load.h"
#include "Loaders.h"
#include "Metadata.h"
#include "QtLoad.h"
#include "ReducedDecode.h"
#include "SaveTargets.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fuzz target fault: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void Expect(bool ok, const char* what) {
    if (!ok)
        Fault(what);
}

// A size check, with both sizes in the message.
void ExpectSize(bool ok, const char* what, QSize decoded, QSize header) {
    if (ok)
        return;
    std::fprintf(stderr, "decoded %d x %d, header %d x %d\n", decoded.width(), decoded.height(),
                 header.width(), header.height());
    Fault(what);
}

// The bytes of one run, shared with the input (which outlives the run), not copied.
QByteArray Shared(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The canvas a GIF is decoded onto: its logical screen, where a side of the screen is 0 the
// header's side instead; invalid for other files. Qt's reader reports the first frame's size in
// the header and decodes onto this canvas, which may be far larger: a gap of the probe, kept out
// of the fuzzing runs by judging both sizes.
QSize GifCanvas(const QByteArray& bytes, QSize header) {
    if (bytes.size() < 10 || !bytes.startsWith("GIF") || !header.isValid())
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int width = p[6] | (p[7] << 8);
    const int height = p[8] | (p[9] << 8);
    return QSize(width > 0 ? width : header.width(), height > 0 ? height : header.height());
}

bool WithinFuzzLimit(QSize s) {
    return !s.isValid() || std::int64_t(s.width()) * s.height() <= FuzzMaxPixels;
}

// The header of a file of `format` (any format when empty) that is small enough to decode here.
bool Probed(const QByteArray& bytes, const char* format, TDecodeProbe& probe) {
    if (!ProbeEncoded(bytes, probe))
        return false;
    if (format[0] != '\0' && probe.Format != format)
        return false;
    return WithinFuzzLimit(probe.StoredSize) && WithinFuzzLimit(GifCanvas(bytes, probe.StoredSize));
}

// A target size to decode for, from the file's length: every other file is read at full size, the
// others for a picture about a third of each side, so that the reduced decodes are fuzzed too.
QSize AtLeastFor(const QByteArray& bytes, QSize shown) {
    if (bytes.size() % 2 == 0 || !shown.isValid())
        return {};
    return QSize(shown.width() / 3 + 1, shown.height() / 3 + 1);
}

// What DecodeEncoded promises of a picture: null, or 32-bit, within the limit, of the size shown
// (for a GIF, whose canvas is given as `screen`, also that size) or, for a reduced decode, no
// larger and no smaller than asked for where the picture allows.
void CheckDecoded(const QImage& image, const TDecodeProbe& probe, QSize atLeast,
                  QSize screen = QSize()) {
    if (image.isNull())
        return;
    Expect(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32,
           "decoded picture is not 32-bit");
    Expect(WithinPixelLimit(image.width(), image.height()), "decoded picture above the limit");
    if (!probe.Size.isValid())
        return;
    if (!atLeast.isValid() || screen.isValid()) {
        // GIFs decode at full size; Qt's reader gives either the header's size or the screen.
        ExpectSize(image.size() == probe.Size || (screen.isValid() && image.size() == screen),
                   "decoded size differs from the header's", image.size(), probe.Size);
        return;
    }
    ExpectSize(image.width() <= probe.Size.width() && image.height() <= probe.Size.height(),
               "reduced decode larger than the picture", image.size(), probe.Size);
    ExpectSize(image.width() >= std::min(atLeast.width(), probe.Size.width()) &&
                   image.height() >= std::min(atLeast.height(), probe.Size.height()),
               "reduced decode smaller than asked for", image.size(), atLeast);
}

// The size asked of a loader or of Qt's reader for `atLeast` (as shown), as stored: none when the
// full size is wanted or the reader knows no size.
QSize StoredTarget(QSize atLeast, QSize stored, TOrientation orientation) {
    if (!atLeast.isValid() || !stored.isValid())
        return {};
    return SwapsAxes(orientation) ? atLeast.transposed() : atLeast;
}

// The engine's loader of `format`, then, for what it declines, the general reader: the dispatch of
// DecodeEncoded with the loader's own promises checked on the way.
void RunLoader(const std::uint8_t* data, std::size_t size, const char* format, TLoader load) {
    const QByteArray bytes = Shared(data, size);
    TDecodeProbe probe;
    if (!Probed(bytes, format, probe))
        return;
    const QSize atLeast = AtLeastFor(bytes, probe.Size);

    TQtReader r(bytes);
    if (!r.Reader.canRead())
        return;
    const QSize stored = r.Reader.size();
    TLoadRequest request;
    request.Orientation = r.Reader.transformation();
    request.Target = StoredTarget(atLeast, stored, request.Orientation);
    QImage image;
    switch (load(bytes, request, image)) {
    case TLoadResult::Loaded:
        Expect(!image.isNull(), "loader said Loaded and gave no picture");
        CheckDecoded(image, probe, atLeast);
        return;
    case TLoadResult::Failed:
        Expect(image.isNull(), "loader failed and still gave a picture");
        return;
    case TLoadResult::NotMine:
        Expect(image.isNull(), "loader declined and still gave a picture");
        break;
    }
    CheckDecoded(QtLoad(r, bytes, r.Reader.format(), stored, request.Target), probe, atLeast);
}

// A format without a loader of the engine: the whole of DecodeEncoded.
void RunDecode(const std::uint8_t* data, std::size_t size, const char* format) {
    const QByteArray bytes = Shared(data, size);
    TDecodeProbe probe;
    if (!Probed(bytes, format, probe))
        return;
    const QSize atLeast = AtLeastFor(bytes, probe.Size);
    CheckDecoded(DecodeEncoded(bytes, atLeast), probe, atLeast, GifCanvas(bytes, probe.Size));
}

void FuzzJpeg(const std::uint8_t* data, std::size_t size) {
    RunLoader(data, size, "jpeg", JpegLoad);
}
void FuzzPng(const std::uint8_t* data, std::size_t size) {
    RunLoader(data, size, "png", PngLoad);
}
void FuzzTiff(const std::uint8_t* data, std::size_t size) {
    RunLoader(data, size, "tiff", TiffLoad);
}
void FuzzGif(const std::uint8_t* data, std::size_t size) {
    RunDecode(data, size, "gif");
}
void FuzzBmp(const std::uint8_t* data, std::size_t size) {
    RunDecode(data, size, "bmp");
}

// The general reader alone, for every format Qt reads, also the JPEG, PNG and TIFF layouts the
// loaders decline in real use.
void FuzzQt(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = Shared(data, size);
    TDecodeProbe probe;
    if (!Probed(bytes, "", probe))
        return;
    const QSize atLeast = AtLeastFor(bytes, probe.Size);
    TQtReader r(bytes);
    if (!r.Reader.canRead())
        return;
    const QSize stored = r.Reader.size();
    const QSize target = StoredTarget(atLeast, stored, r.Reader.transformation());
    CheckDecoded(QtLoad(r, bytes, r.Reader.format(), stored, target), probe, atLeast,
                 GifCanvas(bytes, probe.Size));
}

// A loader of a format recognised by its own signature, straight after its probe: what its probe
// accepts it loads at the probe's size or fails cleanly, and its embedded data is left alone unless
// it loads.
void RunEmbedded(const std::uint8_t* data, std::size_t size,
                 TLoadResult (*probeOf)(const QByteArray&, THeaderInfo&), TEmbeddedLoader load) {
    const QByteArray bytes = Shared(data, size);
    THeaderInfo info;
    const TLoadResult probed = probeOf(bytes, info);
    if (probed != TLoadResult::Loaded)
        return;
    Expect(info.StoredSize.isValid() && info.Size.isValid(), "probe accepted without a size");
    ExpectSize(info.Size == info.StoredSize || info.Size == info.StoredSize.transposed(),
               "shown size is no turn of the stored one", info.Size, info.StoredSize);
    if (!WithinFuzzLimit(info.StoredSize))
        return;
    QImage image;
    TEmbeddedData embedded;
    switch (load(bytes, TLoadRequest(), image, &embedded)) {
    case TLoadResult::Loaded: {
        Expect(!image.isNull(), "loader said Loaded and gave no picture");
        TDecodeProbe probe;
        probe.StoredSize = info.StoredSize;
        probe.Size = info.Size;
        CheckDecoded(image, probe, QSize());
        return;
    }
    case TLoadResult::Failed:
    case TLoadResult::NotMine:
        Expect(image.isNull(), "loader refused and still gave a picture");
        Expect(embedded.IccProfile.isEmpty() && embedded.Exif.isEmpty(),
               "loader refused and still gave a profile or EXIF");
        return;
    }
}

void FuzzHeif(const std::uint8_t* data, std::size_t size) {
    RunEmbedded(data, size, HeifProbe, HeifLoad);
}
void FuzzJxl(const std::uint8_t* data, std::size_t size) {
    RunEmbedded(data, size, JxlProbe, JxlLoad);
}
void FuzzWebp(const std::uint8_t* data, std::size_t size) {
    RunEmbedded(data, size, WebpProbe, WebpLoad);
}
void FuzzSvg(const std::uint8_t* data, std::size_t size) {
    RunEmbedded(data, size, SvgProbe, SvgLoad);
}
void FuzzTga(const std::uint8_t* data, std::size_t size) {
    RunEmbedded(data, size, TgaProbe, TgaLoad);
}

// Camera RAW through LibRaw after its probe: at full size, at half size (a target of a third of
// each side) or with the camera's preview asked for, as the length of the file says. A picture at
// full size has the probe's size; a half-size one covers its target; any is within the limit.
void FuzzRaw(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = Shared(data, size);
    THeaderInfo info;
    if (RawProbe(bytes, info) != TLoadResult::Loaded)
        return;
    Expect(info.Size.isValid() &&
               (info.Size == info.StoredSize || info.Size == info.StoredSize.transposed()),
           "RAW probe gave no size or one that is no turn of the stored one");
    if (!WithinFuzzLimit(info.StoredSize))
        return;
    TLoadRequest request;
    const int mode = int(size % 3);
    if (mode == 1)
        request.Target = QSize(info.Size.width() / 3 + 1, info.Size.height() / 3 + 1);
    request.RawPreview = mode == 2;
    QImage image;
    TEmbeddedData embedded;
    switch (RawLoad(bytes, request, image, &embedded)) {
    case TLoadResult::Loaded:
        Expect(!image.isNull(), "RAW loader said Loaded and gave no picture");
        Expect(image.format() == QImage::Format_RGB32, "RAW picture is not RGB32");
        Expect(WithinPixelLimit(image.width(), image.height()), "RAW picture above the limit");
        if (mode == 0)
            ExpectSize(image.size() == info.Size, "RAW picture of another size than the probe's",
                       image.size(), info.Size);
        if (mode == 1)
            ExpectSize(image.width() >= request.Target.width() &&
                           image.height() >= request.Target.height(),
                       "half-size RAW picture smaller than its target", image.size(),
                       request.Target);
        return;
    case TLoadResult::Failed:
    case TLoadResult::NotMine:
        Expect(image.isNull(), "RAW loader refused and still gave a picture");
        return;
    }
}

// The metadata reader (Exiv2 behind the engine's own search for XMP packets too large to parse),
// and the blocks of an output made from what it read.
void FuzzMetadata(const std::uint8_t* data, std::size_t size) {
    const std::shared_ptr<const TMetadata> metadata = TMetadata::Read(Shared(data, size));
    if (metadata)
        (void)metadata->Blocks(QSize(16, 16), true);
}

constexpr TFuzzTarget Targets[] = {
    {"jpeg", FuzzJpeg},
    {"png", FuzzPng},
    {"tiff", FuzzTiff},
    {"gif", FuzzGif},
    {"bmp", FuzzBmp},
    {"qt", FuzzQt},
    {"heif", FuzzHeif},
    {"jxl", FuzzJxl},
    {"webp", FuzzWebp},
    {"svg", FuzzSvg},
    {"tga", FuzzTga},
    {"metadata", FuzzMetadata},
    {"raw", FuzzRaw},
    {"save_bmp", FuzzSaveBmp},
    {"save_jpeg", FuzzSaveJpeg},
    {"save_png", FuzzSavePng},
    {"save_gif", FuzzSaveGif},
    {"save_tiff", FuzzSaveTiff},
    {"save_webp", FuzzSaveWebp},
    {"save_avif", FuzzSaveAvif},
    {"save_jxl", FuzzSaveJxl},
};

} // namespace

std::span<const TFuzzTarget> FuzzTargets() {
    return Targets;
}

const TFuzzTarget* FindFuzzTarget(std::string_view name) {
    for (const TFuzzTarget& t : Targets)
        if (t.Name == name)
            return &t;
    return nullptr;
}
