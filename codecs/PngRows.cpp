// The PNG row filters undone and the rows widened to 4-byte picture pixels. The plain code works
// byte by byte along a row and is built everywhere. On x86 (see Simd.h) SSE code does the same a
// pixel at a time in a vector register, and undoes pairs of Average and Paeth rows together, the
// second row one pixel behind, so that their chains of dependent pixels overlap; RGB rows are
// widened with SSSE3 shuffles where the processor has them.
#include "PngRows.h"
#include "Simd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if QUARVEL_SSE2
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

using std::size_t;
using std::uint32_t;
using std::uint8_t;

// ---- Row filters ----
// `raw` is the filtered row, `prev` the previous unfiltered row (zeros above the first row),
// `cur` receives the unfiltered row; `n` is the row's length in bytes. The row buffers have a
// few bytes of room past the row's end.

namespace plain {

void UnfilterUp(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    for (size_t i = 0; i < n; ++i)
        cur[i] = uint8_t(raw[i] + prev[i]);
}

// One byte a pixel (grey): the pixel to the left stays in a register.
void UnfilterSub1(const uint8_t* raw, uint8_t* cur, size_t n) {
    uint8_t a = 0;
    for (size_t i = 0; i < n; ++i)
        cur[i] = a = uint8_t(raw[i] + a);
}

void UnfilterAverage1(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    unsigned a = 0;
    for (size_t i = 0; i < n; ++i)
        cur[i] = uint8_t(a = uint8_t(raw[i] + ((a + prev[i]) >> 1)));
}

int PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

void UnfilterPaeth1(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    int a = 0, c = 0;
    for (size_t i = 0; i < n; ++i) {
        const int b = prev[i];
        a = uint8_t(raw[i] + PaethPredictor(a, b, c));
        cur[i] = uint8_t(a);
        c = b;
    }
}

// Three and four bytes a pixel: the first pixel has nothing to its left.
template <int Bpp> void UnfilterSub(const uint8_t* raw, uint8_t* cur, size_t n) {
    const size_t first = std::min<size_t>(Bpp, n);
    std::memcpy(cur, raw, first);
    for (size_t i = first; i < n; ++i)
        cur[i] = uint8_t(raw[i] + cur[i - Bpp]);
}

template <int Bpp>
void UnfilterAverage(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    const size_t first = std::min<size_t>(Bpp, n);
    for (size_t i = 0; i < first; ++i)
        cur[i] = uint8_t(raw[i] + (prev[i] >> 1));
    for (size_t i = first; i < n; ++i)
        cur[i] = uint8_t(raw[i] + ((unsigned(cur[i - Bpp]) + prev[i]) >> 1));
}

template <int Bpp>
void UnfilterPaeth(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    const size_t first = std::min<size_t>(Bpp, n);
    for (size_t i = 0; i < first; ++i) // the predictor of (0, b, 0) is b
        cur[i] = uint8_t(raw[i] + prev[i]);
    for (size_t i = first; i < n; ++i)
        cur[i] = uint8_t(raw[i] + PaethPredictor(cur[i - Bpp], prev[i], prev[i - Bpp]));
}

template <int Bpp>
bool Unfilter(uint8_t filter, const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    switch (filter) {
    case 0:
        std::memcpy(cur, raw, n);
        return true;
    case 1:
        if constexpr (Bpp == 1)
            UnfilterSub1(raw, cur, n);
        else
            UnfilterSub<Bpp>(raw, cur, n);
        return true;
    case 2:
        UnfilterUp(raw, prev, cur, n);
        return true;
    case 3:
        if constexpr (Bpp == 1)
            UnfilterAverage1(raw, prev, cur, n);
        else
            UnfilterAverage<Bpp>(raw, prev, cur, n);
        return true;
    case 4:
        if constexpr (Bpp == 1)
            UnfilterPaeth1(raw, prev, cur, n);
        else
            UnfilterPaeth<Bpp>(raw, prev, cur, n);
        return true;
    default:
        return false;
    }
}

// One row at a time.
template <int Bpp> struct TRows {
    static constexpr bool Pairs = false;
    static bool Pair(uint8_t, uint8_t, const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*,
                     uint8_t*, size_t) {
        return false;
    }
    static bool Row(uint8_t filter, const uint8_t* raw, const uint8_t* prev, uint8_t* cur,
                    size_t n) {
        return Unfilter<Bpp>(filter, raw, prev, cur, n);
    }
};

} // namespace plain

#if QUARVEL_SSE2
namespace sse {

void UnfilterUp(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + i), _mm_add_epi8(r, p));
    }
    for (; i < n; ++i)
        cur[i] = uint8_t(raw[i] + prev[i]);
}

// A pixel in the low lanes of a vector. Four bytes are read when the row has them, as a load
// pieced together from smaller ones stalls; the byte past a three-byte pixel lands in a lane
// that never mixes with the others.
template <int Bpp> __m128i LoadPixel(const uint8_t* p, bool last) {
    uint32_t v;
    if (Bpp == 4 || !last)
        std::memcpy(&v, p, 4);
    else
        v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    return _mm_cvtsi32_si128(int(v));
}

// Stores four bytes: the row buffers have room past the row, and the next pixel overwrites the
// extra byte.
void StorePixel(uint8_t* p, __m128i v) {
    const uint32_t x = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &x, 4);
}

// Three and four bytes a pixel: one pixel at a time in a vector register, as each depends on the
// one before it.
template <int Bpp> void UnfilterSub(const uint8_t* raw, uint8_t* cur, size_t n) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i < n; i += Bpp) {
        a = _mm_add_epi8(a, LoadPixel<Bpp>(raw + i, i + 4 > n));
        StorePixel(cur + i, a);
    }
}

__m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

__m128i Abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// The Average and Paeth predictors pixel by pixel along a row: Step takes the pixel above and
// the filtered pixel (bytes in the low lanes) and gives the unfiltered one.
struct TAverage {
    __m128i A = _mm_setzero_si128(); // the pixel to the left

    __m128i Step(__m128i b, __m128i x) {
        // (a + b) / 2 rounded down: the rounded-up average less the carry of the odd sums.
        const __m128i avg =
            _mm_sub_epi8(_mm_avg_epu8(A, b), _mm_and_si128(_mm_xor_si128(A, b), _mm_set1_epi8(1)));
        A = _mm_add_epi8(x, avg);
        return A;
    }
};

struct TPaeth {
    __m128i A = _mm_setzero_si128(); // left and upper left, in 16-bit lanes
    __m128i C = _mm_setzero_si128();

    __m128i Step(__m128i b8, __m128i x8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i b = _mm_unpacklo_epi8(b8, zero);
        // p = a + b - c; the distances of p to a, b and c.
        const __m128i db = _mm_sub_epi16(b, C);
        const __m128i da = _mm_sub_epi16(A, C);
        const __m128i pa = Abs16(db);
        const __m128i pb = Abs16(da);
        const __m128i pc = Abs16(_mm_add_epi16(da, db));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to a, then b, then c.
        const __m128i predictor =
            Select(_mm_cmpeq_epi16(smallest, pa), A, Select(_mm_cmpeq_epi16(smallest, pb), b, C));
        // Add byte-wise so each lane wraps at 256; the upper bytes stay zero.
        A = _mm_add_epi8(_mm_unpacklo_epi8(x8, zero), predictor);
        C = b;
        return _mm_packus_epi16(A, A);
    }
};

template <class Predictor, int Bpp>
void UnfilterRow(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    Predictor f;
    for (size_t i = 0; i < n; i += Bpp)
        StorePixel(cur + i,
                   f.Step(LoadPixel<Bpp>(prev + i, false), LoadPixel<Bpp>(raw + i, i + 4 > n)));
}

// Two rows at once, the second one pixel behind the first: the two chains of dependent pixels
// then overlap, which nearly halves the time of these predictors.
template <class First, class Second, int Bpp>
void UnfilterRows(const uint8_t* raw0, const uint8_t* raw1, const uint8_t* prev, uint8_t* cur,
                  uint8_t* next, size_t n) {
    First f0;
    Second f1;
    for (size_t i = 0; i < n; i += Bpp) {
        const bool last = i + 4 > n;
        const __m128i above =
            f0.Step(LoadPixel<Bpp>(prev + i, false), LoadPixel<Bpp>(raw0 + i, last));
        StorePixel(cur + i, above);
        StorePixel(next + i, f1.Step(above, LoadPixel<Bpp>(raw1 + i, last)));
    }
}

// Rows y and y + 1 when both use Average or Paeth; false otherwise.
template <int Bpp>
bool UnfilterPair(uint8_t f0, uint8_t f1, const uint8_t* raw0, const uint8_t* raw1,
                  const uint8_t* prev, uint8_t* cur, uint8_t* next, size_t n) {
    switch (f0 * 8 + f1) {
    case 3 * 8 + 3:
        UnfilterRows<TAverage, TAverage, Bpp>(raw0, raw1, prev, cur, next, n);
        return true;
    case 3 * 8 + 4:
        UnfilterRows<TAverage, TPaeth, Bpp>(raw0, raw1, prev, cur, next, n);
        return true;
    case 4 * 8 + 3:
        UnfilterRows<TPaeth, TAverage, Bpp>(raw0, raw1, prev, cur, next, n);
        return true;
    case 4 * 8 + 4:
        UnfilterRows<TPaeth, TPaeth, Bpp>(raw0, raw1, prev, cur, next, n);
        return true;
    default:
        return false;
    }
}

// Grey rows keep the plain byte loops except for Up: one byte a pixel leaves nothing to gain
// from a vector for a pixel.
template <int Bpp>
bool Unfilter(uint8_t filter, const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    switch (filter) {
    case 0:
        std::memcpy(cur, raw, n);
        return true;
    case 1:
        if constexpr (Bpp == 1)
            plain::UnfilterSub1(raw, cur, n);
        else
            UnfilterSub<Bpp>(raw, cur, n);
        return true;
    case 2:
        UnfilterUp(raw, prev, cur, n);
        return true;
    case 3:
        if constexpr (Bpp == 1)
            plain::UnfilterAverage1(raw, prev, cur, n);
        else
            UnfilterRow<TAverage, Bpp>(raw, prev, cur, n);
        return true;
    case 4:
        if constexpr (Bpp == 1)
            plain::UnfilterPaeth1(raw, prev, cur, n);
        else
            UnfilterRow<TPaeth, Bpp>(raw, prev, cur, n);
        return true;
    default:
        return false;
    }
}

// Pairs of rows where both use Average or Paeth, else one row at a time.
template <int Bpp> struct TRows {
    static constexpr bool Pairs = Bpp > 1;
    static bool Pair(uint8_t f0, uint8_t f1, const uint8_t* raw0, const uint8_t* raw1,
                     const uint8_t* prev, uint8_t* cur, uint8_t* next, size_t n) {
        return UnfilterPair<Bpp>(f0, f1, raw0, raw1, prev, cur, next, n);
    }
    static bool Row(uint8_t filter, const uint8_t* raw, const uint8_t* prev, uint8_t* cur,
                    size_t n) {
        return Unfilter<Bpp>(filter, raw, prev, cur, n);
    }
};

} // namespace sse
#endif

// ---- Unfiltered rows to picture rows ----

void ExpandRgbScalar(const uint8_t* in, uint32_t* out, size_t from, size_t width) {
    for (size_t x = from; x < width; ++x)
        out[x] = 0xFF000000u | (uint32_t(in[3 * x]) << 16) | (uint32_t(in[3 * x + 1]) << 8) |
                 in[3 * x + 2];
}

void ExpandRgbPlain(const uint8_t* in, uint32_t* out, size_t width) {
    ExpandRgbScalar(in, out, 0, width);
}

#if QUARVEL_SSE2
// Needs 4 readable bytes past the row's end. Built for SSSE3 whatever the build targets, and
// called only when the processor has it.
__attribute__((target("ssse3"))) void ExpandRgbSsse3(const uint8_t* in, uint32_t* out,
                                                     size_t width) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_shuffle_epi8(rgb, order), opaque));
    }
    ExpandRgbScalar(in, out, x, width);
}

bool HasSsse3() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

void ExpandRgbSse(const uint8_t* in, uint32_t* out, size_t width) {
    if (HasSsse3())
        ExpandRgbSsse3(in, out, width);
    else
        ExpandRgbScalar(in, out, 0, width);
}
#endif

void ExpandRgba(const uint8_t* in, uint32_t* out, size_t width) {
    for (size_t x = 0; x < width; ++x) {
        uint32_t p;
        std::memcpy(&p, in + 4 * x, 4); // bytes R G B A
        out[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

void ExpandGrey(const uint8_t* in, uint32_t* out, size_t width) {
    for (size_t x = 0; x < width; ++x)
        out[x] = 0xFF000000u | (uint32_t(in[x]) * 0x010101u);
}

template <class Rows>
bool ToPicture(const uint8_t* raw, size_t rowBytes, QImage& picture,
               void (*expand)(const uint8_t*, uint32_t*, size_t)) {
    constexpr size_t Tail = 16; // slack after each row for the wide loads and stores
    const size_t stride = rowBytes + Tail;
    std::vector<uint8_t> rows(3 * stride, 0); // the row above the first is zeros
    uint8_t* prev = rows.data();
    uint8_t* cur = prev + stride;
    uint8_t* next = cur + stride;
    const size_t width = size_t(picture.width());
    const int height = picture.height();
    uchar* bits = picture.bits();
    const size_t pictureStride = size_t(picture.bytesPerLine());
    auto line = [&](int y) { return raw + size_t(y) * (rowBytes + 1); };
    auto out = [&](int y) { return reinterpret_cast<uint32_t*>(bits + size_t(y) * pictureStride); };
    for (int y = 0; y < height;) {
        const uint8_t* line0 = line(y);
        if constexpr (Rows::Pairs) {
            if (y + 1 < height) {
                const uint8_t* line1 = line(y + 1);
                if (Rows::Pair(line0[0], line1[0], line0 + 1, line1 + 1, prev, cur, next,
                               rowBytes)) {
                    expand(cur, out(y), width);
                    expand(next, out(y + 1), width);
                    std::swap(prev, next);
                    y += 2;
                    continue;
                }
            }
        }
        if (!Rows::Row(line0[0], line0 + 1, prev, cur, rowBytes))
            return false;
        expand(cur, out(y), width);
        std::swap(prev, cur);
        ++y;
    }
    return true;
}

} // namespace

bool PngRowsToPicture(const uint8_t* raw, size_t rowBytes, int channels, QImage& picture,
                      TCodePath path) {
#if QUARVEL_SSE2
    if (path == TCodePath::Simd) {
        switch (channels) {
        case 1:
            return ToPicture<sse::TRows<1>>(raw, rowBytes, picture, ExpandGrey);
        case 3:
            return ToPicture<sse::TRows<3>>(raw, rowBytes, picture, ExpandRgbSse);
        default:
            return ToPicture<sse::TRows<4>>(raw, rowBytes, picture, ExpandRgba);
        }
    }
#else
    (void)path;
#endif
    switch (channels) {
    case 1:
        return ToPicture<plain::TRows<1>>(raw, rowBytes, picture, ExpandGrey);
    case 3:
        return ToPicture<plain::TRows<3>>(raw, rowBytes, picture, ExpandRgbPlain);
    default:
        return ToPicture<plain::TRows<4>>(raw, rowBytes, picture, ExpandRgba);
    }
}
