// Times the Lanczos shrink, its plain code against its SSE code, on pictures of the sizes a fit
// meets: a JPEG decoded at reduced size (about twice the target), a full-size photo, the same with
// alpha, and a thin picture. Prints one line per picture; the last line is "shrink-ratio: R", R the
// worst ratio of the SSE code's time to the plain code's.
// Usage: shrink_bench [repeats]

#include "Resample.h"

#include <QImage>

#include "FastestTime.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Smooth shades with some noise, like a photo's pixels.
QImage Picture(int w, int h, QImage::Format format) {
    QImage image(w, h, format);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            const int a = format == QImage::Format_ARGB32 ? 128 + (x + y) % 128 : 255;
            row[x] = qRgba((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, (x + y + n) & 255, a);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const struct {
        const char* Name;
        QSize Source;
        QSize Target;
        QImage::Format Format;
    } cases[] = {
        {"reduced JPEG", {1632, 1224}, {800, 600}, QImage::Format_RGB32},
        {"full-size photo", {6000, 4000}, {800, 533}, QImage::Format_RGB32},
        {"reduced, alpha", {1632, 1224}, {800, 600}, QImage::Format_ARGB32},
        {"thin, tall", {3, 400000}, {1, 600}, QImage::Format_RGB32},
    };
    std::printf("best of %d runs\n", repeats);
    double worst = 0;
    for (const auto& c : cases) {
        const QImage source = Picture(c.Source.width(), c.Source.height(), c.Format);
        const double plain =
            Milliseconds([&] { (void)ShrinkLanczos(source, c.Target, TCodePath::Plain); }, repeats);
        const double simd =
            Milliseconds([&] { (void)ShrinkLanczos(source, c.Target, TCodePath::Simd); }, repeats);
        const double ratio = simd / plain;
        worst = std::max(worst, ratio);
        std::printf("%-16s %5d x %-6d -> %4d x %-4d plain %8.2f ms, SSE %8.2f ms, ratio %.3f\n",
                    c.Name, c.Source.width(), c.Source.height(), c.Target.width(),
                    c.Target.height(), plain, simd, ratio);
    }
    std::printf("shrink-ratio: %.3f\n", worst);
    return 0;
}
