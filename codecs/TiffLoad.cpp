// The TIFF loader, through libtiff, for the layouts that Qt's reader loses or refuses: RGB and grey
// strips of 8 or 16 bits, of bit-packed depths up to 16 (12-bit scans) and of floating point, with
// an unassociated alpha kept exactly as stored (Qt's reader premultiplies it) and an associated one
// turned straight; the requested orientation is applied after (Orientation.cpp). Tiles of other
// depths than 8, which Qt's reader cannot read, go through libtiff's RGBA reader, which applies the
// file's orientation itself (its mirrors and flips; it does not turn by quarters). Other layouts
// (8-bit tiles, palettes, YCbCr, CMYK, 1 to 4 bits) are left to Qt.
#include "Limits.h"
#include "Loaders.h"
#include "TiffGlue.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Samples a pixel may have besides its colours (alpha, masks, other extras) for this loader.
constexpr int MaxExtraSamples = 4;

struct TMemory {
    const QByteArray* Bytes;
    std::int64_t Position;
};

tmsize_t ReadMem(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<TMemory*>(h);
    const std::int64_t n =
        std::max<std::int64_t>(0, std::min<std::int64_t>(size, m->Bytes->size() - m->Position));
    if (n > 0)
        std::memcpy(data, m->Bytes->constData() + m->Position, size_t(n));
    m->Position += n;
    return tmsize_t(n);
}
tmsize_t WriteMem(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t SeekMem(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TMemory*>(h);
    std::int64_t base = whence == SEEK_CUR   ? m->Position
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
int MapMem(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<TMemory*>(h);
    *base = const_cast<char*>(m->Bytes->constData()); // read-only use
    *size = toff_t(m->Bytes->size());
    return 1;
}
void UnmapMem(thandle_t, void*, toff_t) {}
using tiffglue::Quiet;
using tiffglue::TOptions;
using tiffglue::TTiff;

// Reads sample i of a scan line as a value from 0 to 1.
class TSampleReader {
public:
    TSampleReader(int bits, int format, double minValue, double maxValue)
        : FBits(bits), FFormat(format), FMin(minValue), FScale(1.0 / (maxValue - minValue)),
          FIntScale(bits < 32 ? 1.0 / double((std::uint64_t(1) << bits) - 1) : 0.0) {}

    // The sample as a value from 0 to 1.
    double Read(const std::uint8_t* line, std::int64_t i) const {
        double v;
        if (FFormat == SAMPLEFORMAT_IEEEFP) {
            v = FBits == 32 ? double(reinterpret_cast<const float*>(line)[i])
                            : reinterpret_cast<const double*>(line)[i];
            v = (v - FMin) * FScale;
            if (!(v >= 0)) // also NaN
                v = 0;
            return std::min(v, 1.0);
        }
        if (FBits == 8)
            return line[i] * (1.0 / 255);
        if (FBits == 16)
            return reinterpret_cast<const std::uint16_t*>(line)[i] * (1.0 / 65535);
        // Bit-packed, most significant bit first.
        const std::int64_t bit = i * FBits;
        std::uint32_t s = 0;
        for (int k = 0; k < FBits; ++k) {
            const std::int64_t b = bit + k;
            s = (s << 1) | ((line[b >> 3] >> (7 - (b & 7))) & 1);
        }
        return s * FIntScale;
    }

private:
    int FBits;
    int FFormat;
    double FMin;
    double FScale;
    double FIntScale;
};

// libtiff's general RGBA reader (8 bits, premultiplied by libtiff where the file has alpha).
QImage ReadRgba(TIFF* t, std::uint32_t width, std::uint32_t height) {
    if (!WithinPixelLimit(width, height))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Rows come out top-down with the orientation applied; each pixel is ABGR in a word.
    if (!TIFFReadRGBAImageOriented(t, width, height, reinterpret_cast<std::uint32_t*>(image.bits()),
                                   ORIENTATION_TOPLEFT, 0))
        return {};
    for (int y = 0; y < image.height(); ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = d[x];
            d[x] = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
        }
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

// The picture of a TIFF of the layouts above. `handled` false: not such a layout; true: the result
// is final (null when the file is broken). `oriented` true when libtiff applied the file's
// orientation itself; otherwise the picture is as stored.
QImage Decode(const QByteArray& bytes, bool& handled, bool& oriented, QByteArray& profile) {
    handled = false;
    TMemory memory{&bytes, 0};
    std::unique_ptr<TIFFOpenOptions, TOptions> options(TIFFOpenOptionsAlloc());
    if (!options)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    std::unique_ptr<TIFF, TTiff> tif(TIFFClientOpenExt("memory", "r", &memory, ReadMem, WriteMem,
                                                       SeekMem, CloseMem, SizeMem, MapMem, UnmapMem,
                                                       options.get()));
    if (!tif)
        return {};
    TIFF* t = tif.get();
    std::uint32_t width = 0, height = 0;
    std::uint16_t spp = 1, bits = 1, format = SAMPLEFORMAT_UINT, photometric = 0,
                  planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        return {};
    std::uint32_t profileSize = 0;
    const void* profileData = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &profileSize, &profileData) && profileData)
        profile = QByteArray(static_cast<const char*>(profileData), qsizetype(profileSize));

    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const int colours = photometric == PHOTOMETRIC_RGB ? 3 : grey ? 1 : 0;
    const bool floats = format == SAMPLEFORMAT_IEEEFP && (bits == 32 || bits == 64);
    const bool ints = format == SAMPLEFORMAT_UINT && bits >= 5 && bits <= 16;
    if (TIFFIsTiled(t) && bits != 8) {
        // Qt's reader reads tiles of 8 bits only; libtiff's RGBA interface reads the others.
        handled = true;
        oriented = true;
        return ReadRgba(t, width, height);
    }
    if (colours == 0 || spp < colours || TIFFIsTiled(t) || !(floats || ints) ||
        (planar == PLANARCONFIG_SEPARATE && spp > 4))
        return {}; // not ours: Qt reads it
    handled = true;
    if (!WithinPixelLimit(width, height))
        return {};
    // A pixel of colour, alpha and a few extra samples at most: the samples are kept in memory a
    // strip at a time, and a header that claims thousands of them per pixel would make a tiny
    // file take gigabytes here.
    if (spp > colours + MaxExtraSamples)
        return {};
    const bool separate = planar == PLANARCONFIG_SEPARATE && spp > 1;

    // A fourth (or second) sample is alpha when the file says so.
    bool alpha = false, associated = false;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    if (spp > colours && TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) &&
        extraCount > 0) {
        alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
        associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    double minValue = 0, maxValue = 1;
    if (floats) {
        double v = 0;
        if (TIFFGetField(t, TIFFTAG_SMINSAMPLEVALUE, &v))
            minValue = v;
        if (TIFFGetField(t, TIFFTAG_SMAXSAMPLEVALUE, &v))
            maxValue = v;
        if (!(maxValue > minValue))
            minValue = 0, maxValue = 1;
    }
    const TSampleReader reader(bits, format, minValue, maxValue);

    QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Strip by strip; separate planes keep one strip buffer per sample. (Rows of several planes
    // read alternately would make libtiff seek inside compressed strips, which most codecs
    // cannot.)
    const int planes = separate ? spp : 1;
    const std::int64_t lineSize = TIFFScanlineSize64(t);
    const std::int64_t stripSize = TIFFStripSize64(t);
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::max<std::uint32_t>(1, std::min(rowsPerStrip, height));
    const std::uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
    if (lineSize <= 0 || stripSize < lineSize || stripSize > MaxDecodeBytes / planes ||
        TIFFNumberOfStrips(t) < stripsPerPlane * std::uint32_t(planes))
        return {};
    // Interleaved samples are read a row at a time (libtiff decodes a strip as its rows are asked
    // for): a strip may hold the whole picture, and a buffer of it would double what the picture
    // takes. Separate planes keep one strip buffer per sample.
    const bool byRow = !separate;
    std::vector<std::uint8_t> strips(byRow ? size_t(lineSize) : size_t(stripSize) * planes);
    const std::uint8_t* line[4] = {};
    auto sample = [&](std::uint32_t x, int s) {
        if (separate)
            return reader.Read(line[s], x);
        return reader.Read(line[0], std::int64_t(x) * spp + s);
    };
    auto to8 = [](double v) { return std::uint32_t(std::lround(v * 255.0)); };
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t strip = y / rowsPerStrip;
        if (byRow) {
            if (TIFFReadScanline(t, strips.data(), y, 0) < 0)
                return {};
            line[0] = strips.data();
        } else if (y % rowsPerStrip == 0) {
            const std::uint32_t rows = std::min(rowsPerStrip, height - y);
            for (int p = 0; p < planes; ++p)
                if (TIFFReadEncodedStrip(t, strip + std::uint32_t(p) * stripsPerPlane,
                                         strips.data() + std::int64_t(p) * stripSize,
                                         tmsize_t(lineSize) * rows) < tmsize_t(lineSize) * rows)
                    return {};
        }
        if (!byRow)
            for (int p = 0; p < std::min(planes, 4); ++p)
                line[p] = strips.data() + std::int64_t(p) * stripSize +
                          std::int64_t(y % rowsPerStrip) * lineSize;
        auto* d = reinterpret_cast<std::uint32_t*>(image.scanLine(int(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            double r = sample(x, 0);
            if (grey && photometric == PHOTOMETRIC_MINISWHITE)
                r = 1.0 - r;
            double g = grey ? r : sample(x, 1);
            double b = grey ? r : sample(x, 2);
            const double a = alpha ? sample(x, colours) : 1.0;
            if (associated && a > 0 && a < 1) {
                // Associated alpha: made straight at the file's own precision.
                r = std::min(1.0, r / a);
                g = std::min(1.0, g / a);
                b = std::min(1.0, b / a);
            }
            d[x] = (to8(a) << 24) | (to8(r) << 16) | (to8(g) << 8) | to8(b);
        }
    }
    return image;
}

} // namespace

TLoadResult TiffLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image) {
    bool handled = false, oriented = false;
    QByteArray profile;
    QImage decoded = Decode(bytes, handled, oriented, profile);
    if (!handled)
        return TLoadResult::NotMine;
    if (decoded.isNull())
        return TLoadResult::Failed;
    if (!oriented) {
        decoded = Oriented(std::move(decoded), request.Orientation);
        if (decoded.isNull())
            return TLoadResult::Failed;
    }
    image = std::move(decoded);
    if (request.Tags)
        request.Tags->IccProfile = std::move(profile);
    return TLoadResult::Loaded;
}
