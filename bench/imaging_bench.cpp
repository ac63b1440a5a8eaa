// Times the imaging layer on photographs: opening, full and fitted decoding, the bitmap round trip
// and each encoder. Usage: imaging_bench [JPEG...]; without files it makes a 20-megapixel JPEG.
#include "MySkinGDIPlus.h"
#include "MySkinGraphics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// A 5472 x 3648 picture with gradients and texture, saved as JPEG through our own encoder.
QString MakePhoto(const QString& folder) {
    const int w = 5472, h = 3648;
    TMyCustomBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(w, h);
    TRGBColors colors;
    // One entry a pixel, row after row: 5472 * 3648 = 19,961,856 of them, with pixel (x, y) at y *
    // w + x.
    colors.SetLength(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red stays between 128 - 90 - 30 = 8 and 128 + 90 + 30 = 248, and green between 18
            // and 238, so neither leaves its byte and spills into a neighbour when shifted into
            // place below.
            const int r = int(128 + 90 * std::sin(x * 0.002 + y * 0.001) + 30 * std::sin(x * 0.3));
            const int g = int(128 + 90 * std::cos(y * 0.003) + 20 * std::sin(y * 0.5 + x * 0.2));
            // Tiles of 64 x 48 pixels alternate like a chessboard: at x = 70, y = 10 the sum is 1
            // + 0, odd, so blue is 180.
            const int b = (x / 64 + y / 48) % 2 ? 180 : 70;
            colors[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                ARGBToColor(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    bitmap.SetPixels(colors, true);
    auto image = TMySkinGDIPlusImage::CreateFromBitmapTaking(bitmap);
    const QString path = folder + "/photo20mp.jpg";
    // 3 is JPEG in the encoder order that the names in main follow.
    image->SaveToFile(path, 3);
    return path;
}

// Reads and restarts the timer in one call, so successive calls time back-to-back stages; whatever
// runs between two of them, printing included, counts towards the later one.
double Ms(QElapsedTimer& t) {
    const double ms = t.nsecsElapsed() / 1e6;
    t.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Holds the generated photo and is deleted with it when main ends, so it has to outlive the
    // loop over the files.
    QTemporaryDir dir;
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    if (files.isEmpty())
        files << MakePhoto(dir.path());

    for (const QString& file : files) {
        QElapsedTimer t;
        t.start();
        auto image = TMySkinGDIPlusImage::CreateFromFile(file);
        const double open = Ms(t);
        if (!image->HasImage()) {
            std::printf("%s: cannot be read\n", qPrintable(file));
            continue;
        }
        std::printf("%s (%d x %d, %.1f MP)\n", qPrintable(file), image->Width(), image->Height(),
                    image->Width() * double(image->Height()) / 1e6);
        std::printf("  open (read file, header):        %8.1f ms\n", open);
        {
            // A second object serves the fit, so the full decode timed below does not start from
            // an image already used for it; opening it comes before the restart and stays out of
            // the figure.
            auto fresh = TMySkinGDIPlusImage::CreateFromFile(file);
            t.restart();
            TGdiBitmapHandle fitted(fresh->StretchToHBitmap(800, 600, true));
            std::printf("  fit into 800 x 600 (reduced):     %8.1f ms\n", Ms(t));
        }
        TMyCustomBitmap bitmap;
        t.restart();
        bitmap.SetHandle(image->GetHBitmap());
        std::printf("  full decode + GetHBitmap:        %8.1f ms\n", Ms(t));
        bitmap.SetPixelFormat(pf32bit);
        std::printf("  PixelFormat = pf32bit:           %8.1f ms\n", Ms(t));
        // The timer has been running since the last Ms, so this release counts in the
        // CreateFromBitmap figure.
        image.reset();
        auto out = TMySkinGDIPlusImage::CreateFromBitmap(bitmap);
        std::printf("  CreateFromBitmap:                %8.1f ms\n", Ms(t));
        const char* names[] = {"BMP", "PNG", "GIF", "JPEG", "TIFF"};
        for (std::uint8_t i = 0; i < 5; ++i) {
            TByteArrayStream stream;
            t.restart();
            const bool ok = out->SaveToStream(stream, i);
            const double ms = Ms(t);
            std::printf("  encode %-5s %s                %8.1f ms  %7.2f MB\n", names[i],
                        ok ? "  " : "!!", ms, stream.Size() / 1e6);
        }
    }
    return 0;
}
