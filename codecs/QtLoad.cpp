// The general reader: Qt's image readers, for every format and layout no loader of the engine
// takes, with the checks that turn a broken file into a clean failure instead of a picture with
// made-up parts (a BMP or GIF cut short, palette indexes outside the palette) and the repair of
// what Qt's reader leaves out (the transparent colour of 16-bit PNGs). JPEGs it reads at a reduced
// size that Qt's reader is asked for.
#include "QtLoad.h"

#include "Coverage.h"
#include "GifGlue.h"
#include "Limits.h"
#include "ReducedDecode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Room for the largest accepted picture at 8 bytes a pixel (16-bit channels), in megabytes.
constexpr int AllocationLimitMB = int(MaxDecodeBytes >> 20);

// Palette indexes beyond the colour table: the file is broken, the reader would invent colours.
bool IndexOutsidePalette(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8)
        return false;
    const int colours = image.colorCount();
    if (colours >= 256)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] >= colours)
                return true;
    }
    return false;
}

// The first frame of a GIF must be complete: a positive size inside the canvas and all of its
// compressed data. The reader of Qt shows a frame cut short with its missing part blank.
bool GifFirstFrameBroken(const QByteArray& bytes) {
    TGifInput input{&bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&input, ReadGifBytes, &error));
    if (!gif)
        return true;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return true;
        if (type == TERMINATE_RECORD_TYPE)
            return true; // no frame at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return true;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return true;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return true;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return true;
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0)
            return true;
        std::vector<GifPixelType> line(size_t(d.Width));
        for (int y = 0; y < d.Height; ++y)
            if (DGifGetLine(gif.get(), line.data(), d.Width) != GIF_OK)
                return true;
        return false;
    }
}

std::uint32_t Be32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The transparent colour of a 16-bit grey or RGB PNG (its tRNS chunk), which Qt's reader does not
// apply to such files. Components in `key`; false when the file has none. The chunk's place in the
// file (from its length field to its checksum) in `chunkAt` and `chunkSize` when asked for.
bool Png16TransparentKey(const QByteArray& bytes, std::array<std::uint16_t, 3>& key, bool& grey,
                         qsizetype* chunkAt = nullptr, qsizetype* chunkSize = nullptr) {
    qsizetype at = 8;
    int depth = 0, type = -1;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = Be32(bytes, at);
        const QByteArray name = bytes.mid(at + 4, 4);
        const qsizetype data = at + 8;
        if (length > std::uint32_t(bytes.size()) || data + qsizetype(length) > bytes.size())
            return false;
        if (name == "IHDR" && length >= 13) {
            depth = std::uint8_t(bytes[data + 8]);
            type = std::uint8_t(bytes[data + 9]);
        } else if (name == "tRNS") {
            if (depth != 16 || (type != 0 && type != 2))
                return false;
            grey = type == 0;
            const int n = grey ? 1 : 3;
            if (length < std::uint32_t(2 * n))
                return false;
            for (int i = 0; i < n; ++i)
                key[size_t(i)] = std::uint16_t((std::uint8_t(bytes[data + 2 * i]) << 8) |
                                               std::uint8_t(bytes[data + 2 * i + 1]));
            if (chunkAt)
                *chunkAt = at;
            if (chunkSize)
                *chunkSize = 12 + qsizetype(length);
            return true;
        } else if (name == "IDAT" || name == "IEND") {
            return false;
        }
        at = data + qsizetype(length) + 4;
    }
    return false;
}

QImage ApplyPng16TransparentKey(const QByteArray& bytes, QImage image) {
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGBX64 && f != QImage::Format_RGBA64 && f != QImage::Format_Grayscale16)
        return image;
    std::array<std::uint16_t, 3> key{};
    bool grey = false;
    if (!Png16TransparentKey(bytes, key, grey))
        return image;
    if (grey)
        key[1] = key[2] = key[0];
    const bool fromGrey = image.format() == QImage::Format_Grayscale16;
    QImage out(image.size(), QImage::Format_RGBA64);
    if (out.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y) {
        auto* d = reinterpret_cast<QRgba64*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgba64 p;
            if (fromGrey) {
                const std::uint16_t v =
                    reinterpret_cast<const std::uint16_t*>(image.constScanLine(y))[x];
                p = QRgba64::fromRgba64(v, v, v, 0xFFFF);
            } else {
                p = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
                if (f == QImage::Format_RGBX64)
                    p.setAlpha(0xFFFF);
            }
            if (p.red() == key[0] && p.green() == key[1] && p.blue() == key[2])
                p.setAlpha(0);
            d[x] = p;
        }
    }
    return out;
}

// A 16-bit RGB PNG with a transparent colour: Qt's reader lays its rows out wrongly (six bytes a
// pixel into a picture of eight) and leaves the last quarter of every row unwritten. Without the
// tRNS chunk it reads the same rows right; the colour is then applied by ApplyPng16TransparentKey.
// The bytes without that chunk, or null for every other file.
QByteArray WithoutRgb16TransparentKey(const QByteArray& bytes) {
    std::array<std::uint16_t, 3> key{};
    bool grey = false;
    qsizetype at = 0, size = 0;
    if (!Png16TransparentKey(bytes, key, grey, &at, &size) || grey)
        return {};
    QByteArray plain = bytes;
    plain.remove(at, size);
    return plain;
}

QImage ToNativeFormat(QImage image) {
    if (image.isNull())
        return image;
    const QImage::Format wanted =
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != wanted)
        image.convertTo(wanted);
    return image;
}

} // namespace

TQtReader::TQtReader(const QByteArray& bytes) {
    Buffer.setData(bytes);
    Buffer.open(QIODevice::ReadOnly);
    Reader.setDevice(&Buffer);
    Reader.setAutoTransform(true);
    // The limit is process-wide in Qt: set it once, before the first reader reads.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(AllocationLimitMB);
        return true;
    }();
    (void)limited;
}

QSize QtStoredSize(TQtReader& r, const QByteArray& format) {
    if (format == "ico") {
        // The directory gives each picture's size and depth without decoding it; the largest
        // wins, and of equal sizes the deepest.
        const int count = r.Reader.imageCount();
        int best = 0;
        std::int64_t bestArea = -1;
        int bestDepth = -1;
        for (int i = 0; i < count && r.Reader.jumpToImage(i); ++i) {
            const QSize size = r.Reader.size();
            const std::int64_t area =
                size.isValid() ? std::int64_t(size.width()) * size.height() : 0;
            const QImage::Format layout = r.Reader.imageFormat();
            const int depth =
                layout == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(layout).bitsPerPixel();
            if (area > bestArea || (area == bestArea && depth > bestDepth)) {
                best = i;
                bestArea = area;
                bestDepth = depth;
            }
        }
        r.Reader.jumpToImage(best);
    }
    return r.Reader.size();
}

QImage QtLoad(TQtReader& r, const QByteArray& bytes, const QByteArray& format, QSize stored,
              QSize target) {
    if (format == "bmp" && BmpCutShort(bytes))
        return {};
    if (format == "gif" && GifFirstFrameBroken(bytes))
        return {};

    if (target.isValid() && format == "jpeg" &&
        r.Reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The decoder scales by M/8 inside the inverse DCT; the reader is asked for the exact size,
        // rounded down. At the full size it is asked for nothing.
        const int m = ReducedDecodeEighths(stored, target, TEighthsRounding::Down);
        if (m < 8)
            r.Reader.setScaledSize(EighthsOf(stored, m, TEighthsRounding::Down));
    }

    QImage image;
    if (format == "png") {
        const QByteArray plain = WithoutRgb16TransparentKey(bytes);
        if (!plain.isNull()) {
            TQtReader clean(plain);
            if (!clean.Reader.read(&image) || !WithinPixelLimit(image.width(), image.height()))
                return {};
            return ToNativeFormat(ApplyPng16TransparentKey(bytes, std::move(image)));
        }
    }
    if (format == "bmp" && stored.isValid()) {
        // A run-length picture that ends early leaves pixels unwritten. The reader fills a picture
        // of the right size and format in place, so start from a cleared one: such pixels are then
        // index 0, not whatever the memory held before.
        const QImage::Format layout = r.Reader.imageFormat();
        if (layout != QImage::Format_Invalid) {
            image = QImage(stored, layout);
            image.fill(0);
        }
    }
    if (!r.Reader.read(&image))
        image = QImage();
    if (image.isNull() || !WithinPixelLimit(image.width(), image.height()))
        return {};
    if (format == "bmp" && IndexOutsidePalette(image))
        return {};
    if (format == "png")
        image = ApplyPng16TransparentKey(bytes, std::move(image));
    return ToNativeFormat(std::move(image));
}
