/*
 * Makes test pictures by formula, reads files back through Qt or through ImageMagick's
 * command-line tools, and compares pictures pixel by pixel. The comparisons first convert both
 * pictures to one pixel format, so that inputs of different formats can be compared, and they
 * check the sizes before touching any rows. The ImageMagick functions build a shell command, run
 * it through RunCapture and take missing or incomplete output as failure.
 */
#include "TestPictures.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

QImage QuadrantImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The lower half adds 2 to the colour index and the right half adds 1. With an odd side the
    // extra row or column goes to the lower or right half: a width of 5 splits into 2 and 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QuadrantColors[(y >= height / 2) * 2 + (x >= width / 2)]);
    return image;
}

QColor QuadrantCentre(const QImage& image, int quadrant) {
    // A quarter of the side, plus half of it for the right or lower quadrants: at a width of 100
    // the columns are 25 and 75.
    const int x = image.width() / 4 + (quadrant % 2) * image.width() / 2;
    const int y = image.height() / 4 + (quadrant / 2) * image.height() / 2;
    return image.pixelColor(x, y);
}

QImage PhotoLike(int w, int h, unsigned seed) {
    QImage img(w, h, QImage::Format_RGB32);
    // The generator starts from the seed, and each pixel draws its grain for red, green and blue
    // in that order. Changing the order or number of draws changes the whole picture.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            int r = int(128 + 100 * std::sin(6.0 * fx + 2.0 * fy));
            int g = int(128 + 100 * std::cos(4.0 * fy - 3.0 * fx));
            // Blue alternates between 200 and 60 in a checkerboard of 37 x 23 pixel cells, which
            // gives the hard edges among the smooth red and green waves.
            int b = (x / 37 + y / 23) % 2 ? 200 : 60;
            r = std::clamp(r + grain(rng), 0, 255);
            g = std::clamp(g + grain(rng), 0, 255);
            b = std::clamp(b + grain(rng), 0, 255);
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return img;
}

QImage AlphaRamp(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Dividing by w - 1 makes the last column fully opaque, and at a width of 256 alpha
            // equals x. The lower limit of 1 avoids a division by zero for a single column, which
            // gets alpha 0.
            const std::uint32_t a = (x * 255) / std::max(1, w - 1);
            row[x] =
                (a << 24) | ((x * 7 + y) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
        }
    }
    return img;
}

QImage ReadImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

QByteArray ContentFormat(const QString& path) {
    QImageReader reader(path);
    // Makes the reader choose by the bytes and ignore the file's suffix, so a PNG named .jpg is
    // reported as "png".
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format() : QByteArray();
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

namespace {

// An image in RGBA8888 byte order from any picture, for comparisons.
QImage Rgba(const QImage& img) {
    return img.convertToFormat(QImage::Format_RGBA8888);
}

// The largest channel difference; with `visibleOnly`, pixels transparent in both pictures
// compare their alpha alone.
int LargestDifference(const QImage& a, const QImage& b, bool visibleOnly) {
    const QImage x = Rgba(a), y = Rgba(b);
    // 256 is more than two 8-bit channels can ever differ by, so a size mismatch fails any
    // tolerance.
    if (x.size() != y.size())
        return 256;
    int worst = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar* p = x.constScanLine(r);
        const uchar* q = y.constScanLine(r);
        for (int i = 0; i < x.width() * 4; i += 4) {
            // Only pixels with alpha 0 in both pictures are hidden; the loop then starts at the
            // alpha byte. If just one of them is transparent, all four channels count.
            const bool hidden = visibleOnly && p[i + 3] == 0 && q[i + 3] == 0;
            for (int c = hidden ? 3 : 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(p[i + c]) - int(q[i + c])));
        }
    }
    return worst;
}

} // namespace

double Psnr(const QImage& a, const QImage& b) {
    const QImage x = Rgba(a), y = Rgba(b);
    if (x.size() != y.size())
        return -1;
    double se = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar* p = x.constScanLine(r);
        const uchar* q = y.constScanLine(r);
        for (int i = 0; i < x.width() * 4; ++i) {
            // Byte 3 of each pixel is alpha, which is left out; the mean below accordingly divides
            // by three channels per pixel.
            if (i % 4 == 3)
                continue;
            const double d = double(p[i]) - q[i];
            se += d * d;
        }
    }
    const double mse = se / (double(x.width()) * x.height() * 3);
    // Equal pictures have no error to divide by and get 99 instead. A mean squared error of 1
    // gives about 48.1 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

int MaxDifference(const QImage& a, const QImage& b) {
    return LargestDifference(a, b, false);
}

int MaxVisibleDifference(const QImage& a, const QImage& b) {
    return LargestDifference(a, b, true);
}

bool SameVisiblePixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return false;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const std::uint32_t*>(y.constScanLine(r));
        // Alpha is the top byte of the word. 0x00FF0000 and 0x00000000 pass as equal since both
        // are fully transparent, while 0x01000000 against 0x00000000 does not.
        for (int i = 0; i < x.width(); ++i)
            if (p[i] != q[i] && ((p[i] >> 24) != 0 || (q[i] >> 24) != 0))
                return false;
    }
    return true;
}

QByteArray RunCapture(const std::string& command) {
    QByteArray out;
    // The pointer closes the stream with pclose on return, which also waits for the command to
    // end. The exit status is not looked at, so callers judge by the output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[1 << 16];
    size_t n;
    // Appends by count, not as text, because the output can be raw pixels with zero bytes in them.
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, qsizetype(n));
    return out;
}

std::string Quoted(const QString& path) {
    return "'" + path.toStdString() + "'";
}

QImage MagickDecode(const QString& path) {
    // Raw RGBA output carries no dimensions, so a first run asks for them. Both runs take frame 0
    // and apply the orientation, or width and height could disagree with the pixels.
    const QByteArray size = RunCapture("convert " + Quoted(path) +
                                       "'[0]' -auto-orient -format '%w %h\\n' info: 2>/dev/null");
    int w = 0, h = 0;
    if (std::sscanf(size.constData(), "%d %d", &w, &h) != 2 || w <= 0 || h <= 0)
        return {};
    const QByteArray raw = RunCapture(
        std::string("convert ") + Quoted(path) + "'[0]' -auto-orient " +
        // PNG files with a gamma of 1 would be converted from linear light; keep stored values.
        (path.endsWith(".png", Qt::CaseInsensitive) ? "-set colorspace sRGB" : "-colorspace sRGB") +
        " -depth 8 rgba:- 2>/dev/null");
    // The pixels must fill the picture exactly, 4 bytes each: 64 x 48 needs 12288. Anything else
    // means that decoding failed or broke off.
    if (raw.size() != qsizetype(w) * h * 4)
        return {};
    QImage img(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), raw.constData() + qsizetype(y) * w * 4, size_t(w) * 4);
    return img;
}

QString MagickFormat(const QString& path, const char* format) {
    // Error messages are discarded, so a file that cannot be read leaves an empty answer; trimming
    // removes any line end around a real one.
    return QString::fromUtf8(RunCapture(std::string("identify -format '") + format + "' " +
                                        Quoted(path) + "'[0]' 2>/dev/null"))
        .trimmed();
}

// Red rises with x and green with y, while blue follows a slow sine between 38 and 218. The
// products are formed before the integer division: at x = 80 of 160, red is 40 + 12800 / 160 =
// 120, whereas x / w alone would be 0.
QImage Smooth(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(40 + 160 * x / w, 30 + 180 * y / h,
                                int(128 + 90 * std::sin((x + 2 * y) / 17.0))));
    return image;
}
