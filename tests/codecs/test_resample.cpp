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

// ---- The general resampler ----

namespace {

QImage Filled(int w, int h, QImage::Format format, auto colourAt) {
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = colourAt(x, y);
    }
    return image;
}

std::uint32_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

constexpr TResizeFilter SmoothFilters[] = {TResizeFilter::Lanczos, TResizeFilter::Bicubic,
                                           TResizeFilter::Bilinear};

} // namespace

// Nearest copies pixels exactly: a 2 x 2 checker enlarged to 8 x 8 is four blocks of 4 x 4, and
// shrunk back it is the checker again; alpha is copied with them.
TEST(ResampleImage, NearestCopiesExactBlocks) {
    const std::uint32_t colours[4] = {0xFF102030u, 0x80FFEEDDu, 0xFF000000u, 0xFFFFFFFFu};
    const QImage checker =
        Filled(2, 2, QImage::Format_ARGB32, [&](int x, int y) { return colours[y * 2 + x]; });
    const QImage big = ResampleImage(checker, {8, 8}, TResizeFilter::Nearest);
    ASSERT_EQ(big.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(big, x, y), colours[(y / 4) * 2 + x / 4]) << x << "," << y;
    const QImage back = ResampleImage(big, {2, 2}, TResizeFilter::Nearest);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(back, i % 2, i / 2), colours[i]);
    // 3 pixels into 7: each target takes the source pixel its centre falls in (2, 3, 2 wide).
    const QImage row = Filled(3, 1, QImage::Format_RGB32,
                              [](int x, int) { return 0xFF000000u | std::uint32_t(x); });
    const QImage seven = ResampleImage(row, {7, 1}, TResizeFilter::Nearest);
    const std::uint32_t expected[7] = {0, 0, 1, 1, 1, 2, 2};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Pixel(seven, x, 0) & 0xFF, expected[x]) << x;
}

// Scaled to its own size a picture comes back unchanged with every filter, in sRGB and in linear
// light (every byte survives the way into linear values and back); a flat picture stays flat at
// any size either way.
TEST(ResampleImage, SameSizeIsUnchangedAndFlatStaysFlat) {
    const QImage ramp = Filled(256, 3, QImage::Format_ARGB32, [](int x, int y) {
        const std::uint32_t v = std::uint32_t(x);
        return (y == 0 ? 0xFF000000u : 0xC0000000u) | (v << 16) | ((255 - v) << 8) | (v * 7 & 0xFF);
    });
    const QImage flat = Filled(37, 23, QImage::Format_ARGB32, [](int, int) { return 0x9A3C7F12u; });
    for (const TResizeFilter filter : SmoothFilters) {
        for (const bool linear : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(filter) << (linear ? " linear" : ""));
            const QImage same = ResampleImage(ramp, ramp.size(), filter, linear);
            ASSERT_EQ(same.size(), ramp.size());
            for (int y = 0; y < ramp.height(); ++y)
                for (int x = 0; x < ramp.width(); ++x)
                    ASSERT_EQ(Pixel(same, x, y), Pixel(ramp, x, y)) << x << "," << y;
            for (const QSize target : {QSize(5, 3), QSize(100, 61), QSize(1, 1), QSize(300, 2)}) {
                const QImage scaled = ResampleImage(flat, target, filter, linear);
                ASSERT_EQ(scaled.size(), target);
                for (int y = 0; y < target.height(); ++y)
                    for (int x = 0; x < target.width(); ++x)
                        ASSERT_EQ(Pixel(scaled, x, y), 0x9A3C7F12u) << x << "," << y;
            }
        }
    }
}

// Bilinear shrinking averages what each target pixel covers: one white column in four, shrunk by
// four, is a quarter white everywhere (sampling between two source pixels would see only black),
// and three in four are three quarters.
TEST(ResampleImage, BilinearShrinkCountsEveryPixel) {
    for (const int whites : {1, 3}) {
        const QImage stripes = Filled(64, 8, QImage::Format_RGB32, [&](int x, int) {
            return (x % 4 < whites) ? 0xFFFFFFFFu : 0xFF000000u;
        });
        const QImage shrunk = ResampleImage(stripes, {16, 2}, TResizeFilter::Bilinear);
        const int expected = whites * 255 / 4;
        for (int x = 1; x < 15; ++x) // the edges see a part of the pattern only
            EXPECT_NEAR(int(Pixel(shrunk, x, 0) & 0xFF), expected, 1) << whites << " at " << x;
    }
}

// In linear light, black and white averaged are the light of half (188 in sRGB), not the byte
// of half (128), which darkens fine detail.
TEST(ResampleImage, LinearLightAveragesLight) {
    const QImage checker = Filled(64, 64, QImage::Format_RGB32, [](int x, int y) {
        return ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    });
    for (const TResizeFilter filter : SmoothFilters) {
        SCOPED_TRACE(int(filter));
        const QImage plain = ResampleImage(checker, {16, 16}, filter, false);
        const QImage light = ResampleImage(checker, {16, 16}, filter, true);
        EXPECT_NEAR(int(Pixel(plain, 8, 8) & 0xFF), 128, 2);
        EXPECT_NEAR(int(Pixel(light, 8, 8) & 0xFF), 188, 2);
    }
}

// Transparent pixels lend no colour: opaque green beside transparent red shrinks to half-opaque
// pure green with every filter, either way of light.
TEST(ResampleImage, TransparentPixelsLendNoColour) {
    const QImage columns = Filled(40, 10, QImage::Format_ARGB32,
                                  [](int x, int) { return (x % 2) ? 0x00FF0000u : 0xFF00FF00u; });
    for (const TResizeFilter filter : SmoothFilters) {
        for (const bool linear : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(filter) << (linear ? " linear" : ""));
            const QImage shrunk = ResampleImage(columns, {10, 5}, filter, linear);
            ASSERT_EQ(shrunk.format(), QImage::Format_ARGB32);
            const QRgb p = Pixel(shrunk, 5, 2);
            EXPECT_NEAR(qAlpha(p), 128, 3);
            EXPECT_EQ(qRed(p), 0);
            EXPECT_EQ(qGreen(p), 255);
        }
    }
}

// The light sharpening leaves flat areas alone and lifts both sides of an edge apart; alpha stays.
TEST(SharpenLightly, FlatStaysAndEdgesSteepen) {
    const QImage edge = Filled(8, 4, QImage::Format_ARGB32,
                               [](int x, int) { return x < 4 ? 0xC0404040u : 0xC0C0C0C0u; });
    const QImage sharp = SharpenLightly(edge);
    ASSERT_EQ(sharp.size(), edge.size());
    EXPECT_EQ(Pixel(sharp, 0, 1), 0xC0404040u);
    EXPECT_EQ(Pixel(sharp, 7, 1), 0xC0C0C0C0u);
    EXPECT_LT(qRed(Pixel(sharp, 3, 1)), 0x40);
    EXPECT_GT(qRed(Pixel(sharp, 4, 1)), 0xC0);
    EXPECT_EQ(qAlpha(Pixel(sharp, 3, 1)), 0xC0);
}
