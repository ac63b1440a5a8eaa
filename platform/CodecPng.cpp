// PNG through libpng: zlib level 6 and libpng's own filter choice; 8-bit RGB when every pixel is
// opaque, RGBA otherwise. libpng reorders the stored BGRX/BGRA rows itself, so no copy is made.
#include "GdiPlusPrivate.h"

#include <png.h>

namespace {

constexpr int CompressionLevel = 6;

void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<TStreamSink*>(png_get_io_ptr(png))->Put(data, length);
}
void FlushPng(png_structp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Runs the whole write; nothing with a destructor lives in this scope, as an error jumps out.
bool Compress(png_structp png, png_infop info, const QImage& image, bool alpha, TStreamSink& sink) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &sink, WritePngBytes, FlushPng);
    png_set_compression_level(png, CompressionLevel);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drop the fourth byte
    for (int y = 0; y < image.height(); ++y) {
        png_write_row(png, image.constScanLine(y));
        if (sink.Failed())
            return false;
    }
    png_write_end(png, info);
    return true;
}

struct TPngWriter {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~TPngWriter() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

} // namespace

GpStatus EncodePng(const QImage& image, IStream& stream) {
    TPngWriter w;
    w.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!w.Png)
        return OutOfMemory;
    w.Info = png_create_info_struct(w.Png);
    if (!w.Info)
        return OutOfMemory;
    png_set_user_limits(w.Png, 0x7FFFFFFF, 0x7FFFFFFF);
    TStreamSink sink(stream);
    const bool ok = Compress(w.Png, w.Info, image, HasTransparency(image), sink);
    const bool flushed = sink.Flush();
    if (sink.Failed() || !flushed)
        return Win32Error;
    return ok ? Ok : GenericError;
}
