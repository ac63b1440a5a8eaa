// TIFF through libtiff: one page, 8-bit RGB, or RGBA with unassociated alpha when some pixel is not
// opaque, strips of about 256 KiB. The compression is the encoder settings' choice: LZW (the
// default; TiffLzw) or Deflate (libdeflate's zlib stream at level 6, tag value 8), both over rows
// with horizontal differencing (predictor 2), or none (the samples as they are, no predictor). The
// strips are differenced and compressed on the process's thread pool (ParallelFor) and handed to
// libtiff as raw strips in order. Messages of libtiff are swallowed per file (no process-wide
// handler is touched). The profile goes into the ICC tag; EXIF, IPTC and XMP are written by Exiv2
// into the finished file in memory (their directories hold offsets that only a TIFF writer of
// metadata lays out).
#include "Metadata.h"
#include "ParallelFor.h"
#include "Save.h"
#include "TiffGlue.h"
#include "TiffLzw.h"

#include <libdeflate.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr tmsize_t StripBytes = 1 << 18;
constexpr std::int64_t BigTiffFrom = std::int64_t(1) << 31; // raw bytes above which BigTIFF is used
constexpr int DeflateLevel = 6;                             // libdeflate's, for Deflate strips

tmsize_t ReadProc(thandle_t h, void* data, tmsize_t size) {
    const int64_t n = static_cast<TCodecStream*>(h)->Read(data, size);
    return n < 0 ? -1 : tmsize_t(n);
}
tmsize_t WriteProc(thandle_t h, void* data, tmsize_t size) {
    const int64_t n = static_cast<TCodecStream*>(h)->Write(data, size);
    return n < 0 ? -1 : tmsize_t(n);
}
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    const TStreamOrigin origin = whence == SEEK_CUR   ? TStreamOrigin::Current
                                 : whence == SEEK_END ? TStreamOrigin::End
                                                      : TStreamOrigin::Begin;
    const int64_t at = static_cast<TCodecStream*>(h)->Seek(int64_t(offset), origin);
    return at < 0 ? toff_t(-1) : toff_t(at);
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    const int64_t size = static_cast<TCodecStream*>(h)->Size();
    return size < 0 ? 0 : toff_t(size);
}
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Each byte of `a` less the same byte of `b`, modulo 256, without borrows between the bytes.
inline std::uint32_t ByteDifferences(std::uint32_t a, std::uint32_t b) {
    return ((a | 0x80808080u) - (b & 0x7F7F7F7Fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// One row in the file's sample order (RGB or RGBA) with horizontal differencing: each byte less
// the same sample of the pixel before. All four bytes of a pixel are differenced at once.
void PackDifferenced(const uchar* scan, int width, bool alpha, std::uint8_t* out) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(scan);
    std::uint32_t previous = 0;
    if (alpha) {
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint32_t d = ByteDifferences(s[x], previous);
            previous = s[x];
            out[0] = std::uint8_t(d >> 16);
            out[1] = std::uint8_t(d >> 8);
            out[2] = std::uint8_t(d);
            out[3] = std::uint8_t(d >> 24);
        }
    } else {
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint32_t d = ByteDifferences(s[x], previous);
            previous = s[x];
            out[0] = std::uint8_t(d >> 16);
            out[1] = std::uint8_t(d >> 8);
            out[2] = std::uint8_t(d);
        }
    }
}

// One row in the file's sample order (RGB or RGBA), the samples as they are.
void PackPlain(const uchar* scan, int width, bool alpha, std::uint8_t* out) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(scan);
    if (alpha) {
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = std::uint8_t(s[x] >> 16);
            out[1] = std::uint8_t(s[x] >> 8);
            out[2] = std::uint8_t(s[x]);
            out[3] = std::uint8_t(s[x] >> 24);
        }
    } else {
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = std::uint8_t(s[x] >> 16);
            out[1] = std::uint8_t(s[x] >> 8);
            out[2] = std::uint8_t(s[x]);
        }
    }
}

struct TLibdeflate {
    void operator()(libdeflate_compressor* c) const noexcept { libdeflate_free_compressor(c); }
};

// The Deflate compressor of a thread of the pool, made on its first Deflate strip and kept (a
// compressor is used by one thread at a time). Null when there was no memory for it.
libdeflate_compressor* ThreadCompressor() {
    thread_local std::unique_ptr<libdeflate_compressor, TLibdeflate> compressor(
        libdeflate_alloc_compressor(DeflateLevel));
    return compressor.get();
}

// Memory a thread of the pool keeps from strip to strip and picture to picture, handed out
// without being cleared: fresh memory of the size of a strip would be cleared by the kernel (and
// zero-filled by a vector) on every strip only to be overwritten. Memory above KeptBytes goes back
// after each use.
class TScratch {
public:
    std::uint8_t* Get(std::size_t size) {
        if (size > FSize) {
            FData.reset();
            FSize = 0;
            FData = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            FSize = size;
        }
        return FData.get();
    }
    void Trim() {
        if (FSize > KeptBytes) {
            FData.reset();
            FSize = 0;
        }
    }

private:
    static constexpr std::size_t KeptBytes = std::size_t(4) << 20;
    std::unique_ptr<std::uint8_t[]> FData;
    std::size_t FSize = 0;
};

using tiffglue::Quiet;
using tiffglue::TOptions;
using tiffglue::TTiff;

// The tag value of a compression.
std::uint16_t CompressionTag(TTiffCompression compression) {
    switch (compression) {
    case TTiffCompression::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case TTiffCompression::None:
        return COMPRESSION_NONE;
    case TTiffCompression::Lzw:
        break;
    }
    return COMPRESSION_LZW;
}

TSaveStatus TiffWrite(const QImage& image, TCodecStream& stream, const QByteArray& profile,
                      TTiffCompression compression) {
    const bool differenced = compression != TTiffCompression::None;
    const bool alpha = HasTransparency(image);
    const int samples = alpha ? 4 : 3;
    const int width = image.width();
    const int height = image.height();
    const tmsize_t rowBytes = tmsize_t(width) * samples;
    const std::int64_t start = stream.Seek(0, TStreamOrigin::Current);
    if (start != 0)
        return TSaveStatus::InvalidInput; // the TIFF offsets count from the start of the stream

    std::unique_ptr<TIFFOpenOptions, TOptions> options(TIFFOpenOptionsAlloc());
    if (!options)
        return TSaveStatus::OutOfMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    const char* mode = std::int64_t(rowBytes) * height > BigTiffFrom ? "w8" : "w";
    std::unique_ptr<TIFF, TTiff> tif(TIFFClientOpenExt("stream", mode, &stream, ReadProc, WriteProc,
                                                       SeekProc, CloseProc, SizeProc, MapProc,
                                                       UnmapProc, options.get()));
    if (!tif)
        return TSaveStatus::Failed;
    TIFF* t = tif.get();
    const auto rowsPerStrip = std::uint32_t(std::max<tmsize_t>(1, StripBytes / rowBytes));
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, CompressionTag(compression)) &&
              (!differenced || TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
              TIFFSetField(t, TIFFTAG_XRESOLUTION, 96.0) &&
              TIFFSetField(t, TIFFTAG_YRESOLUTION, 96.0) &&
              TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (ok && !profile.isEmpty())
        ok =
            TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.constData());
    // Strips are differenced and compressed on every core at once, then written in order. The
    // strips follow from the picture alone, so the file does not depend on the number of threads.
    const std::uint32_t strips = (std::uint32_t(height) + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<std::vector<std::uint8_t>> compressed(strips);
    std::atomic<bool> failed = false;
    if (ok) {
        try {
            ParallelFor(int(strips), [&](int s) {
                const int first = s * int(rowsPerStrip);
                const int last = std::min(height, first + int(rowsPerStrip));
                const std::size_t size = std::size_t(rowBytes) * std::size_t(last - first);
                std::vector<std::uint8_t>& strip = compressed[std::size_t(s)];
                if (!differenced) {
                    strip.resize(size);
                    for (int y = first; y < last; ++y)
                        PackPlain(image.constScanLine(y), width, alpha,
                                  strip.data() + std::size_t(y - first) * rowBytes);
                    return;
                }
                thread_local TScratch rawScratch, codeScratch;
                std::uint8_t* raw = rawScratch.Get(size);
                for (int y = first; y < last; ++y)
                    PackDifferenced(image.constScanLine(y), width, alpha,
                                    raw + std::size_t(y - first) * rowBytes);
                std::size_t n = 0;
                std::uint8_t* codes = nullptr;
                if (compression == TTiffCompression::Deflate) {
                    libdeflate_compressor* deflate = ThreadCompressor();
                    if (!deflate)
                        throw std::bad_alloc();
                    const std::size_t bound = libdeflate_zlib_compress_bound(deflate, size);
                    codes = codeScratch.Get(bound);
                    n = libdeflate_zlib_compress(deflate, raw, size, codes, bound);
                    if (n == 0) // not with room for the bound, but a strip must never be empty
                        failed = true;
                } else {
                    codes = codeScratch.Get(TiffLzwBound(size));
                    n = TiffLzwCompress(raw, size, codes);
                }
                // Only the compressed bytes stay until the strip is written.
                strip.assign(codes, codes + n);
                rawScratch.Trim();
                codeScratch.Trim();
            });
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        ok = ok && !failed;
    }
    for (std::uint32_t s = 0; ok && s < strips; ++s) {
        ok = TIFFWriteRawStrip(t, s, compressed[s].data(), tmsize_t(compressed[s].size())) ==
             tmsize_t(compressed[s].size());
        std::vector<std::uint8_t>().swap(compressed[s]);
    }
    ok = ok && TIFFWriteDirectory(t);
    TIFFFlush(t);
    tif.reset();
    return ok ? TSaveStatus::Ok : TSaveStatus::Failed;
}

} // namespace

TSaveStatus TiffSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    const TTiffCompression compression = params.Encoder.TiffCompression;
    if (!params.Metadata)
        return TiffWrite(image, stream, params.IccProfile, compression);
    // With metadata the file is made in memory first and written out once Exiv2 has added it; a
    // file Exiv2 cannot take is written without.
    if (stream.Seek(0, TStreamOrigin::Current) != 0)
        return TSaveStatus::InvalidInput;
    TByteArrayStream memory;
    const TSaveStatus made = TiffWrite(image, memory, params.IccProfile, compression);
    if (made != TSaveStatus::Ok)
        return made;
    QByteArray file = memory.Bytes();
    memory = TByteArrayStream();
    params.Metadata->WriteIntoTiff(file, image.size());
    return stream.WriteAll(file.constData(), file.size()) ? TSaveStatus::Ok
                                                          : TSaveStatus::WriteFailed;
}
