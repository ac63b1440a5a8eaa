#include "FormatTable.h"

#include <array>

namespace {

// What each encoder works in besides the picture: nothing for BMP and JPEG (rows go straight out),
// the filtered rows and the compressed stream for PNG, palette indexes and error rows for GIF,
// the strips for TIFF, the YUV and alpha planes and the coder's tokens for WebP; for AVIF the YUV
// planes and libaom's frame buffers, for JPEG XL an RGB copy and libjxl's float planes (XYB).
constexpr std::array<TOutputFormat, 8> Rows{{
    {"BMP", "bmp", ".bmp", u"image/bmp", u"*.BMP;*.DIB;*.RLE", u"Built-in BMP Codec", BmpSave,
     false, 0, false, 0, "BMP - Windows or OS/2 Bitmap (*.bmp)"},
    {"JPG", "jpg jpeg", ".jpg", u"image/jpeg", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"Built-in JPEG Codec",
     JpegSave, true, JpegMaxProfileBytes, true, 1, "JPG - JPEG/JIFF Image (*.jpg)"},
    {"PNG", "png", ".png", u"image/png", u"*.PNG", u"Built-in PNG Codec", PngSave, true, 0, true, 6,
     "PNG - Portable Network Graphics (*.png)"},
    {"GIF", "gif", ".gif", u"image/gif", u"*.GIF", u"Built-in GIF Codec", GifSave, false, 0, false,
     2, "GIF - Compuserve Graphics Interchange (*.gif)"},
    {"TIFF", "tif tiff", ".tif", u"image/tiff", u"*.TIF;*.TIFF", u"Built-in TIFF Codec", TiffSave,
     true, 0, true, 1, "TIFF - Tagged Image Format File (*.tif)"},
    {"WEBP", "webp", ".webp", u"image/webp", u"*.WEBP", u"Built-in WebP Codec", WebpSave, true, 0,
     true, 4, "WEBP - WebP Image (*.webp)"},
    {"AVIF", "avif", ".avif", u"image/avif", u"*.AVIF", u"Built-in AVIF Codec", AvifSave, true, 0,
     true, 8, "AVIF - AV1 Image File Format (*.avif)"},
    {"JPEG XL", "jxl", ".jxl", u"image/jxl", u"*.JXL", u"Built-in JPEG XL Codec", JxlSave, true, 0,
     true, JxlLossyBytesPerPixel, "JPEG XL - JPEG XL Image (*.jxl)"},
}};

} // namespace

int OutputFormatCount() {
    return static_cast<int>(Rows.size());
}

const TOutputFormat* OutputFormat(int index) {
    if (index < 0 || index >= OutputFormatCount())
        return nullptr;
    return &Rows[static_cast<std::size_t>(index)];
}

int OutputFormatIndex(const TOutputFormat* format) {
    for (int i = 0; i < OutputFormatCount(); ++i)
        if (format == &Rows[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

const TOutputFormat* OutputFormatByCliName(QStringView name) {
    for (const TOutputFormat& row : Rows)
        for (const auto& cliName : QLatin1StringView(row.CliNames).tokenize(u' '))
            if (name == cliName)
                return &row;
    return nullptr;
}

const TOutputFormat* OutputFormatByMimeType(QStringView mime) {
    for (const TOutputFormat& row : Rows) {
        const QStringView own(row.MimeType);
        // Equal length in UTF-16 units, then the letters without regard to case.
        if (own.size() == mime.size() && own.compare(mime, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

QStringList OutputFormatComboTexts() {
    QStringList texts;
    for (const TOutputFormat& row : Rows)
        texts << QString::fromUtf8(row.ComboText);
    return texts;
}
