// The shrink's SSE code against its plain twin: the same bytes for pictures of every kind of
// noise, in sizes and scales that give odd and even tap counts, both ends of a row and alpha,
// thin pictures (rows narrower than one group of the SSE code, a ring of source rows that wraps
// many times while a tall picture is shrunk a target row at a time).
#include "Resample.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace {

QImage Noise(int w, int h, QImage::Format format, std::uint32_t seed) {
    QImage image(w, h, format);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Runs of black and white among the noise drive the lobes past 0 and 255.
            const std::uint32_t r = random();
            row[x] = (r % 7 == 0) ? 0xFF000000u : (r % 7 == 1) ? 0xFFFFFFFFu : r;
            if (format == QImage::Format_RGB32)
                row[x] |= 0xFF000000u;
        }
    }
    return image;
}

TEST(ShrinkLanczos, SimdAndPlainGiveTheSameBytes) {
    if (!SimdBuilt)
        GTEST_SKIP() << "no SSE code in this build";
    const struct {
        QSize Source;
        QSize Target;
    } cases[] = {
        {{97, 61}, {96, 60}},      {{97, 61}, {10, 7}},      {{97, 61}, {1, 1}},
        {{1280, 800}, {600, 375}}, {{640, 427}, {211, 3}},   {{3, 500}, {1, 37}},
        {{50, 50}, {50, 50}},      {{401, 203}, {133, 202}}, {{999, 17}, {7, 16}},
        {{1000, 9}, {333, 9}},     {{1, 5000}, {1, 7}},      {{5000, 3}, {9, 1}},
        {{2, 3001}, {2, 1000}},    {{7, 4000}, {3, 13}},
    };
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
            SCOPED_TRACE(testing::Message() << c.Source.width() << "x" << c.Source.height()
                                            << " -> " << c.Target.width() << "x"
                                            << c.Target.height() << " format " << int(format));
            const QImage source = Noise(c.Source.width(), c.Source.height(), format, seed++);
            const QImage plain = ShrinkLanczos(source, c.Target, TCodePath::Plain);
            const QImage simd = ShrinkLanczos(source, c.Target, TCodePath::Simd);
            ASSERT_EQ(plain.size(), c.Target);
            ASSERT_EQ(simd.size(), c.Target);
            ASSERT_EQ(plain.format(), simd.format());
            for (int y = 0; y < c.Target.height(); ++y)
                ASSERT_EQ(0, std::memcmp(plain.constScanLine(y), simd.constScanLine(y),
                                         std::size_t(c.Target.width()) * 4))
                    << "row " << y;
        }
    }
}

} // namespace
