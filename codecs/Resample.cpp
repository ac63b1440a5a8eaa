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

// The largest sum of weight magnitudes of one position the SSE code takes. It keeps the 16-bit
// rows between the passes (|value| <= 255 * Narrow / 256) and the 32-bit sums of the pass down
// (Narrow * 32640 plus the rounding) exact, so that both codes give the same bytes. Lanczos
// weights add up to about 1.2 * One.
constexpr std::int64_t Narrow = 2 * One;

// The `count` weights of one position two by two as 16-bit pairs (the first in the low half, 0
// past the count) into `pairs` (room for (count + 1) / 2), for the SSE code; false when some
// weight does not fit in 16 bits or their magnitudes add up to more than Narrow.
bool MakePairs(const std::int32_t* w, int count, std::int32_t* pairs) {
    std::int64_t magnitude = 0;
    for (int i = 0; i < count; ++i) {
        if (w[i] < -32768 || w[i] > 32767)
            return false;
        magnitude += std::abs(w[i]);
    }
    if (magnitude > Narrow)
        return false;
    for (int j = 0; j < (count + 1) / 2; ++j) {
        const std::int32_t low = w[2 * j];
        const std::int32_t high = 2 * j + 1 < count ? w[2 * j + 1] : 0;
        pairs[j] = std::int32_t(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(high) << 16));
    }
    return true;
}

// For each target position, its taps (TTapMaker), kept for the whole pass.
struct TTaps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<std::int32_t> Weights; // Stride per target position
    int Stride = 0;
    // The weights as 16-bit pairs (MakePairs), PairStride per target position, when asked for and
    // every position's weights fit; empty otherwise.
    std::vector<std::int32_t> Pairs;
    int PairStride = 0;
};

TTaps MakeTaps(int source, int target, bool pairs) {
    TTapMaker maker(source, target);
    TTaps taps;
    taps.Stride = maker.Stride;
    taps.First.resize(std::size_t(target));
    taps.Count.resize(std::size_t(target));
    taps.Weights.assign(std::size_t(target) * taps.Stride, 0);
    for (int t = 0; t < target; ++t)
        taps.First[std::size_t(t)] = maker.Make(
            t, taps.Weights.data() + std::size_t(t) * taps.Stride, taps.Count[std::size_t(t)]);
    if (pairs) {
        taps.PairStride = (taps.Stride + 1) / 2;
        taps.Pairs.resize(std::size_t(target) * taps.PairStride);
        for (int t = 0; t < target; ++t)
            if (!MakePairs(taps.Weights.data() + std::size_t(t) * taps.Stride,
                           taps.Count[std::size_t(t)],
                           taps.Pairs.data() + std::size_t(t) * taps.PairStride)) {
                taps.Pairs = {};
                break;
            }
    }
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

// Values `from` to `to` of one target row: the `count` filtered rows (rowOf(i), 32-bit, or 16-bit
// from the SSE code across) weighted down with 64-bit sums in `acc`, rounded and clamped into `d`.
template <typename RowOf>
void FilterDown(RowOf rowOf, const std::int32_t* w, int count, std::size_t from, std::size_t to,
                std::int64_t* acc, std::uint8_t* d) {
    std::fill(acc + from, acc + to, 0);
    for (int i = 0; i < count; ++i) {
        const auto* m = rowOf(i);
        for (std::size_t k = from; k < to; ++k)
            acc[k] += std::int64_t(w[i]) * m[k];
    }
    for (std::size_t k = from; k < to; ++k) {
        const std::int64_t v = (acc[k] + (std::int64_t(1) << 19)) >> 20;
        d[k] = std::uint8_t(std::clamp<std::int64_t>(v, 0, 255));
    }
}

#if QUARVEL_SSE2
// FilterAcross in SSE, the same sums in another order into 16-bit values: two source pixels a
// step, their channels interleaved and multiplied by the pair of weights (pmaddwd) into 32-bit
// sums.
void FilterAcrossSse(const std::uint8_t* row, int tw, const int* first, const int* count,
                     const std::int32_t* pairs, int pairStride, std::int16_t* m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i roundAcross = _mm_set1_epi32(1 << 7);
    for (int x = 0; x < tw; ++x) {
        const std::int32_t* p2 = pairs + std::size_t(x) * pairStride;
        const std::uint8_t* s = row + std::size_t(first[x]) * 4;
        const int n = count[x];
        __m128i acc = roundAcross;
        int i = 0;
        for (; i + 1 < n; i += 2, s += 8) {
            // b0 g0 r0 a0 b1 g1 r1 a1, then b0 b1 g0 g1 r0 r1 a0 a1
            __m128i p =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero);
            p = _mm_unpacklo_epi16(p, _mm_srli_si128(p, 8));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(p, _mm_set1_epi32(p2[i / 2])));
        }
        if (i < n) {
            // The last pixel alone; the second weight of its pair is 0.
            std::int32_t last;
            std::memcpy(&last, s, 4);
            __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero);
            p = _mm_unpacklo_epi16(p, zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(p, _mm_set1_epi32(p2[i / 2])));
        }
        acc = _mm_srai_epi32(acc, 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m + std::size_t(x) * 4),
                         _mm_packs_epi32(acc, acc));
    }
}

// FilterDown in SSE over whole groups of eight values, then one of four (a row's pixels; returned:
// how many values it did): two rows a step, their values interleaved and multiplied by the pair
// of weights into 32-bit sums, which Narrow keeps exact.
std::size_t FilterDownSse(const std::int16_t* const* rows, const std::int32_t* pairs, int count,
                          std::size_t values, std::uint8_t* d) {
    const __m128i roundDown = _mm_set1_epi32(1 << 19);
    std::size_t k = 0;
    for (; k + 8 <= values; k += 8) {
        __m128i low = roundDown;
        __m128i high = roundDown;
        for (int i = 0; i < count; i += 2) {
            const std::int16_t* a = rows[i] + k;
            // An odd last row pairs with itself; the second weight of its pair is 0.
            const std::int16_t* b = i + 1 < count ? rows[i + 1] + k : a;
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
    if (k + 4 <= values) {
        // The last pixel of an odd width, or the one pixel of a row one pixel wide.
        __m128i sum = roundDown;
        for (int i = 0; i < count; i += 2) {
            const std::int16_t* a = rows[i] + k;
            const std::int16_t* b = i + 1 < count ? rows[i + 1] + k : a;
            const __m128i va = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
            const __m128i vb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), _mm_set1_epi32(pairs[i / 2])));
        }
        const __m128i v = _mm_packs_epi32(_mm_srai_epi32(sum, 20), _mm_setzero_si128());
        const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
        std::memcpy(d + k, &bytes, 4);
        k += 4;
    }
    return k;
}
#endif

} // namespace

QImage ShrinkLanczos(const QImage& image, QSize target, TCodePath path) {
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
    const std::size_t rowValues = std::size_t(tw) * 4;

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
        across = MakeTaps(sw, tw, SimdBuilt && path == TCodePath::Simd);
    else
        oneWeights.resize(std::size_t(acrossMaker.Stride));
    // The SSE code goes across into 16-bit rows when every position's weights fit Narrow; the
    // plain code (and the taps made per pixel of a very wide picture) into 32-bit rows.
    const bool sse = SimdBuilt && keepAcross && !across.Pairs.empty();
    TTapMaker downMaker(sh, target.height());
    const int ring = downMaker.Stride;
    std::vector<std::int32_t> middle(sse ? 0 : rowValues * std::size_t(ring));
    std::vector<std::int16_t> middle16(sse ? rowValues * std::size_t(ring) : 0);
    std::vector<std::int32_t> downWeights(static_cast<std::size_t>(ring));
    std::vector<std::int32_t> downPairs(sse ? std::size_t(ring + 1) / 2 : 0);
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
        const std::size_t slot = std::size_t(y % ring) * rowValues;
#if QUARVEL_SSE2
        if (sse) {
            FilterAcrossSse(row, tw, across.First.data(), across.Count.data(), across.Pairs.data(),
                            across.PairStride, middle16.data() + slot);
            return;
        }
#endif
        std::int32_t* m = middle.data() + slot;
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
    std::vector<std::int64_t> acc(rowValues);
    // For the SSE code, the filtered rows one target row takes, in order (the ring may wrap
    // between them).
    std::vector<const std::int16_t*> rows16(sse ? std::size_t(ring) : 0);
    for (int y = 0; y < target.height(); ++y) {
        int count = 0;
        const int first = downMaker.Make(y, downWeights.data(), count);
        for (; filteredRows < first + count; ++filteredRows)
            filterRow(filteredRows);
        std::uint8_t* d = out.scanLine(y);
        if (sse) {
            for (int i = 0; i < count; ++i)
                rows16[std::size_t(i)] =
                    middle16.data() + std::size_t((first + i) % ring) * rowValues;
            std::size_t done = 0;
#if QUARVEL_SSE2
            // A target row whose weights down do not fit Narrow is left to the 64-bit sums.
            if (MakePairs(downWeights.data(), count, downPairs.data()))
                done = FilterDownSse(rows16.data(), downPairs.data(), count, rowValues, d);
#endif
            FilterDown([&](int i) { return rows16[std::size_t(i)]; }, downWeights.data(), count,
                       done, rowValues, acc.data(), d);
        } else {
            FilterDown(
                [&](int i) { return middle.data() + std::size_t((first + i) % ring) * rowValues; },
                downWeights.data(), count, 0, rowValues, acc.data(), d);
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

// ---- The general resampler: any filter, either way, optionally in linear light ----

namespace {

// Catmull-Rom: the cubic of B = 0, C = 1/2, which passes through the samples (no blur of a
// picture that is not scaled) and keeps edges crisper than the smoother cubics.
double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// The triangle: bilinear when enlarging; widened by the scale when shrinking, so that every
// source pixel counts in proportion to how much of it a target pixel covers.
double Triangle(double x) {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

struct TKernel {
    double (*Weight)(double);
    double Support;
};

TKernel KernelOf(TResizeFilter filter) {
    switch (filter) {
    case TResizeFilter::Bicubic:
        return {CatmullRom, 2.0};
    case TResizeFilter::Bilinear:
        return {Triangle, 1.0};
    default:
        return {Lanczos, Lobes};
    }
}

// For each target position along one axis: the first source position and the float weights of
// the source positions from there on (adding up to 1).
struct TFloatTaps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<float> Weights; // Stride per target position
    int Stride = 0;
};

TFloatTaps MakeFloatTaps(int source, int target, TKernel kernel) {
    const double scale = double(source) / target;
    // Shrinking widens the kernel by the scale; enlarging samples it as it is.
    const double stretch = std::max(scale, 1.0);
    const double support = kernel.Support * stretch;
    TFloatTaps taps;
    taps.Stride = int(std::ceil(support)) * 2 + 2;
    taps.First.resize(std::size_t(target));
    taps.Count.resize(std::size_t(target));
    taps.Weights.assign(std::size_t(target) * std::size_t(taps.Stride), 0.0f);
    std::vector<double> w(std::size_t(taps.Stride));
    for (int t = 0; t < target; ++t) {
        const double centre = (t + 0.5) * scale;
        const int first = std::max(0, int(std::floor(centre - support)));
        const int last = std::min(source - 1, int(std::ceil(centre + support)));
        const int count = std::min(last - first + 1, taps.Stride);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            w[std::size_t(i)] = kernel.Weight((first + i + 0.5 - centre) / stretch);
            sum += w[std::size_t(i)];
        }
        if (std::fabs(sum) < 1e-12) {
            // No weight reaches a source pixel (cannot happen with these kernels and supports,
            // but a division by 0 must never): the nearest pixel alone.
            const int nearest = std::clamp(int(centre), first, first + count - 1);
            std::fill(w.begin(), w.begin() + count, 0.0);
            w[std::size_t(nearest - first)] = 1.0;
            sum = 1.0;
        }
        taps.First[std::size_t(t)] = first;
        taps.Count[std::size_t(t)] = count;
        float* out = taps.Weights.data() + std::size_t(t) * std::size_t(taps.Stride);
        for (int i = 0; i < count; ++i)
            out[i] = float(w[std::size_t(i)] / sum);
    }
    return taps;
}

// sRGB byte -> linear light, and linear light -> sRGB byte through a table fine enough that every
// byte survives the round trip.
constexpr int LinearSteps = 16384;

double SrgbToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

struct TLightTables {
    float ToFloat[256];               // a byte as a value from 0 to 1, linear or not
    std::vector<std::uint8_t> ToByte; // linear: LinearSteps + 1 entries; empty: plain rounding
};

const TLightTables& LightTables(bool linear) {
    static const TLightTables plain = [] {
        TLightTables t;
        for (int i = 0; i < 256; ++i)
            t.ToFloat[i] = float(i / 255.0);
        return t;
    }();
    static const TLightTables light = [] {
        TLightTables t;
        for (int i = 0; i < 256; ++i)
            t.ToFloat[i] = float(SrgbToLinear(i / 255.0));
        t.ToByte.resize(LinearSteps + 1);
        for (int i = 0; i <= LinearSteps; ++i)
            t.ToByte[std::size_t(i)] = std::uint8_t(
                std::lround(std::clamp(LinearToSrgb(double(i) / LinearSteps), 0.0, 1.0) * 255.0));
        return t;
    }();
    return linear ? light : plain;
}

std::uint8_t ToByte(float v, const TLightTables& tables) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (tables.ToByte.empty())
        return std::uint8_t(int(v * 255.0f + 0.5f));
    return tables.ToByte[std::size_t(int(v * LinearSteps + 0.5f))];
}

// Exact copies of the source pixel each target pixel's centre falls in.
QImage ResampleNearest(const QImage& image, QSize target) {
    QImage out = NewPixelImage(target, image.format());
    if (out.isNull())
        return out;
    const std::int64_t sw = image.width();
    const std::int64_t sh = image.height();
    const std::int64_t tw = target.width();
    const std::int64_t th = target.height();
    std::vector<int> column(std::size_t(target.width()));
    for (std::int64_t x = 0; x < tw; ++x)
        column[std::size_t(x)] = int((2 * x + 1) * sw / (2 * tw));
    for (std::int64_t y = 0; y < th; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(
            image.constScanLine(int((2 * y + 1) * sh / (2 * th))));
        auto* d = reinterpret_cast<std::uint32_t*>(out.scanLine(int(y)));
        for (std::int64_t x = 0; x < tw; ++x)
            d[x] = s[column[std::size_t(x)]];
    }
    return out;
}

} // namespace

QImage ResampleImage(const QImage& image, QSize target, TResizeFilter filter, bool linearLight) {
    if (image.isNull() || target.isEmpty())
        return {};
    const bool alpha = image.format() == QImage::Format_ARGB32;
    if (!alpha && image.format() != QImage::Format_RGB32)
        return {};
    if (filter == TResizeFilter::Nearest)
        return ResampleNearest(image, target);

    const int sw = image.width();
    const int tw = target.width();
    const TKernel kernel = KernelOf(filter);
    const TFloatTaps across = MakeFloatTaps(sw, tw, kernel);
    const TFloatTaps down = MakeFloatTaps(image.height(), target.height(), kernel);
    const TLightTables& tables = LightTables(linearLight);
    const std::size_t rowValues = std::size_t(tw) * 4;
    const int ring = down.Stride;

    QImage out = NewPixelImage(target, image.format());
    if (out.isNull())
        return out;
    // Across first, into a ring of filtered rows, then down a target row at a time, as
    // ShrinkLanczos does: the working memory stays a few rows.
    std::vector<float> middle(rowValues * std::size_t(ring));
    std::vector<float> source(std::size_t(sw) * 4);
    std::vector<float> sum(rowValues);
    int filteredRows = 0;
    auto filterRow = [&](int y) {
        // The row as premultiplied values (in linear light when asked: alpha is never a light
        // value and stays as it is).
        const auto* p = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < sw; ++x) {
            const std::uint32_t v = p[x];
            const float a = alpha ? float((v >> 24) / 255.0) : 1.0f;
            float* s = source.data() + std::size_t(x) * 4;
            s[0] = tables.ToFloat[v & 0xFF] * a;
            s[1] = tables.ToFloat[(v >> 8) & 0xFF] * a;
            s[2] = tables.ToFloat[(v >> 16) & 0xFF] * a;
            s[3] = a;
        }
        float* m = middle.data() + std::size_t(y % ring) * rowValues;
        for (int x = 0; x < tw; ++x) {
            const float* w = across.Weights.data() + std::size_t(x) * std::size_t(across.Stride);
            const float* s = source.data() + std::size_t(across.First[std::size_t(x)]) * 4;
            float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
            for (int i = 0; i < across.Count[std::size_t(x)]; ++i, s += 4) {
                c0 += w[i] * s[0];
                c1 += w[i] * s[1];
                c2 += w[i] * s[2];
                c3 += w[i] * s[3];
            }
            m[x * 4 + 0] = c0;
            m[x * 4 + 1] = c1;
            m[x * 4 + 2] = c2;
            m[x * 4 + 3] = c3;
        }
    };
    for (int y = 0; y < target.height(); ++y) {
        const int first = down.First[std::size_t(y)];
        const int count = down.Count[std::size_t(y)];
        for (; filteredRows < first + count; ++filteredRows)
            filterRow(filteredRows);
        const float* w = down.Weights.data() + std::size_t(y) * std::size_t(down.Stride);
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int i = 0; i < count; ++i) {
            const float* m = middle.data() + std::size_t((first + i) % ring) * rowValues;
            for (std::size_t k = 0; k < rowValues; ++k)
                sum[k] += w[i] * m[k];
        }
        auto* d = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            const float* s = sum.data() + std::size_t(x) * 4;
            const float a = alpha ? std::clamp(s[3], 0.0f, 1.0f) : 1.0f;
            const std::uint32_t ab = alpha ? std::uint32_t(int(a * 255.0f + 0.5f)) : 0xFFu;
            if (ab == 0) {
                d[x] = 0; // a pixel without any opacity gives no colour
                continue;
            }
            // Back to straight values; the lobes may push a colour above its alpha.
            const float unpremultiply = alpha ? 1.0f / a : 1.0f;
            d[x] = (ab << 24) | (std::uint32_t(ToByte(s[2] * unpremultiply, tables)) << 16) |
                   (std::uint32_t(ToByte(s[1] * unpremultiply, tables)) << 8) |
                   std::uint32_t(ToByte(s[0] * unpremultiply, tables));
        }
    }
    return out;
}

QImage SharpenLightly(QImage image) {
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return image;
    const bool alpha = image.format() == QImage::Format_ARGB32;
    if (!alpha && image.format() != QImage::Format_RGB32)
        return image;
    const int w = image.width();
    const int h = image.height();
    QImage out = NewPixelImage(image.size(), image.format());
    if (out.isNull())
        return out;
    auto rowOf = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(image.constScanLine(std::clamp(y, 0, h - 1)));
    };
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* rows[3] = {rowOf(y - 1), rowOf(y), rowOf(y + 1)};
        auto* d = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, w - 1)};
            const std::uint32_t centre = rows[1][x];
            std::uint32_t made = centre & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // The 1-2-1 blur in both directions (weights adding up to 16).
                int blur = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        blur += ((j == 1 ? 2 : 1) * (i == 1 ? 2 : 1)) *
                                int((rows[j][xs[i]] >> shift) & 0xFF);
                const int c = int((centre >> shift) & 0xFF);
                // c + (c - blur) / 2, rounded half up: 32 * value = 48 c - blur16.
                const int v = (48 * c - blur + 16) >> 5;
                made |= std::uint32_t(std::clamp(v, 0, 255)) << shift;
            }
            d[x] = (alpha && (centre >> 24) == 0) ? 0 : made;
        }
    }
    return out;
}
