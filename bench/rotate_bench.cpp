// Times the quarter-turn rotation of a 6000 x 4000 32-bit bitmap against the bare cost of taking
// the pixels out and putting them back. Prints one line per figure; the last line is
// "rotate-ratio: R", R the worst ratio of a turn to GetPixels + SetPixels + one memcpy.
// Usage: rotate_bench [width height [repeats]]

#include "MySkinGraphics.h"

#include "FastestTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

void FillPattern(TMyCustomBitmap& bitmap, int w, int h) {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(w, h);
    TRGBColors colors;
    colors.SetLength(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < colors.Length(); ++i)
        colors[i] = ARGBToColor(std::uint32_t(i * 2654435761u));
    bitmap.SetPixels(colors, true);
}

} // namespace

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int h = argc > 2 ? std::atoi(argv[2]) : 4000;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    std::printf("bitmap: %d x %d, 32 bits, %.1f MB; best of %d runs\n", w, h, bytes / 1e6, repeats);

    TMyCustomBitmap bitmap;
    FillPattern(bitmap, w, h);

    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    const double copy = Milliseconds([&] { std::memcpy(to.data(), from.data(), bytes); }, repeats);
    std::printf("memcpy: %.2f ms\n", copy);
    // What a fresh array of the same size costs before its first use (page faults and zeroing),
    // for reading the figures below: each turn makes one more such array than the baseline.
    const double fresh = Milliseconds(
        [&] {
            TZeroedMemory memory(bytes);
            std::memset(memory.Data(), 3, bytes);
        },
        repeats);
    std::printf("fresh array + first write: %.2f ms\n", fresh);

    const double get = Milliseconds(
        [&] {
            TRGBColors colors;
            bitmap.GetPixels(true, colors);
        },
        repeats);
    const double getSet = Milliseconds(
        [&] {
            TRGBColors colors;
            bitmap.GetPixels(true, colors);
            bitmap.SetPixels(colors, true);
        },
        repeats);
    const double base = getSet + copy;
    std::printf("GetPixels: %.2f ms\n", get);
    std::printf("GetPixels+SetPixels: %.2f ms\n", getSet);
    std::printf("GetPixels+SetPixels+memcpy: %.2f ms\n", base);

    double worst = 0;
    for (int code = 0; code <= 2; ++code) {
        // Each run turns the bitmap of the run before; all have the same number of pixels.
        const double turn = Milliseconds([&] { bitmap.Rotate(BYTE(code)); }, repeats);
        const double ratio = turn / base;
        worst = std::max(worst, ratio);
        std::printf("Rotate(%d): %.2f ms, ratio %.3f\n", code, turn, ratio);
    }
    std::printf("rotate-ratio: %.3f\n", worst);
    return 0;
}
