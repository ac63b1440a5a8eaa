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

// The taps of one target position: the first source position and the fixed-point weights of the
// source positions from there on (at most Stride of them), adding up to exactly One.
class TTapMaker {
public:
    TTapMaker(int source, int target)
        : FSource(source), FScale(double(source) / target), FSupport(Lobes * FScale),
          Stride(int(std::ceil(FSupport)) * 2 + 1), FW(std::size_t(Stride)) {}

    // Writes the Count weights of target position t to `out` (room for Stride) and returns its
    // first source position.
    int Make(int t, std::int32_t* out, int& count) {
        const double centre = (t + 0.5) * FScale;
        const int first = std::max(0, int(std::floor(centre - FSupport)));
        const int last = std::min(FSource - 1, int(std::ceil(centre + FSupport)));
        count = std::min(last - first + 1, Stride);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            FW[std::size_t(i)] = Lanczos((first + i + 0.5 - centre) / FScale);
            sum += FW[std::size_t(i)];
        }
        std::int32_t total = 0;
        int biggest = 0;
        for (int i = 0; i < count; ++i) {
            out[i] = std::int32_t(std::lround(FW[std::size_t(i)] / sum * One));
            total += out[i];
            if (out[i] > out[biggest])
                biggest = i;
        }
        out[biggest] += One - total; // a flat picture stays exactly flat
        return first;
    }

private:
    int FSource;
    double FScale;
    double FSupport;

public:
    const int Stride;

private:
    std::vector<double> FW;
};

// For each target position, its taps (TTapMaker), kept for the whole pass.
struct TTaps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<std::int32_t> Weights; // Stride per target position
    int Stride = 0;
};

TTaps MakeTaps(int source, int target) {
    TTapMaker maker(source, target);
    TTaps taps;
    taps.Stride = maker.Stride;
    taps.First.resize(std::size_t(target));
    taps.Count.resize(std::size_t(target));
    taps.Weights.assign(std::size_t(target) * taps.Stride, 0);
    for (int t = 0; t < target; ++t)
        taps.First[std::size_t(t)] = maker.Make(
            t, taps.Weights.data() + std::size_t(t) * taps.Stride, taps.Count[std::size_t(t)]);
    return taps;
}

// The table of taps across is kept while it stays this small; a wider one (a picture millions of
// pixels wide and so only a few rows high) is made again for each row instead.
constexpr std::size_t KeptTapBytes = std::size_t(64) << 20;

// One row of 8-bit pixels (premultiplied when it has alpha) filtered across into `m`: Width
// target pixels of 4 channels that keep 6 bits below the 8 of each channel.
void FilterAcross(const std::uint8_t* row, int tw, const int* first, const int* count,
                  const std::int32_t* weights, int stride, std::int32_t* m) {
    for (int x = 0; x < tw; ++x) {
        const std::int32_t* w = weights + std::size_t(x) * stride;
        const std::uint8_t* s = row + std::size_t(first[x]) * 4;
        std::int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        for (int i = 0; i < count[x]; ++i, s += 4) {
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

} // namespace

QImage ShrinkLanczos(const QImage& image, QSize target) {
    if (image.isNull() || target.isEmpty() || target.width() > image.width() ||
        target.height() > image.height())
        return {};
    const bool alpha = image.format() == QImage::Format_ARGB32;
    if (!alpha && image.format() != QImage::Format_RGB32)
        return {};
    const QImage::Format filtered =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const int sw = image.width();
    const int sh = image.height();
    const int tw = target.width();

    // Across first, down after, a target row at a time: only the filtered rows one target row
    // takes are kept (a ring of Stride rows), and the taps down are made for each target row as
    // it comes, so that the working memory does not grow with the picture's height (a picture of
    // one column and millions of rows would otherwise need many times its own size).
    TTapMaker acrossMaker(sw, tw);
    const bool keepAcross =
        std::size_t(tw) * std::size_t(acrossMaker.Stride) * sizeof(std::int32_t) <= KeptTapBytes;
    TTaps across;
    std::vector<int> oneFirst(1), oneCount(1);
    std::vector<std::int32_t> oneWeights;
    if (keepAcross)
        across = MakeTaps(sw, tw);
    else
        oneWeights.resize(std::size_t(acrossMaker.Stride));
    TTapMaker downMaker(sh, target.height());
    const int ring = downMaker.Stride;
    std::vector<std::int32_t> middle(std::size_t(tw) * 4 * std::size_t(ring));
    std::vector<std::int32_t> downWeights(static_cast<std::size_t>(ring));
    // A row of the source premultiplied, when it has alpha (as Qt's conversion would make it).
    std::vector<std::uint32_t> premultiplied(alpha ? std::size_t(sw) : 0);
    int filteredRows = 0; // source rows filtered across so far, in order

    auto filterRow = [&](int y) {
        const std::uint8_t* row = image.constScanLine(y);
        if (alpha) {
            const auto* p = reinterpret_cast<const QRgb*>(row);
            for (int x = 0; x < sw; ++x)
                premultiplied[std::size_t(x)] = qPremultiply(p[x]);
            row = reinterpret_cast<const std::uint8_t*>(premultiplied.data());
        }
        std::int32_t* m = middle.data() + std::size_t(y % ring) * tw * 4;
        if (keepAcross) {
            FilterAcross(row, tw, across.First.data(), across.Count.data(), across.Weights.data(),
                         across.Stride, m);
            return;
        }
        for (int x = 0; x < tw; ++x) {
            oneFirst[0] = acrossMaker.Make(x, oneWeights.data(), oneCount[0]);
            FilterAcross(row, 1, oneFirst.data(), oneCount.data(), oneWeights.data(), 0,
                         m + std::size_t(x) * 4);
        }
    };

    QImage out = NewPixelImage(target, filtered);
    if (out.isNull())
        return out;
    std::vector<std::int64_t> acc(std::size_t(tw) * 4);
    for (int y = 0; y < target.height(); ++y) {
        int count = 0;
        const int first = downMaker.Make(y, downWeights.data(), count);
        for (; filteredRows < first + count; ++filteredRows)
            filterRow(filteredRows);
        std::fill(acc.begin(), acc.end(), 0);
        const std::int32_t* w = downWeights.data();
        for (int i = 0; i < count; ++i) {
            const std::int32_t* m = middle.data() + std::size_t((first + i) % ring) * tw * 4;
            for (int k = 0; k < tw * 4; ++k)
                acc[std::size_t(k)] += std::int64_t(w[i]) * m[k];
        }
        std::uint8_t* d = out.scanLine(y);
        for (int k = 0; k < tw * 4; ++k) {
            const std::int64_t v = (acc[std::size_t(k)] + (std::int64_t(1) << 19)) >> 20;
            d[k] = std::uint8_t(std::clamp<std::int64_t>(v, 0, 255));
        }
        if (alpha) {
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
