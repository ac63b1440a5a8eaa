/*
 * Turns the options for the single output formats, the background and the kept dates into fields
 * of TConvertOptions. EncoderCliOptions() declares the names to the parser, and
 * ReadEncoderCliOptions() later asks for the same names and overwrites just the fields whose
 * options were given. Its caller therefore has to put defaults, preset and general quality into
 * the options first, or they would replace the specific values.
 */
#include "CliEncoderOptions.h"

#include "CliNumbers.h"
#include "ResizeModes.h"

namespace {} // namespace

// A value name makes the parser demand a value; without one the option is a switch. A new option
// needs a matching branch in ReadEncoderCliOptions().
QList<QCommandLineOption> EncoderCliOptions() {
    return {
        QCommandLineOption(QStringLiteral("jpeg-quality"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("subsampling"), {}, QStringLiteral("420|444")),
        QCommandLineOption(QStringLiteral("progressive")),
        QCommandLineOption(QStringLiteral("png-level"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("tiff-compression"), {}, QStringLiteral("METHOD")),
        QCommandLineOption(QStringLiteral("webp-quality"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("webp-lossless")),
        QCommandLineOption(QStringLiteral("no-dither")),
        QCommandLineOption(QStringLiteral("background"), {}, QStringLiteral("COLOR")),
        QCommandLineOption(QStringLiteral("keep-dates")),
    };
}

// Returns at the first bad value, leaving those read before it in `options`. The bounds stand
// twice in each number's branch, in the test and in the message, and have to change together.
QString ReadEncoderCliOptions(const QCommandLineParser& parser, TConvertOptions& options) {
    TEncoderSettings& e = options.Encoder;
    if (parser.isSet(QStringLiteral("jpeg-quality"))) {
        const QString value = parser.value(QStringLiteral("jpeg-quality"));
        if (!ParseWhole(value, 1, 100, e.JpegQuality))
            return NotWholeNumber("jpeg-quality", value, 1, 100);
    }
    if (parser.isSet(QStringLiteral("webp-quality"))) {
        const QString value = parser.value(QStringLiteral("webp-quality"));
        if (!ParseWhole(value, 1, 100, e.WebpQuality))
            return NotWholeNumber("webp-quality", value, 1, 100);
    }
    if (parser.isSet(QStringLiteral("png-level"))) {
        const QString value = parser.value(QStringLiteral("png-level"));
        if (!ParseWhole(value, 0, 12, e.PngLevel))
            return NotWholeNumber("png-level", value, 0, 12);
    }
    if (parser.isSet(QStringLiteral("subsampling"))) {
        const QString value = parser.value(QStringLiteral("subsampling"));
        // An unknown name gives an empty result and returns before the assignment, so the field
        // keeps its former value.
        const auto subsampling = ChromaSubsamplingByName(value);
        if (!subsampling)
            return QStringLiteral("subsampling '%1' is not 420 or 444").arg(value);
        e.JpegSubsampling = *subsampling;
    }
    if (parser.isSet(QStringLiteral("tiff-compression"))) {
        const QString value = parser.value(QStringLiteral("tiff-compression"));
        const auto compression = TiffCompressionByName(value);
        if (!compression)
            return QStringLiteral("tiff-compression '%1' is not lzw, deflate or none").arg(value);
        e.TiffCompression = *compression;
    }
    if (parser.isSet(QStringLiteral("background"))) {
        const QString value = parser.value(QStringLiteral("background"));
        const std::optional<QRgb> colour = ParseColour(value);
        if (!colour)
            return QStringLiteral("background '%1' is not a colour (#RGB, #RRGGBB, #AARRGGBB or a "
                                  "colour name such as white)")
                .arg(value);
        // Sets the alpha byte to 255 and keeps the rest: #80FF0000 becomes 0xFFFF0000.
        e.Background = *colour | 0xFF000000u; // a background is always opaque
    }
    // Switches change only what they name: the rest stays the default, or what a preset holds.
    if (parser.isSet(QStringLiteral("progressive")))
        e.JpegProgressive = true;
    if (parser.isSet(QStringLiteral("webp-lossless")))
        e.WebpLossless = true;
    // The one switch here that stores false: it names what it turns off.
    if (parser.isSet(QStringLiteral("no-dither")))
        e.GifDither = false;
    if (parser.isSet(QStringLiteral("keep-dates")))
        options.KeepDates = true;
    return {};
}
