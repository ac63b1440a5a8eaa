// Times decoding PNG files the general way (Qt's reader, then the native layout) and the direct
// way, best of N runs a file, and prints the peak resident memory of the process. Peak memory only
// grows, so measure one way a run for a fair memory figure: "qt" or "direct"; "both" times both
// and checks that they give the same pictures.
// Usage: png_decode_bench qt|direct|both repeats file.png...

#include "Loaders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Gives a null image when Qt cannot read the bytes; otherwise the picture is turned as its
// metadata asks and brought to one of two 32-bit layouts, which Same relies on.
QImage QtDecode(const QByteArray& bytes) {
    QBuffer buffer;
    // The data has to be set before opening: QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

// The outcome is judged by the image alone: one still null after PngLoad is what main reports as
// declined.
QImage DirectDecode(const QByteArray& bytes) {
    QImage image;
    PngLoad(bytes, {}, image);
    return image;
}

double BestMs(const std::function<void()>& work, int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return best;
}

// Linux gives ru_maxrss in kilobytes.
long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Compares width * 4 bytes a row, 400 for a width of 100, so padding after the pixels is ignored,
// but the fourth byte of each pixel counts even in RGB32. A null b fails on its format.
bool Same(const QImage& a, const QImage& b) {
    if (a.isNull() || a.format() != b.format() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: png_decode_bench qt|direct|both repeats file.png...\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    const bool qt = mode == "qt" || mode == "both";
    const bool direct = mode == "direct" || mode == "both";
    // atoi gives 0 for text that is not a number; raising it to 1 makes BestMs run the work at
    // least once.
    const int repeats = std::max(1, std::atoi(argv[2]));
    const long startKb = PeakKb();
    double totalQt = 0, totalDirect = 0;
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        QByteArray bytes;
        {
            QFile f(QString::fromLocal8Bit(argv[i]));
            // An unreadable file ends the whole run, while a declined or differing one is only
            // counted.
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            // Read before any timing starts, so the disk has no part in the figures.
            bytes = f.readAll();
        }
        const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
        // Declared outside the timed work so that the last run's pictures remain for the
        // comparison and the printed size.
        QImage a, b;
        std::printf("%-14s", name);
        if (qt) {
            const double ms = BestMs(
                [&] {
                    // Frees the previous run's picture first; otherwise it would live on while the
                    // next is decoded and raise the peak memory.
                    a = QImage();
                    a = QtDecode(bytes);
                },
                repeats);
            totalQt += ms;
            std::printf(" qt %8.1f ms", ms);
        }
        if (direct) {
            const double ms = BestMs(
                [&] {
                    b = QImage();
                    b = DirectDecode(bytes);
                },
                repeats);
            totalDirect += ms;
            std::printf(" direct %8.1f ms%s", ms, b.isNull() ? " (declined)" : "");
            failures += b.isNull();
        }
        if (qt && direct) {
            // A declined file leaves b null and so also fails here, adding two to failures; the
            // exit code only asks whether the count is zero.
            const bool same = Same(b, a);
            failures += !same;
            std::printf(" %s", same ? "same" : "DIFFERENT");
        }
        std::printf("  %d x %d\n", (qt ? a : b).width(), (qt ? a : b).height());
    }
    if (qt)
        std::printf("total qt     %9.1f ms\n", totalQt);
    if (direct)
        std::printf("total direct %9.1f ms\n", totalDirect);
    // Ratio of the summed best times: 300 ms for Qt against 100 ms direct prints 3.00 x.
    if (qt && direct)
        std::printf("speed-up     %9.2f x\n", totalQt / totalDirect);
    std::printf("peak resident %ld KB (%ld KB before decoding)\n", PeakKb(), startKb);
    return failures ? 1 : 0;
}
