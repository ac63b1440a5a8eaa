// The PNG loader, for the layouts photographs use: 8-bit RGB, RGBA and grey, not interlaced.
// It inflates straight into the picture's own memory (libdeflate when the compressed bytes are in
// one piece or can be joined inside the picture, else zlib chunk by chunk) and undoes the row
// filters one row at a time, so a photo costs one picture of memory, not a picture plus its raw
// rows. Anything it is not sure about is declined and left to the general reader.
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"

#include <libdeflate.h>
#include <zlib.h>

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using std::size_t;
using std::uint32_t;
using std::uint8_t;

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The general reader refuses chunks other than the image data longer than this (and pictures wider
// or taller than PngReaderMaxSide); such files are its business.
constexpr uint32_t MaxOtherChunk = 8000000;
constexpr int MaxChunks = 1000; // other than image data

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, TDecompressorFree> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

// ---- Row filters ----
// `raw` is the filtered row, `prev` the previous unfiltered row (zeros above the first row),
// `cur` receives the unfiltered row; `n` is the row's length in bytes. The row buffers have a
// few bytes of room past the row's end.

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

// One byte a pixel (grey).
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

void UnfilterPaeth1(const uint8_t* raw, const uint8_t* prev, uint8_t* cur, size_t n) {
    int a = 0, c = 0;
    for (size_t i = 0; i < n; ++i) {
        const int b = prev[i];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        a = uint8_t(raw[i] + predictor);
        cur[i] = uint8_t(a);
        c = b;
    }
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
            UnfilterRow<TAverage, Bpp>(raw, prev, cur, n);
        return true;
    case 4:
        if constexpr (Bpp == 1)
            UnfilterPaeth1(raw, prev, cur, n);
        else
            UnfilterRow<TPaeth, Bpp>(raw, prev, cur, n);
        return true;
    default:
        return false;
    }
}

// ---- Unfiltered rows to picture rows ----

void ExpandRgbScalar(const uint8_t* in, uint32_t* out, size_t from, size_t width) {
    for (size_t x = from; x < width; ++x)
        out[x] = 0xFF000000u | (uint32_t(in[3 * x]) << 16) | (uint32_t(in[3 * x + 1]) << 8) |
                 in[3 * x + 2];
}

// Needs 4 readable bytes past the row's end.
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

void ExpandRgb(const uint8_t* in, uint32_t* out, size_t width) {
    if (HasSsse3())
        ExpandRgbSsse3(in, out, width);
    else
        ExpandRgbScalar(in, out, 0, width);
}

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

// Undoes the filters of `height` rows of `rowBytes` (each after its filter byte) starting at `raw`
// and writes the picture rows. Row y of the picture is written only once raw row y has been
// read, so the raw rows may lie in the picture's own memory, behind the rows written so far.
template <int Bpp>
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
        if constexpr (Bpp > 1) {
            if (y + 1 < height) {
                const uint8_t* line1 = line(y + 1);
                if (UnfilterPair<Bpp>(line0[0], line1[0], line0 + 1, line1 + 1, prev, cur, next,
                                      rowBytes)) {
                    expand(cur, out(y), width);
                    expand(next, out(y + 1), width);
                    std::swap(prev, next);
                    y += 2;
                    continue;
                }
            }
        }
        if (!Unfilter<Bpp>(line0[0], line0 + 1, prev, cur, rowBytes))
            return false;
        expand(cur, out(y), width);
        std::swap(prev, cur);
        ++y;
    }
    return true;
}

struct TSpan {
    const uint8_t* Data;
    size_t Size;
};

// Inflates the image data chunk by chunk with zlib, for data split over many chunks that would
// otherwise need a joined copy of its own. True when the stream gives exactly `size` bytes, ends
// with the last chunk and its checksum holds.
bool InflateChunks(const std::vector<TSpan>& data, uint8_t* out, size_t size) {
    struct TStream {
        z_stream Z{};
        bool Open = false;
        ~TStream() {
            if (Open)
                inflateEnd(&Z);
        }
    } s;
    if (inflateInit(&s.Z) != Z_OK)
        return false;
    s.Open = true;
    uint8_t spare = 0; // catches output beyond `size`
    size_t written = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        s.Z.next_in = const_cast<Bytef*>(data[i].Data);
        s.Z.avail_in = uInt(data[i].Size);
        while (s.Z.avail_in > 0) {
            const bool full = written == size;
            const size_t room = full ? 1 : std::min<size_t>(size - written, 1u << 30);
            s.Z.next_out = full ? &spare : out + written;
            s.Z.avail_out = uInt(room);
            const int result = inflate(&s.Z, Z_NO_FLUSH);
            const size_t produced = room - s.Z.avail_out;
            if (full && produced)
                return false; // more than the picture holds
            written += produced;
            if (result == Z_STREAM_END)
                // The stream must end with the data: no bytes, no chunks after it.
                return s.Z.avail_in == 0 && i + 1 == data.size() && written == size;
            if (result != Z_OK)
                return false;
        }
    }
    return false; // the stream never ended
}

// The picture of a PNG of the layouts above; false, with `image` untouched, for anything else.
bool Decode(const QByteArray& bytes, QImage& image) {
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (size < 8 + 25 || std::memcmp(file, Signature, 8) != 0)
        return false;

    // The header: first, 13 bytes, intact.
    const uint8_t* ihdr = file + 8;
    if (Be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0 ||
        libdeflate_crc32(0, ihdr + 4, 4 + 13) != Be32(ihdr + 8 + 13))
        return false;
    const uint32_t width = Be32(ihdr + 8), height = Be32(ihdr + 12);
    const uint8_t depth = ihdr[16], colourType = ihdr[17];
    if (width > PngReaderMaxSide || height > PngReaderMaxSide || !WithinPixelLimit(width, height))
        return false;
    // Compression, filter method and interlace must all be 0.
    if (depth != 8 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return false;
    int channels = 0;
    switch (colourType) {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return false;
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    const size_t rawSize = size_t(height) * (rowBytes + 1);
    // The longest image data chunk the general reader takes (the picture's size plus the most
    // deflate can add).
    const size_t rowFactor = std::min<size_t>(rowBytes + 1, 32566);
    const size_t longestData = std::max<size_t>(
        MaxOtherChunk, std::min<size_t>(rawSize + 6 + 5 * (rawSize / rowFactor + 1), 0x7FFFFFFFu));

    // The chunks: image data contiguous and intact, no palette, transparency or orientation,
    // no unknown critical chunk, the end chunk last in the file.
    std::vector<TSpan> data;
    size_t compressed = 0;
    bool dataEnded = false, ended = false;
    int chunks = 0;
    for (size_t at = 8 + 25; !ended;) {
        if (size - at < 12)
            return false;
        const uint8_t* chunk = file + at;
        const uint32_t length = Be32(chunk);
        const uint8_t* type = chunk + 4;
        if (length > 0x7FFFFFFFu || size - at - 12 < length)
            return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        const bool critical = !(type[0] & 0x20);
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (isData) {
            if (dataEnded || length > longestData)
                return false;
            if (libdeflate_crc32(0, type, 4 + size_t(length)) != Be32(chunk + 8 + length))
                return false;
            data.push_back({chunk + 8, length});
            compressed += length;
        } else {
            if (!data.empty())
                dataEnded = true;
            if (++chunks > MaxChunks)
                return false;
            if (length > MaxOtherChunk)
                return false;
            if (std::memcmp(type, "IEND", 4) == 0) {
                if (length != 0 || data.empty() ||
                    libdeflate_crc32(0, type, 4) != Be32(chunk + 8) || at + 12 != size)
                    return false;
                ended = true;
            } else if (critical || std::memcmp(type, "tRNS", 4) == 0 ||
                       std::memcmp(type, "eXIf", 4) == 0 || std::memcmp(type, "exIf", 4) == 0) {
                return false; // palette, a second header, anything unknown; see above
            }
        }
        at += 12 + size_t(length);
    }
    if (compressed < 2)
        return false;

    // A stream that says its window is smaller than 32 KiB must not reach further back than that;
    // libdeflate does not check it, so such streams are left to the general reader unless the
    // whole output fits in the window.
    const auto first =
        std::find_if(data.begin(), data.end(), [](const TSpan& d) { return d.Size > 0; });
    const unsigned windowBits = (first->Data[0] >> 4) + 8;
    if (windowBits < 15 && rawSize > (size_t(1) << windowBits))
        return false;

    QImage picture = NewPixelImage(QSize(int(width), int(height)),
                                   channels == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull() || size_t(picture.bytesPerLine()) != size_t(width) * 4)
        return false;
    uint8_t* const bits = picture.bits();
    const size_t pictureBytes = size_t(picture.sizeInBytes());

    // RGB and grey inflate into the tail of the picture (their raw rows are smaller than the
    // picture rows); RGBA needs one byte a row more than the picture has and gets its own buffer.
    std::unique_ptr<uint8_t[]> separate;
    uint8_t* raw = nullptr;
    size_t rawAt = pictureBytes;
    if (rawSize <= pictureBytes) {
        rawAt = pictureBytes - rawSize;
        raw = bits + rawAt;
    } else {
        separate = std::make_unique_for_overwrite<uint8_t[]>(rawSize);
        raw = separate.get();
    }
    if (data.size() > 1 && compressed > rawAt) {
        // No room to join the chunks in front of the raw rows: inflate them one by one.
        if (!InflateChunks(data, raw, rawSize))
            return false;
    } else {
        // The compressed bytes in one run: the chunk itself when there is one, else joined at
        // the head of the picture, in front of the raw rows (the rows written later overwrite
        // them).
        const uint8_t* in = data.front().Data;
        if (data.size() > 1) {
            size_t put = 0;
            for (const TSpan& s : data) {
                std::memcpy(bits + put, s.Data, s.Size);
                put += s.Size;
            }
            in = bits;
        }
        libdeflate_decompressor* inflater = ThreadDecompressor();
        size_t consumed = 0;
        // Without an output count libdeflate insists on exactly rawSize bytes.
        if (!inflater ||
            libdeflate_zlib_decompress_ex(inflater, in, compressed, raw, rawSize, &consumed,
                                          nullptr) != LIBDEFLATE_SUCCESS ||
            consumed != compressed)
            return false;
    }

    bool ok = false;
    switch (channels) {
    case 1:
        ok = ToPicture<1>(raw, rowBytes, picture, ExpandGrey);
        break;
    case 3:
        ok = ToPicture<3>(raw, rowBytes, picture, ExpandRgb);
        break;
    default:
        ok = ToPicture<4>(raw, rowBytes, picture, ExpandRgba);
        break;
    }
    if (!ok)
        return false;
    image = std::move(picture);
    return true;
}

} // namespace

TLoadResult PngLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image) {
    // A picture to be turned is left to the general reader, which turns it.
    if (request.Orientation != QImageIOHandler::TransformationNone)
        return TLoadResult::NotMine;
    return Decode(bytes, image) ? TLoadResult::Loaded : TLoadResult::NotMine;
}
