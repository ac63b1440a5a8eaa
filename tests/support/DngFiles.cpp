#include "DngFiles.h"

#include <tiffio.h>

#include <QTemporaryFile>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct TTiffClose {
    void operator()(TIFF* t) const noexcept { TIFFClose(t); }
};

constexpr std::uint16_t Black = 256;
constexpr std::uint32_t White = 16383;

// The sensor's value at (x, y) of an RGGB mosaic.
std::uint16_t SiteValue(const QImage& scene, int x, int y) {
    const QRgb c = scene.pixel(x, y);
    const int channel =
        (y & 1) == 0 ? ((x & 1) == 0 ? qRed(c) : qGreen(c)) : ((x & 1) == 0 ? qGreen(c) : qBlue(c));
    return std::uint16_t(Black + std::lround(channel / 255.0 * (White - Black)));
}

} // namespace

QImage FlatScene(int width, int height, double red, double green, double blue) {
    QImage scene(width, height, QImage::Format_RGB32);
    scene.fill(qRgb(int(std::lround(red * 255)), int(std::lround(green * 255)),
                    int(std::lround(blue * 255))));
    return scene;
}

int SrgbOfLinear(double v) {
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

QByteArray MakeDng(const TDngSpec& spec) {
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.close();
    const int width = spec.Scene.width();
    const int height = spec.Scene.height();
    {
        std::unique_ptr<TIFF, TTiffClose> tif(
            TIFFOpen(file.fileName().toLocal8Bit().constData(), "w"));
        if (!tif)
            return {};
        TIFF* t = tif.get();
        const bool preview = !spec.PreviewJpeg.isEmpty();
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
        TIFFSetField(t, TIFFTAG_ORIENTATION, std::uint16_t(spec.Orientation));
        TIFFSetField(t, TIFFTAG_MAKE, spec.Make.toUtf8().constData());
        TIFFSetField(t, TIFFTAG_MODEL, spec.Model.toUtf8().constData());
        TIFFSetField(t, TIFFTAG_DATETIME, spec.DateTime.toUtf8().constData());
        const std::uint16_t dim[2] = {2, 2};
        TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dim);
        const std::uint8_t pattern[4] = {0, 1, 1, 2}; // R G / G B
        TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
        const std::uint8_t version[4] = {1, 4, 0, 0};
        TIFFSetField(t, TIFFTAG_DNGVERSION, version);
        TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL,
                     (spec.Make + u' ' + spec.Model).toUtf8().constData());
        // XYZ to linear sRGB (D65): the camera's space is sRGB itself.
        const float matrix[9] = {3.240479f, -1.537150f, -0.498535f, -0.969256f, 1.875992f,
                                 0.041556f, 0.055648f,  -0.204043f, 1.057311f};
        TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
        TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, std::uint16_t(21)); // D65
        const float neutral[3] = {1, 1, 1};
        TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
        const float black[1] = {float(Black)};
        TIFFSetField(t, TIFFTAG_BLACKLEVEL, 1, black);
        const std::uint32_t white[1] = {White};
        TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, white);
        if (preview) {
            toff_t offsets[1] = {0};
            TIFFSetField(t, TIFFTAG_SUBIFD, 1, offsets);
        }
        std::vector<std::uint16_t> data(std::size_t(width) * std::size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                    SiteValue(spec.Scene, x, y);
        const tmsize_t bytes = tmsize_t(data.size() * 2);
        if (!preview) {
            // The directory first and the data after it, as cameras write them: a file cut short
            // keeps its tags and loses data.
            if (!TIFFDeferStrileArrayWriting(t) || !TIFFCheckpointDirectory(t) ||
                !TIFFSetDirectory(t, 0) || TIFFWriteEncodedStrip(t, 0, data.data(), bytes) < 0 ||
                !TIFFForceStrileArrayWriting(t))
                return {};
        } else if (TIFFWriteEncodedStrip(t, 0, data.data(), bytes) < 0 || !TIFFWriteDirectory(t)) {
            return {};
        }
        if (preview) {
            // The preview: a whole JPEG file as the one strip of a JPEG-compressed directory.
            const QImage decoded = QImage::fromData(spec.PreviewJpeg, "JPEG");
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(decoded.width()));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(decoded.height()));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(decoded.height()));
            if (TIFFWriteRawStrip(t, 0, const_cast<char*>(spec.PreviewJpeg.constData()),
                                  tmsize_t(spec.PreviewJpeg.size())) < 0 ||
                !TIFFWriteDirectory(t))
                return {};
        }
    }
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return written.readAll();
}

bool WriteSparseDng(const QString& path, QSize size) {
    TDngSpec spec;
    spec.Scene = FlatScene(32, 32, 0.18, 0.18, 0.18);
    QByteArray dng = MakeDng(spec);
    // Little-endian classic TIFF, the first directory's entries patched in place.
    if (dng.size() < 8 || !dng.startsWith("II*"))
        return false;
    auto* p = reinterpret_cast<unsigned char*>(dng.data());
    const auto get = [&](qsizetype at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[at + i];
        return v;
    };
    const auto put = [&](qsizetype at, int n, std::uint32_t v) {
        for (int i = 0; i < n; ++i, v >>= 8)
            p[at + i] = static_cast<unsigned char>(v & 0xFF);
    };
    const qsizetype ifd = get(4, 4);
    const int count = int(get(ifd, 2));
    std::uint32_t dataAt = 0;
    const std::uint32_t bytes = std::uint32_t(size.width()) * std::uint32_t(size.height()) * 2;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + qsizetype(i) * 12;
        const std::uint32_t tag = get(e, 2);
        const int width = get(e + 2, 2) == 3 ? 2 : 4; // SHORT or LONG
        if (tag == 256)
            put(e + 8, width, std::uint32_t(size.width()));
        else if (tag == 257 || tag == 278)
            put(e + 8, width, std::uint32_t(size.height()));
        else if (tag == 279)
            put(e + 8, width, bytes);
        else if (tag == 273)
            dataAt = get(e + 8, width);
    }
    if (dataAt == 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(dng.left(dataAt)) != dataAt)
        return false;
    return file.resize(qint64(dataAt) + bytes);
}
