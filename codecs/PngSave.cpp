// The PNG writer: rows packed and filtered in bands on the process's thread pool (ParallelFor),
// then deflated in one libdeflate call and written as IDAT chunks of 1 MiB.
#include "PngSave.h"
#include "ParallelFor.h"

#include "Limits.h"
#include "Metadata.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::size_t BandBytes = std::size_t(1) << 20; // filtered bytes per band, about
constexpr int MaxDeflateLevel = 12;                     // libdeflate's levels are 0..12

// The predictor of the Paeth filter, written without branches so that the row loop vectorises:
// with p = a + b - c, |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// The sum that libpng minimises: each filtered byte taken as a signed value, its magnitude.
inline std::uint64_t Cost(const std::uint8_t* d, std::size_t n) {
    std::uint32_t sum = 0; // a row of 2^31 bytes is refused before filtering; blocks keep it small
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t end = std::min(n, i + (std::size_t(1) << 22));
        sum = 0;
        for (; i < end; ++i) {
            const std::uint32_t v = d[i];
            sum += v < 128 ? v : 256 - v;
        }
        total += sum;
    }
    return total;
}

// One band: rows [First, Last), whose filtered bytes start at Filtered[Begin].
struct TBand {
    int First = 0;
    int Last = 0;
    std::size_t Begin = 0;
};

void FilterBand(const QImage& image, bool alpha, const TBand& band, std::uint8_t* filtered) {
    const int width = image.width();
    const int bpp = alpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(width) * bpp;
    std::vector<std::uint8_t> rows(2 * rowBytes);
    std::vector<std::uint8_t> scratch(5 * rowBytes);
    std::uint8_t* current = rows.data();
    std::uint8_t* previous = rows.data() + rowBytes;
    std::uint8_t* out = filtered + band.Begin;
    if (band.First > 0)
        PackPngRow(image.constScanLine(band.First - 1), width, alpha, previous);
    for (int y = band.First; y < band.Last; ++y) {
        PackPngRow(image.constScanLine(y), width, alpha, current);
        FilterPngRow(current, y > 0 ? previous : nullptr, rowBytes, bpp, out, scratch.data());
        out += rowBytes + 1;
        std::swap(current, previous);
    }
}

struct TLibdeflate {
    void operator()(libdeflate_compressor* c) const noexcept { libdeflate_free_compressor(c); }
};

void PutBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

void PutChunk(TStreamSink& sink, const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutBe32(head, std::uint32_t(size));
    std::memcpy(head + 4, type, 4);
    sink.Put(head, 8);
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (size > 0) {
        sink.Put(data, size);
        crc = libdeflate_crc32(crc, data, size);
    }
    std::uint8_t tail[4];
    PutBe32(tail, crc);
    sink.Put(tail, 4);
}

// IDAT chunks of at most this many bytes.
constexpr std::size_t IdatBytes = std::size_t(1) << 20;

void PutIdat(TStreamSink& sink, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const std::size_t n = std::min(size, IdatBytes);
        PutChunk(sink, "IDAT", data, n);
        data += n;
        size -= n;
    }
}

} // namespace

void PackPngRow(const std::uint8_t* s, int width, bool alpha, std::uint8_t* d) {
    if (alpha) {
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    } else {
        for (int x = 0; x < width; ++x, s += 4, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
}

void FilterPngRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t n, int bpp,
                  std::uint8_t* out, std::uint8_t* scratch) {
    std::uint8_t* sub = scratch;
    std::uint8_t* up = scratch + n;
    std::uint8_t* avg = scratch + 2 * n;
    std::uint8_t* paeth = scratch + 3 * n;
    const std::size_t b = std::size_t(bpp);
    if (previous) {
        for (std::size_t i = 0; i < b && i < n; ++i) {
            sub[i] = row[i];
            up[i] = std::uint8_t(row[i] - previous[i]);
            avg[i] = std::uint8_t(row[i] - (previous[i] >> 1));
            paeth[i] = std::uint8_t(row[i] - previous[i]); // Paeth(0, up, 0) is up
        }
        for (std::size_t i = b; i < n; ++i) {
            const int a = row[i - b], u = previous[i], c = previous[i - b];
            sub[i] = std::uint8_t(row[i] - a);
            up[i] = std::uint8_t(row[i] - u);
            avg[i] = std::uint8_t(row[i] - ((a + u) >> 1));
            paeth[i] = std::uint8_t(row[i] - Paeth(a, u, c));
        }
    } else {
        // Above the first row everything is zero: Up is None, Average and Paeth reduce to Sub-like.
        for (std::size_t i = 0; i < b && i < n; ++i)
            sub[i] = up[i] = avg[i] = paeth[i] = row[i];
        for (std::size_t i = b; i < n; ++i) {
            sub[i] = paeth[i] = std::uint8_t(row[i] - row[i - b]);
            up[i] = row[i];
            avg[i] = std::uint8_t(row[i] - (row[i - b] >> 1));
        }
    }
    const std::uint8_t* candidates[5] = {row, sub, up, avg, paeth};
    int best = 0;
    std::uint64_t bestCost = Cost(row, n);
    for (int f = 1; f < 5; ++f) {
        const std::uint64_t c = Cost(candidates[f], n);
        if (c < bestCost) {
            bestCost = c;
            best = f;
        }
    }
    out[0] = std::uint8_t(best);
    std::memcpy(out + 1, candidates[best], n);
}

namespace {

// The chunks of the profile and the metadata, in the order they come after the header.
void PutTags(TStreamSink& sink, libdeflate_compressor* compressor, QSize size,
             const TSaveParams& params) {
    if (!params.IccProfile.isEmpty()) {
        // "ICC profile", its zero, compression method 0, the zlib stream.
        static const char name[] = "ICC profile";
        const std::size_t head = sizeof name + 1;
        const auto* profile = reinterpret_cast<const std::uint8_t*>(params.IccProfile.constData());
        const std::size_t profileSize = std::size_t(params.IccProfile.size());
        std::vector<std::uint8_t> chunk(head +
                                        libdeflate_zlib_compress_bound(compressor, profileSize));
        std::memcpy(chunk.data(), name, sizeof name);
        chunk[sizeof name] = 0;
        const std::size_t packed = libdeflate_zlib_compress(
            compressor, profile, profileSize, chunk.data() + head, chunk.size() - head);
        if (packed > 0)
            PutChunk(sink, "iCCP", chunk.data(), head + packed);
    }
    if (!params.Metadata)
        return;
    const TMetadataBlocks blocks = params.Metadata->Blocks(size, true);
    if (!blocks.Exif.isEmpty())
        PutChunk(sink, "eXIf", reinterpret_cast<const std::uint8_t*>(blocks.Exif.constData()),
                 std::size_t(blocks.Exif.size()));
    if (!blocks.Xmp.isEmpty()) {
        // Keyword, its zero, not compressed (flag and method 0), no language, no translated
        // keyword, then the packet.
        static const char keyword[] = "XML:com.adobe.xmp";
        QByteArray chunk(keyword, sizeof keyword);
        chunk.append(4, '\0');
        chunk.append(blocks.Xmp);
        PutChunk(sink, "iTXt", reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                 std::size_t(chunk.size()));
    }
}

} // namespace

TSaveStatus PngSaveWith(const QImage& image, TCodecStream& stream, int maxThreads,
                        const TSaveParams& params) {
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return TSaveStatus::InvalidInput;
    if (std::uint32_t(width) > PngMaxSide || std::uint32_t(height) > PngMaxSide)
        return TSaveStatus::TooLarge;
    const bool alpha = HasTransparency(image);
    const std::size_t rowBytes = std::size_t(width) * (alpha ? 4 : 3) + 1;
    if (rowBytes > 0x7FFFFFFF)
        return TSaveStatus::TooLarge; // one row must fit a single compressor call

    // The bands follow from the picture alone, so the file does not depend on how many threads
    // filter them.
    const int rowsPerBand = int(std::max<std::size_t>(1, BandBytes / rowBytes));
    const int bands = (height + rowsPerBand - 1) / rowsPerBand;
    const std::size_t filteredSize = rowBytes * std::size_t(height);
    std::unique_ptr<libdeflate_compressor, TLibdeflate> compressor(
        libdeflate_alloc_compressor(std::clamp(params.Encoder.PngLevel, 0, MaxDeflateLevel)));
    if (!compressor)
        return TSaveStatus::OutOfMemory;
    std::unique_ptr<std::uint8_t[]> filtered; // every byte is written by the filters
    // Room for the worst case, left unwritten: only the pages the compressor fills take memory.
    std::size_t zlibSize = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
    std::unique_ptr<std::uint8_t[]> zlib;
    try {
        filtered = std::make_unique_for_overwrite<std::uint8_t[]>(filteredSize);
        zlib = std::make_unique_for_overwrite<std::uint8_t[]>(zlibSize);
        ParallelFor(
            bands,
            [&](int i) {
                TBand band;
                band.First = i * rowsPerBand;
                band.Last = std::min(height, band.First + rowsPerBand);
                band.Begin = rowBytes * std::size_t(band.First);
                FilterBand(image, alpha, band, filtered.get());
            },
            maxThreads);
    } catch (const std::bad_alloc&) {
        return TSaveStatus::OutOfMemory;
    }
    zlibSize = libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredSize, zlib.get(),
                                        zlibSize);
    if (zlibSize == 0)
        return TSaveStatus::Failed;
    filtered.reset();

    TStreamSink sink(stream);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    sink.Put(signature, 8);
    std::uint8_t ihdr[13];
    PutBe32(ihdr, std::uint32_t(width));
    PutBe32(ihdr + 4, std::uint32_t(height));
    ihdr[8] = 8;             // bits per sample
    ihdr[9] = alpha ? 6 : 2; // RGBA : RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    PutChunk(sink, "IHDR", ihdr, sizeof ihdr);
    PutTags(sink, compressor.get(), image.size(), params);
    PutIdat(sink, zlib.get(), zlibSize);
    PutChunk(sink, "IEND", nullptr, 0);
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}

TSaveStatus PngSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    return PngSaveWith(image, stream, 0, params);
}
