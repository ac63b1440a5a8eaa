// Quarter turns of 32-bit pixels: in SSE registers 4 x 4 pixels at a time where the build has SSE
// (Simd.h), else in plain C++ that gives the same bytes.
#include "Turn.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if QUARVEL_SSE2
#include <emmintrin.h>
#endif

namespace {

// Moves every element of a W x H picture to the index a quarter turn gives:
//   counter-clockwise: d = (W - x - 1) * H + y
//   clockwise:         d = x * H + (H - 1 - y)
// The walk goes in square tiles so that the source rows read and the target rows written stay in
// the cache.
constexpr int Tile = 128;

inline std::size_t QuarterTarget(bool clockwise, int x, int y, int w, int h) {
    return clockwise ? std::size_t(x) * std::size_t(h) + std::size_t(h - 1 - y)
                     : std::size_t(w - x - 1) * std::size_t(h) + std::size_t(y);
}

// The pixels in columns [x0, x1) of rows [y0, y1), one by one; the inner walk goes down a column,
// along a target row.
void TurnQuarterArea(const std::uint32_t* source, std::uint32_t* target, int w, int h,
                     bool clockwise, int x0, int x1, int y0, int y1) {
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            target[QuarterTarget(clockwise, x, y, w, h)] =
                source[std::size_t(y) * std::size_t(w) + std::size_t(x)];
}

void TurnQuarterPlain(const std::uint32_t* source, std::uint32_t* target, int w, int h,
                      bool clockwise) {
    for (int y0 = 0; y0 < h; y0 += Tile)
        for (int x0 = 0; x0 < w; x0 += Tile)
            TurnQuarterArea(source, target, w, h, clockwise, x0, std::min(x0 + Tile, w), y0,
                            std::min(y0 + Tile, h));
}

// d = (H - y - 1) * W + (W - x - 1) = count - 1 - s: the array read backwards.
void TurnHalfPlain(const std::uint32_t* source, std::uint32_t* target, std::size_t from,
                   std::size_t count) {
    for (std::size_t s = from; s < count; ++s)
        target[count - 1 - s] = source[s];
}

#if QUARVEL_SSE2
// Inside a tile, blocks of 4 x 4 pixels are turned in registers; the columns right of the last
// whole block and the rows below it go one by one.
void TurnQuarterSse(const std::uint32_t* source, std::uint32_t* target, int w, int h,
                    bool clockwise) {
    const int w4 = w & ~3;
    const int h4 = h & ~3;
    const std::uint32_t* s = source;
    std::uint32_t* d = target;
    const std::size_t sw = std::size_t(w);
    const std::size_t th = std::size_t(h);
    for (int y0 = 0; y0 < h4; y0 += Tile) {
        const int y1 = std::min(y0 + Tile, h4);
        for (int x0 = 0; x0 < w4; x0 += Tile) {
            const int x1 = std::min(x0 + Tile, w4);
            for (int y = y0; y < y1; y += 4) {
                const std::uint32_t* row = s + std::size_t(y) * sw;
                for (int x = x0; x < x1; x += 4) {
                    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + sw + x));
                    __m128i r2 =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * sw + x));
                    __m128i r3 =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * sw + x));
                    // Transpose: column k of the block becomes c[k], top pixel first.
                    __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
                    __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
                    __m128i c[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                                    _mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3)};
                    for (int k = 0; k < 4; ++k) {
                        if (clockwise) {
                            // Target row x + k, columns H - 4 - y .. H - 1 - y, bottom pixel first.
                            __m128i v = _mm_shuffle_epi32(c[k], _MM_SHUFFLE(0, 1, 2, 3));
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(
                                                 d + std::size_t(x + k) * th + (th - 4 - y)),
                                             v);
                        } else {
                            // Target row W - 1 - x - k, columns y .. y + 3.
                            _mm_storeu_si128(
                                reinterpret_cast<__m128i*>(d + std::size_t(w - 1 - x - k) * th + y),
                                c[k]);
                        }
                    }
                }
            }
        }
    }
    TurnQuarterArea(source, target, w, h, clockwise, w4, w, 0, h4);
    TurnQuarterArea(source, target, w, h, clockwise, 0, w, h4, h);
}

// Four pixels at a time, their order reversed in a register.
void TurnHalfSse(const std::uint32_t* source, std::uint32_t* target, std::size_t count) {
    const std::uint32_t* in = source;
    std::uint32_t* out = target;
    std::size_t s = 0;
    for (; s + 4 <= count; s += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s));
        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (count - 4 - s)), v);
    }
    TurnHalfPlain(source, target, s, count);
}
#endif

} // namespace

void TurnPixels32(const std::uint32_t* source, std::uint32_t* target, int w, int h, int code,
                  TCodePath path) {
    const std::size_t count = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    if (count == 0)
        return;
    if (code > 2) {
        std::memcpy(target, source, count * sizeof(std::uint32_t));
        return;
    }
#if QUARVEL_SSE2
    if (path == TCodePath::Simd) {
        if (code == 1)
            TurnHalfSse(source, target, count);
        else
            TurnQuarterSse(source, target, w, h, code == 2);
        return;
    }
#else
    (void)path;
#endif
    if (code == 1)
        TurnHalfPlain(source, target, 0, count);
    else
        TurnQuarterPlain(source, target, w, h, code == 2);
}
