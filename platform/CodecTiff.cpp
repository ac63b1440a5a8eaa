// TIFF through libtiff: one page, 8-bit RGB, or RGBA with unassociated alpha when some pixel is not
// opaque, LZW with horizontal differencing, strips of about 256 KiB. Messages of libtiff are
// swallowed per file (no process-wide handler is touched).
#include "GdiPlusPrivate.h"
#include "TiffGlue.h"

#include <tiffio.h>

#include <memory>
#include <vector>

namespace {

constexpr tmsize_t StripBytes = 1 << 18;
// Counted before compression, well below the 4 GiB that the 32-bit offsets of classic TIFF can
// reach: 30000 x 30000 in RGB is 2,700,000,000 bytes and gets BigTIFF, 20000 x 30000 is
// 1,800,000,000 and does not.
constexpr std::int64_t BigTiffFrom = std::int64_t(1) << 31; // raw bytes above which BigTIFF is used

tmsize_t ReadProc(thandle_t h, void* data, tmsize_t size) {
    const int64_t n = static_cast<IStream*>(h)->Read(data, size);
    return n < 0 ? -1 : tmsize_t(n);
}
// A short count goes back as it is; libtiff compares it with the count it asked for.
tmsize_t WriteProc(thandle_t h, void* data, tmsize_t size) {
    const int64_t n = static_cast<IStream*>(h)->Write(data, size);
    return n < 0 ? -1 : tmsize_t(n);
}
// A `whence` other than SEEK_CUR and SEEK_END counts from the start. toff_t is unsigned, so a
// failed seek is reported as its all-ones value.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    const TStreamOrigin origin = whence == SEEK_CUR   ? TStreamOrigin::Current
                                 : whence == SEEK_END ? TStreamOrigin::End
                                                      : TStreamOrigin::Begin;
    const int64_t at = static_cast<IStream*>(h)->Seek(int64_t(offset), origin);
    return at < 0 ? toff_t(-1) : toff_t(at);
}
// The stream belongs to the caller of EncodeTiff, so closing the TIFF handle leaves it open.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    const int64_t size = static_cast<IStream*>(h)->Size();
    return size < 0 ? 0 : toff_t(size);
}
// Zero tells libtiff that the stream cannot be mapped into memory, which leaves it to the read and
// seek procedures.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

using tiffglue::Quiet;
using tiffglue::TOptions;
using tiffglue::TTiff;

} // namespace

GpStatus EncodeTiff(const QImage& image, IStream& stream) {
    const bool alpha = HasTransparency(image);
    const int samples = alpha ? 4 : 3;
    const int width = image.width();
    const int height = image.height();
    const tmsize_t rowBytes = tmsize_t(width) * samples;
    const std::int64_t start = stream.Seek(0, TStreamOrigin::Current);
    if (start != 0)
        return InvalidParameter; // the TIFF offsets count from the start of the stream

    std::unique_ptr<TIFFOpenOptions, TOptions> options(TIFFOpenOptionsAlloc());
    if (!options)
        return OutOfMemory;
    // The handlers must be in the options before the open, so that messages of the opening itself
    // are caught too.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    const char* mode = std::int64_t(rowBytes) * height > BigTiffFrom ? "w8" : "w";
    std::unique_ptr<TIFF, TTiff> tif(TIFFClientOpenExt("stream", mode, &stream, ReadProc, WriteProc,
                                                       SeekProc, CloseProc, SizeProc, MapProc,
                                                       UnmapProc, options.get()));
    if (!tif)
        return GenericError;
    TIFF* t = tif.get();
    // A strip holds whole rows, at least one: 1000 RGB pixels take 3000 bytes, so 262144 / 3000
    // gives 87 rows, while a row longer than 256 KiB gets a strip to itself.
    const auto rowsPerStrip = std::uint32_t(std::max<tmsize_t>(1, StripBytes / rowBytes));
    // The compression must come before the predictor, a tag libtiff accepts only once the LZW
    // codec is set. The first refused field ends the chain, and the rows and the directory are
    // then skipped.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
              TIFFSetField(t, TIFFTAG_XRESOLUTION, 96.0) &&
              TIFFSetField(t, TIFFTAG_YRESOLUTION, 96.0) &&
              TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // PHOTOMETRIC_RGB accounts for three samples; this declares the fourth as alpha that is not
    // multiplied into the colours.
    if (ok && alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<std::uint8_t> row(static_cast<size_t>(rowBytes));
    for (int y = 0; ok && y < height; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint8_t* d = row.data();
        for (int x = 0; x < width; ++x) {
            // A pixel is 0xAARRGGBB as a number, and TIFF wants the bytes as R, G, B, A:
            // 0x80FF4020 becomes FF 40 20 80, or FF 40 20 without alpha.
            const std::uint32_t p = s[x];
            d[0] = std::uint8_t(p >> 16);
            d[1] = std::uint8_t(p >> 8);
            d[2] = std::uint8_t(p);
            if (alpha) {
                d[3] = std::uint8_t(p >> 24);
                d += 4;
            } else {
                d += 3;
            }
        }
        // Rows must go in from top to bottom, as libtiff cannot write compressed scan lines in
        // random order.
        ok = TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) == 1;
    }
    ok = ok && TIFFWriteDirectory(t);
    TIFFFlush(t);
    tif.reset();
    return ok ? Ok : GenericError;
}
