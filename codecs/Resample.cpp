// Shrinking a picture with a Lanczos filter (three lobes), the way careful image tools shrink:
// sharper than averaging the pixels each target pixel covers, without the aliasing of plain
// sampling. The filter is widened by the scale, so every source pixel counts however far the
// picture shrinks (a fitted JPEG arrives at about twice the target, so few taps are needed).
#include "Resample.h"

#include "PixelMemory.h"

#if QUARVEL_SSE2
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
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
    // The weights two by two as 16-bit pairs (the first in the low half, 0 past the count),
    // PairStride per target position, for the SSE code; empty when some weight does not fit in 16
    // bits or the magnitudes of a position's weights add up to more than Narrow.
    std::vector<std::int32_t> Pairs;
    int PairStride = 0;
};

// The largest sum of weight magnitudes of one position the SSE code takes. It keeps the 16-bit
// rows between the passes (|value| <= 255 * Narrow / 256) and the 32-bit sums of the second pass
// (Narrow * 32640 plus the rounding) exact, so that both codes give the same bytes. Lanczos
// weights add up to about 1.2 * One.
constexpr std::int64_t Narrow = 2 * One;

void MakePairs(TTaps& taps, int target) {
    taps.PairStride = (taps.Stride + 1) / 2;
    std::vector<std::int32_t> pairs(std::size_t(target) * taps.PairStride);
    for (int t = 0; t < target; ++t) {
        const std::int32_t* w = taps.Weights.data() + std::size_t(t) * taps.Stride;
        std::int64_t magnitude = 0;
        for (int i = 0; i < taps.Stride; ++i) {
            if (w[i] < -32768 || w[i] > 32767)
                return;
            magnitude += std::abs(w[i]);
        }
        if (magnitude > Narrow)
            return;
        for (int j = 0; j < taps.PairStride; ++j) {
            const std::int32_t low = w[2 * j];
            const std::int32_t high = 2 * j + 1 < taps.Stride ? w[2 * j + 1] : 0;
            pairs[std::size_t(t) * taps.PairStride + j] =
                std::int32_t(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(high) << 16));
        }
    }
    taps.Pairs = std::move(pairs);
}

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
    MakePairs(taps, target);
    return taps;
}

// The plain code: across into 32-bit rows that keep 6 bits below the 8 of each channel, then
// down with 64-bit sums.
void ShrinkPlain(const QImage& src, const TTaps& across, const TTaps& down, QImage& out) {
    const int tw = out.width();
    // Every value is written before it is read: no clearing of memory the size of the picture.
    const std::size_t rowValues = std::size_t(tw) * 4;
    const auto middle =
        std::make_unique_for_overwrite<std::int32_t[]>(rowValues * std::size_t(src.height()));
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* row = src.constScanLine(y);
        std::int32_t* m = middle.get() + std::size_t(y) * rowValues;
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
    std::vector<std::int64_t> acc(rowValues);
    for (int y = 0; y < out.height(); ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        const std::int32_t* w = down.Weights.data() + std::size_t(y) * down.Stride;
        for (int i = 0; i < down.Count[std::size_t(y)]; ++i) {
            const std::int32_t* m =
                middle.get() + std::size_t(down.First[std::size_t(y)] + i) * rowValues;
            for (std::size_t k = 0; k < rowValues; ++k)
                acc[k] += std::int64_t(w[i]) * m[k];
        }
        std::uint8_t* d = out.scanLine(y);
        for (std::size_t k = 0; k < rowValues; ++k) {
            const std::int64_t v = (acc[k] + (std::int64_t(1) << 19)) >> 20;
            d[k] = std::uint8_t(std::clamp<std::int64_t>(v, 0, 255));
        }
    }
}

#if QUARVEL_SSE2
// The SSE code, the same sums in another order: across, two source pixels a step, their channels
// interleaved and multiplied by the pair of weights (pmaddwd) into 32-bit sums, rounded into
// 16-bit rows; down, two rows a step the same way, eight values at a time.
void ShrinkSse(const QImage& src, const TTaps& across, const TTaps& down, QImage& out) {
    const int tw = out.width();
    const std::size_t rowValues = std::size_t(tw) * 4;
    const auto middle =
        std::make_unique_for_overwrite<std::int16_t[]>(rowValues * std::size_t(src.height()));
    const __m128i zero = _mm_setzero_si128();
    const __m128i roundAcross = _mm_set1_epi32(1 << 7);
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* row = src.constScanLine(y);
        std::int16_t* m = middle.get() + std::size_t(y) * rowValues;
        for (int x = 0; x < tw; ++x) {
            const std::int32_t* pairs = across.Pairs.data() + std::size_t(x) * across.PairStride;
            const std::uint8_t* s = row + std::size_t(across.First[std::size_t(x)]) * 4;
            const int count = across.Count[std::size_t(x)];
            __m128i acc = roundAcross;
            int i = 0;
            for (; i + 1 < count; i += 2, s += 8) {
                // b0 g0 r0 a0 b1 g1 r1 a1, then b0 b1 g0 g1 r0 r1 a0 a1
                __m128i p =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero);
                p = _mm_unpacklo_epi16(p, _mm_srli_si128(p, 8));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(p, _mm_set1_epi32(pairs[i / 2])));
            }
            if (i < count) {
                // The last pixel alone; the second weight of its pair is 0.
                std::int32_t last;
                std::memcpy(&last, s, 4);
                __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero);
                p = _mm_unpacklo_epi16(p, zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(p, _mm_set1_epi32(pairs[i / 2])));
            }
            acc = _mm_srai_epi32(acc, 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(m + std::size_t(x) * 4),
                             _mm_packs_epi32(acc, acc));
        }
    }
    const __m128i roundDown = _mm_set1_epi32(1 << 19);
    for (int y = 0; y < out.height(); ++y) {
        const std::int32_t* pairs = down.Pairs.data() + std::size_t(y) * down.PairStride;
        const std::int16_t* top =
            middle.get() + std::size_t(down.First[std::size_t(y)]) * rowValues;
        const int count = down.Count[std::size_t(y)];
        std::uint8_t* d = out.scanLine(y);
        std::size_t k = 0;
        for (; k + 8 <= rowValues; k += 8) {
            __m128i low = roundDown;
            __m128i high = roundDown;
            for (int i = 0; i < count; i += 2) {
                const std::int16_t* a = top + std::size_t(i) * rowValues + k;
                // An odd last row pairs with itself; the second weight of its pair is 0.
                const std::int16_t* b = i + 1 < count ? a + rowValues : a;
                const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
                const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
                const __m128i w = _mm_set1_epi32(pairs[i / 2]);
                low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), w));
                high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), w));
            }
            // Shifted, then clamped to 0..255 by the saturating packs.
            const __m128i v = _mm_packs_epi32(_mm_srai_epi32(low, 20), _mm_srai_epi32(high, 20));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(v, v));
        }
        const std::int32_t* w = down.Weights.data() + std::size_t(y) * down.Stride;
        for (; k < rowValues; ++k) {
            std::int32_t sum = 1 << 19;
            for (int i = 0; i < count; ++i)
                sum += w[i] * top[std::size_t(i) * rowValues + k];
            d[k] = std::uint8_t(std::clamp(sum >> 20, 0, 255));
        }
    }
}
#endif

} // namespace

QImage ShrinkLanczos(const QImage& image, QSize target, TCodePath path) {
    if (image.isNull() || target.isEmpty() || target.width() > image.width() ||
        target.height() > image.height())
        return {};
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const QImage src = alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    const TTaps across = MakeTaps(src.width(), target.width());
    const TTaps down = MakeTaps(src.height(), target.height());

    QImage out = NewPixelImage(target, src.format());
    if (out.isNull())
        return out;
#if QUARVEL_SSE2
    if (path == TCodePath::Simd && !across.Pairs.empty() && !down.Pairs.empty())
        ShrinkSse(src, across, down, out);
    else
        ShrinkPlain(src, across, down, out);
#else
    (void)path;
    ShrinkPlain(src, across, down, out);
#endif
    if (out.format() == QImage::Format_ARGB32_Premultiplied) {
        // The filter's lobes may push a colour above its alpha: keep it a valid pixel.
        const int tw = target.width();
        for (int y = 0; y < target.height(); ++y) {
            std::uint8_t* d = out.scanLine(y);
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
