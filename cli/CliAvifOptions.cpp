/*
 * Turns the AVIF, JPEG XL and size options of the command line into fields of TConvertOptions.
 * AvifCliOptions() gives the parser the names; once the arguments are parsed, ReadAvifCliOptions()
 * asks for the same names and stores the values, stopping at the first bad one with the error
 * text. A field whose option is absent keeps what the caller put there. The size target goes
 * through ParseByteCount() and is then checked against the chosen format.
 */
#include "CliAvifOptions.h"

#include "CliNumbers.h"
#include "SizeTarget.h"

#include <cmath>

namespace {

// The first -f name of each format that takes a size target: "jpg, webp, avif and jxl".
QString SizedFormats() {
    QStringList names;
    for (int i = 0; i < OutputFormatCount(); ++i)
        if (TakesSizeTarget(*OutputFormat(i)))
            names << QString::fromLatin1(OutputFormat(i)->CliNames).section(u' ', 0, 0);
    // The last name is taken off first so that join() puts commas between the others only;
    // takeLast() needs at least one name in the list.
    const QString tail = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + tail;
}

// 2^40 bytes, the same as "1048576M".
constexpr std::int64_t MaxByteCount = std::int64_t(1) << 40;

} // namespace

std::int64_t ParseByteCount(const QString& text) {
    QString number = text;
    double unit = 1;
    if (number.endsWith(u'K') || number.endsWith(u'k')) {
        unit = 1024;
        number.chop(1);
    } else if (number.endsWith(u'M') || number.endsWith(u'm')) {
        unit = 1024.0 * 1024.0;
        number.chop(1);
    }
    // A bare "K" ends here. Up to 15 digits, a double still holds a whole number exactly.
    if (number.isEmpty() || number.size() > 15)
        return -1;
    int dots = 0;
    for (const QChar c : number) {
        if (c == u'.')
            ++dots;
        else if (c < u'0' || c > u'9')
            return -1;
    }
    // A fraction only with a unit: "1.5M"; a plain count is whole bytes.
    if (dots > 1 || (dots == 1 && unit == 1) || number.startsWith(u'.') || number.endsWith(u'.'))
        return -1;
    // Rounded down before the range test, so "0.0001K" (0.1024 bytes) becomes 0 and is refused.
    // The upper limit also keeps the cast to int64 in range.
    const double bytes = std::floor(number.toDouble() * unit);
    if (!(bytes >= 1) || bytes > double(MaxByteCount))
        return -1;
    return std::int64_t(bytes);
}

// An option with a value name demands a value; the others are plain switches. The names must match
// those ReadAvifCliOptions() asks for.
QList<QCommandLineOption> AvifCliOptions() {
    return {
        QCommandLineOption(QStringLiteral("avif-quality"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("avif-speed"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("jxl-distance"), {}, QStringLiteral("D")),
        QCommandLineOption(QStringLiteral("jxl-effort"), {}, QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("jxl-lossless")),
        QCommandLineOption(QStringLiteral("jxl-lossless-jpeg")),
        QCommandLineOption(QStringLiteral("no-jxl-lossless-jpeg")),
        QCommandLineOption(QStringLiteral("max-bytes"), {}, QStringLiteral("N[K|M]")),
        QCommandLineOption(QStringLiteral("keep-smaller-original")),
    };
}

// Values stored before a bad one stay in `options`, so after an error it is only partly filled.
QString ReadAvifCliOptions(const QCommandLineParser& parser, TConvertOptions& options) {
    TEncoderSettings& e = options.Encoder;
    if (parser.isSet(QStringLiteral("avif-quality"))) {
        const QString value = parser.value(QStringLiteral("avif-quality"));
        if (!ParseWhole(value, 0, 100, e.AvifQuality))
            return NotWholeNumber("avif-quality", value, 0, 100);
    }
    if (parser.isSet(QStringLiteral("avif-speed"))) {
        const QString value = parser.value(QStringLiteral("avif-speed"));
        if (!ParseWhole(value, 0, 10, e.AvifSpeed))
            return NotWholeNumber("avif-speed", value, 0, 10);
    }
    if (parser.isSet(QStringLiteral("jxl-effort"))) {
        const QString value = parser.value(QStringLiteral("jxl-effort"));
        if (!ParseWhole(value, 1, 9, e.JxlEffort))
            return NotWholeNumber("jxl-effort", value, 1, 9);
    }
    if (parser.isSet(QStringLiteral("jxl-distance"))) {
        const QString value = parser.value(QStringLiteral("jxl-distance"));
        bool number = false;
        const double distance = value.toDouble(&number);
        if (!number || !(distance >= 0.1 && distance <= 15.0) || value.contains(u'e') ||
            value.contains(u'E'))
            return QStringLiteral("jxl-distance '%1' is not a number from 0.1 to 15").arg(value);
        e.JxlDistance = float(distance);
    }
    if (parser.isSet(QStringLiteral("jxl-lossless")))
        e.JxlLossless = true;
    const bool repack = parser.isSet(QStringLiteral("jxl-lossless-jpeg"));
    const bool noRepack = parser.isSet(QStringLiteral("no-jxl-lossless-jpeg"));
    if (repack && noRepack)
        return QStringLiteral(
            "options '--jxl-lossless-jpeg' and '--no-jxl-lossless-jpeg' exclude each other");
    // With neither switch given the earlier setting stays; with just one given, `repack` is
    // already the value wanted.
    if (repack || noRepack)
        e.JxlLosslessJpeg = repack;
    if (parser.isSet(QStringLiteral("max-bytes"))) {
        const QString value = parser.value(QStringLiteral("max-bytes"));
        options.MaxBytes = ParseByteCount(value);
        if (options.MaxBytes < 0)
            return QStringLiteral("max-bytes '%1' is not a number of bytes (such as 50000, 200K "
                                  "or 1.5M)")
                .arg(value);
        // Checked only when a target was given, so other formats pass without one.
        const TOutputFormat* format = OutputFormat(options.FormatIndex);
        if (!format || !TakesSizeTarget(*format))
            return QStringLiteral("option '--max-bytes' applies to %1 output, not to %2")
                .arg(SizedFormats(), format
                                         ? QString::fromLatin1(format->CliNames).section(u' ', 0, 0)
                                         : QString());
    }
    if (parser.isSet(QStringLiteral("keep-smaller-original")))
        options.KeepSmallerOriginal = true;
    return {};
}
