#include "EntryMemory.h"

#include "Coverage.h"
#include "FileStreamW.h"
#include "Limits.h"
#include "Load.h"
#include "Loaders.h"
#include "MySkinGDIPlus.h"
#include "Orientation.h"
#include "ReducedDecode.h"
#include "Save.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The encoder's own buffers, per output pixel (FormatTable.cpp); lossless JPEG XL takes about twice
// what lossy does (Save.h).
std::int64_t WorkingBytesPerPixel(const TOutputFormat& format, const TConvertOptions& options) {
    if (format.Save == JxlSave && options.Encoder.JxlLossless)
        return JxlLosslessBytesPerPixel;
    return format.WorkingBytesPerPixel;
}

// Bytes of the coefficient buffer a progressive JPEG holds for the whole picture, from its frame
// header; 0 for a baseline JPEG or when no frame header is found in the first bytes.
std::int64_t ProgressiveCoefficientBytes(const QByteArray& head) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    const qsizetype n = head.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return 0;
    qsizetype at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF)
            return 0;
        const unsigned marker = p[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const qsizetype length = (qsizetype(p[at + 2]) << 8) | p[at + 3];
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const bool progressive =
                marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            const qsizetype body = at + 4;
            if (!progressive || body + 6 > n)
                return 0;
            const std::int64_t height = (std::int64_t(p[body + 1]) << 8) | p[body + 2];
            const std::int64_t width = (std::int64_t(p[body + 3]) << 8) | p[body + 4];
            const int components = p[body + 5];
            if (body + 6 + 3 * qsizetype(components) > n || components == 0)
                return 0;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components; ++c) {
                const unsigned s = p[body + 6 + 3 * c + 1];
                hMax = std::max(hMax, int(s >> 4));
                vMax = std::max(vMax, int(s & 15));
            }
            std::int64_t bytes = 0;
            for (int c = 0; c < components; ++c) {
                const unsigned s = p[body + 6 + 3 * c + 1];
                const std::int64_t w = (width * std::max(1u, s >> 4) + hMax - 1) / hMax;
                const std::int64_t h = (height * std::max(1u, s & 15) + vMax - 1) / vMax;
                bytes += ((w + 7) / 8) * ((h + 7) / 8) * 64 * 2;
            }
            return bytes;
        }
        if (marker == 0xDA || length < 2)
            return 0; // image data before any frame header: not a file to judge
        at += 2 + length;
    }
    return 0;
}

// The output's size for a fit of `size`, or `size` itself without one (or with sizes that are no
// numbers, which stop the entry before anything is read).
QSize FittedSize(QSize size, const TConvertOptions& options) {
    if (!options.Resize)
        return size;
    if (UsesResizeModes(options)) {
        TResizeSpec spec = options.ResizeSpec;
        try {
            if (spec.Mode == TResizeMode::Classic) {
                spec.Width = StrToInt(options.XText);
                spec.Height = StrToInt(options.YText);
            }
        } catch (const EConvertError&) {
            return size;
        }
        const auto plan = PlanResize(size, spec);
        return plan ? plan->Scaled : size;
    }
    try {
        int width = StrToInt(options.XText);
        int height = StrToInt(options.YText);
        TMySkinGDIPlusImage::FitSize(width, height, size.width(), size.height());
        return QSize(std::max(width, 1), std::max(height, 1));
    } catch (const EConvertError&) {
        return size;
    }
}

// A camera RAW's conversion: the camera's preview where it stands in (decoded at reduced size as
// a JPEG), else the sensor's data (2 bytes a pixel), the developed picture (4 channels of 2 bytes)
// and the 8-bit picture made from it (4 bytes), at a quarter of the pixels for a half-size
// development; 0 when the file is no camera RAW.
std::int64_t RawDecodeMemory(const QString& source, const TConvertOptions& options, QSize& shown) {
    TRawFileHeader header;
    if (!ReadRawFileHeader(source, header) || header.Shown.isEmpty())
        return 0;
    shown = header.Shown;
    const QSize out = FittedSize(header.Shown, options);
    // The loader is told the output's size, except for the nearest filter, which copies pixels of
    // the full development (ReadPicture).
    const bool nearest = UsesResizeModes(options) && options.Filter == TResizeFilter::Nearest;
    const QSize target = options.Resize && !nearest ? out : QSize();
    const std::int64_t outPixels = std::int64_t(out.width()) * out.height();
    if (options.RawPreview && RawPreviewServes(header.Preview, header.Shown, target)) {
        // Decoded at reduced size for a target, else whole (the loader decodes no JPEG larger
        // than the directory says).
        const std::int64_t preview = std::int64_t(header.Preview.width()) * header.Preview.height();
        return (target.isValid() ? ReducedDecodePixelsEstimate(preview, outPixels) : preview) * 4;
    }
    std::int64_t developed = std::int64_t(header.Shown.width()) * header.Shown.height();
    if (RawHalfSizeServes(header.Shown, target))
        developed =
            (std::int64_t(header.Shown.width() + 1) / 2) * ((header.Shown.height() + 1) / 2);
    return std::int64_t(header.Raw.width()) * header.Raw.height() * 2 + developed * (8 + 4);
}

} // namespace

std::int64_t EstimatedEntryMemory(const QString& source, const TConvertOptions& options) {
    // Opened without waiting: a FIFO among the sources must not hold the batch up here.
    int error = 0;
    const int handle = OpenRegularFile(source, O_RDONLY, error);
    QFile file;
    if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (handle >= 0)
            ::close(handle);
        return 0; // fails at once when converted
    }
    const std::int64_t fileBytes = file.size();
    const bool turned = RotateCode(options.RotationIndex) >= 0;
    const TOutputFormat* format =
        OutputFormat(std::clamp(options.FormatIndex, 0, OutputFormatCount() - 1));
    QSize rawShown;
    if (const std::int64_t raw = RawDecodeMemory(source, options, rawShown); raw > 0) {
        // A camera RAW: Qt's TIFF reader would give the size of a DNG's preview.
        const QSize out = FittedSize(rawShown, options);
        const std::int64_t outPixels = std::int64_t(out.width()) * out.height();
        return fileBytes + raw + (turned ? outPixels * 4 : 0) +
               outPixels * WorkingBytesPerPixel(*format, options);
    }
    const QByteArray head = file.read(256 << 10);
    // A PNG chunk running past the end would cost the header reader its declared length.
    if (!PngHeaderChunkOverrun(file).isEmpty())
        return fileBytes;
    file.seek(0);
    QImageReader reader(&file);
    QByteArray kind = reader.format();
    // Qt's SVG reader would draw the drawing with all it names: drawings are probed by the engine.
    const bool qtDrawing = kind == "svg" || kind == "svgz";
    QSize size = qtDrawing ? QSize() : reader.size();
    // The size as shown, which the resize modes plan for (an EXIF-turned JPEG trades its sides).
    QSize shown = size;
    if (shown.isValid() && SwapsAxes(reader.transformation()))
        shown.transpose();
    // The library decoders of HEIF, JPEG XL and TGA give their pixels in a buffer of their own,
    // which the picture is made from.
    std::int64_t decoderBytesPerPixel = 0;
    if (!size.isValid() && fileBytes <= MaxDecodeBytes) {
        // Formats Qt's readers do not know: the engine's probe reads their headers.
        file.seek(0);
        TDecodeProbe probe;
        if (ProbeEncoded(file.readAll(), probe)) {
            size = probe.StoredSize;
            shown = probe.Size;
            kind = probe.Format;
            if (kind == "heif" || kind == "jxl" || kind == "tga")
                decoderBytesPerPixel = 4;
        }
    }
    if (!size.isValid() || size.isEmpty())
        return fileBytes;
    const bool jpeg = kind == "jpeg";
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();

    std::int64_t outPixels = pixels;
    std::int64_t decodedPixels = pixels;
    // Pictures the resize modes hold besides the decoded one and the output: the scaled picture
    // before Fill's crop or Pad's canvas.
    std::int64_t scaledPixels = 0;
    if (UsesResizeModes(options)) {
        TResizeSpec spec = options.ResizeSpec;
        bool numbers = true;
        if (spec.Mode == TResizeMode::Classic) {
            try {
                spec.Width = StrToInt(options.XText);
                spec.Height = StrToInt(options.YText);
            } catch (const EConvertError&) {
                numbers = false; // such an entry stops before anything is read
            }
        }
        if (numbers && shown.isValid()) {
            if (const auto plan = PlanResize(shown, spec)) {
                const std::int64_t scaled =
                    std::int64_t(plan->Scaled.width()) * plan->Scaled.height();
                outPixels = std::int64_t(plan->Canvas.width()) * plan->Canvas.height();
                if (plan->Scaled != plan->Canvas)
                    scaledPixels = scaled;
                if (jpeg && options.Filter != TResizeFilter::Nearest)
                    decodedPixels = ReducedDecodePixelsEstimate(pixels, scaled);
                if (kind == "svg")
                    decodedPixels = scaled;
            }
        }
    } else if (options.Resize) {
        try {
            int width = StrToInt(options.XText);
            int height = StrToInt(options.YText);
            TMySkinGDIPlusImage::FitSize(width, height, size.width(), size.height());
            outPixels = std::int64_t(std::max(width, 1)) * std::max(height, 1);
            if (jpeg) // decoded at reduced size for the fit
                decodedPixels = ReducedDecodePixelsEstimate(pixels, outPixels);
            if (kind == "svg") // drawn at the fit's size
                decodedPixels = outPixels;
        } catch (const EConvertError&) {
            // Such an entry stops before anything is read.
        }
    }
    const std::int64_t coefficients = jpeg ? ProgressiveCoefficientBytes(head) : 0;
    // A resize that enlarges holds its output beside the decoded picture.
    const std::int64_t enlarged = outPixels > decodedPixels ? outPixels * 4 : 0;
    return fileBytes + coefficients + decodedPixels * (4 + decoderBytesPerPixel) +
           scaledPixels * 4 + enlarged + (turned ? outPixels * 4 : 0) +
           outPixels * WorkingBytesPerPixel(*format, options);
}
