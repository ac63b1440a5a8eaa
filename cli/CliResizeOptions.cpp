/*
 * Lays the resize options of a parsed command line over the options the command holds already. An
 * option that is not given changes nothing, so a preset's value stays. The first error ends the
 * reading and leaves the changes made before it in place, so the options are not meant for use
 * after an error.
 */
#include "CliResizeOptions.h"

#include "ResizeModes.h"

QList<QCommandLineOption> CliResizeOptions() {
    return {
        QCommandLineOption(QStringLiteral("resize"), {}, QStringLiteral("MODE:ARGS")),
        QCommandLineOption(QStringLiteral("no-enlarge")),
        QCommandLineOption(QStringLiteral("filter"), {}, QStringLiteral("FILTER")),
        QCommandLineOption(QStringLiteral("sharpen")),
        QCommandLineOption(QStringLiteral("linear-light")),
    };
}

QString ReadCliResizeOptions(const QCommandLineParser& parser, TCliCommand& command) {
    TConvertOptions& options = command.Options;
    if (parser.isSet(QStringLiteral("resize"))) {
        if (parser.isSet(QStringLiteral("fit")))
            return QStringLiteral("options '--resize' and '--fit' exclude each other");
        QString error;
        const auto spec = ParseResizeSpec(parser.value(QStringLiteral("resize")), error);
        if (!spec)
            return error;
        options.Resize = true;
        // Replaces the whole spec, NoEnlarge included, so --no-enlarge has to be applied after
        // this; the other way round, the switch would be lost.
        options.ResizeSpec = *spec;
        if (spec->Mode == TResizeMode::Classic) {
            // Classic reads the numbers from the texts, as --fit gives them.
            options.XText = QString::number(spec->Width);
            options.YText = QString::number(spec->Height);
        }
    }
    if (parser.isSet(QStringLiteral("filter"))) {
        const QString value = parser.value(QStringLiteral("filter"));
        const auto filter = ResizeFilterByName(value);
        // An unknown name ends the reading before Filter is touched, so it never falls back to
        // another filter unnoticed.
        if (!filter)
            return QStringLiteral("filter '%1' is not lanczos, bicubic, bilinear or nearest")
                .arg(value);
        options.Filter = *filter;
    }
    // Switches only turn on: off is the default, or what a preset holds.
    if (parser.isSet(QStringLiteral("no-enlarge")))
        options.ResizeSpec.NoEnlarge = true;
    if (parser.isSet(QStringLiteral("sharpen")))
        options.Sharpen = true;
    if (parser.isSet(QStringLiteral("linear-light")))
        options.LinearLight = true;
    return {};
}
