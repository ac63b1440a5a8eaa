/*
 * Declares the raw-preview switch and turns it on in the options; without the switch, a preset's
 * value stays.
 */
#include "CliRawOptions.h"

namespace {

const QString RawPreviewName = QStringLiteral("raw-preview");

} // namespace

QList<QCommandLineOption> RawCliOptions() {
    return {QCommandLineOption(RawPreviewName)};
}

QString ReadRawCliOptions(const QCommandLineParser& parser, TCliCommand& command) {
    if (parser.isSet(RawPreviewName))
        command.Options.RawPreview = true;
    return {};
}
