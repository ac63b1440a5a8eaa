// Shrinking a picture with a Lanczos filter (three lobes), the way careful image tools shrink:
// sharper than averaging the pixels each target pixel covers, without the aliasing of plain
// sampling. The filter is widened by the scale, so every source pixel counts however far the
// picture shrinks (a fitted JPEG arrives at about twice the target, so few taps are needed).
#include "Resample.h"

#include "PixelMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr int WeightBits = 14;
constexpr int One = 1 << WeightBits;
constexpr double Lobes = 3.0;

double Lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= Lobes)
        return 0.0;
    const double px = std::numbers::pi * x;
    return Lobes * std::sin(px) * std::sin(px / Lobes) / (px * px);
}

// For each target position: the first source position and the fixed-point weights of the
// source positions from there on, adding up to exactly One.
struct TTaps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<std::int32_t> Weights; // Stride per target position
    int Stride = 0;
};

TTaps MakeTaps(int source, int target) {
    TTaps taps;
    const double scale = double(source) / target;
    const double support = Lobes * scale;
    taps.Stride = int(std::ceil(support)) * 2 + 1;
    taps.First.resize(std::size_t(target));
    taps.Count.resize(std::size_t(target));
    taps.Weights.assign(std::size_t(target) * taps.Stride, 0);
    std::vector<double> w(std::size_t(taps.Stride));
    for (int t = 0; t < target; ++t) {
        const double centre = (t + 0.5) * scale;
        const int first = std::max(0, int(std::floor(centre - support)));
        const int last = std::min(source - 1, int(std::ceil(centre + support)));
        const int count = std::min(last - first + 1, taps.Stride);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            w[std::size_t(i)] = Lanczos((first + i + 0.5 - centre) / scale);
            sum += w[std::size_t(i)];
        }
        std::int32_t* out = taps.Weights.data() + std::size_t(t) * taps.Stride;
        std::int32_t total = 0;
        int biggest = 0;
        for (int i = 0; i < count; ++i) {
            out[i] = std::int32_t(std::lround(w[std::size_t(i)] / sum * One));
            total += out[i];
            if (out[i] > out[biggest])
                biggest = i;
        }
        out[biggest] += One - total; // a flat picture stays exactly flat
        taps.First[std::size_t(t)] = first;
        taps.Count[std::size_t(t)] = count;
    }
    return taps;
}

} // namespace

QImage ShrinkLanczos(const QImage& image, QSize target) {
    if (image.isNull() || target.isEmpty() || target.width() > image.width() ||
        target.height() > image.height())
        return {};
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const QImage src = alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    const TTaps across = MakeTaps(src.width(), target.width());
    const TTaps down = MakeTaps(src.height(), target.height());

    // Across first, into rows that keep 6 bits below the 8 of each channel, then down.
    const int tw = target.width();
    std::vector<std::int32_t> middle(std::size_t(tw) * 4 * src.height());
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* row = src.constScanLine(y);
        std::int32_t* m = middle.data() + std::size_t(y) * tw * 4;
        for (int x = 0; x < tw; ++x) {
            const std::int32_t* w = across.Weights.data() + std::size_t(x) * across.Stride;
            const std::uint8_t* s = row + std::size_t(across.First[std::size_t(x)]) * 4;
            std::int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            for (int i = 0; i < across.Count[std::size_t(x)]; ++i, s += 4) {
                a0 += w[i] * s[0];
                a1 += w[i] * s[1];
                a2 += w[i] * s[2];
                a3 += w[i] * s[3];
            }
            m[x * 4 + 0] = (a0 + (1 << 7)) >> 8;
            m[x * 4 + 1] = (a1 + (1 << 7)) >> 8;
            m[x * 4 + 2] = (a2 + (1 << 7)) >> 8;
            m[x * 4 + 3] = (a3 + (1 << 7)) >> 8;
        }
    }
    QImage out = NewPixelImage(target, src.format());
    if (out.isNull())
        return out;
    std::vector<std::int64_t> acc(std::size_t(tw) * 4);
    for (int y = 0; y < target.height(); ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        const std::int32_t* w = down.Weights.data() + std::size_t(y) * down.Stride;
        for (int i = 0; i < down.Count[std::size_t(y)]; ++i) {
            const std::int32_t* m =
                middle.data() + std::size_t(down.First[std::size_t(y)] + i) * tw * 4;
            for (int k = 0; k < tw * 4; ++k)
                acc[std::size_t(k)] += std::int64_t(w[i]) * m[k];
        }
        std::uint8_t* d = out.scanLine(y);
        for (int k = 0; k < tw * 4; ++k) {
            const std::int64_t v = (acc[std::size_t(k)] + (std::int64_t(1) << 19)) >> 20;
            d[k] = std::uint8_t(std::clamp<std::int64_t>(v, 0, 255));
        }
        if (out.format() == QImage::Format_ARGB32_Premultiplied) {
            // The filter's lobes may push a colour above its alpha: keep it a valid pixel.
            for (int x = 0; x < tw; ++x)
                for (int c = 0; c < 3; ++c)
                    d[x * 4 + c] = std::min(d[x * 4 + c], d[x * 4 + 3]);
        }
    }
    return alpha ? out.convertToFormat(QImage::Format_ARGB32) : out;
}

void FitInto(int& W, int& H, int SrcW, int SrcH) {
    if (W == 0 || H == 0 || SrcW == 0 || SrcH == 0) {
        W = SrcW;
        H = SrcH;
        return;
    }
    // The longer side of the source becomes the smaller requested side, the other keeps the
    // proportion (truncated). Whole numbers, not a floating-point scale: a scale rounded to a float
    // lies a little above the exact quotient and cost a pixel (1024 x 768 into 600 gave 599 x 449).
    const std::int64_t target = std::min(W, H);
    const std::int64_t longer = SrcH < SrcW ? SrcW : SrcH;
    auto toInt = [](std::int64_t v) {
        return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    };
    W = toInt(SrcW * target / longer);
    H = toInt(SrcH * target / longer);
}
