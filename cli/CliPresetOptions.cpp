/*
 * Reads the preset, watch and notify options of a parsed command line into the command, and lists
 * the presets. A preset replaces the command's options as a whole, so it has to be read before any
 * option that should win over it. The first problem ends the reading and its text is returned,
 * with the fields set up to then left as they are.
 */
#include "CliPresetOptions.h"

#include "Presets.h"

QList<QCommandLineOption> CliPresetOptions() {
    return {
        QCommandLineOption(QStringLiteral("preset"), {}, QStringLiteral("NAME|FILE")),
        QCommandLineOption(QStringLiteral("preset-hex"), {}, QStringLiteral("HEX")),
        QCommandLineOption(QStringLiteral("save-preset"), {}, QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("list-presets")),
        QCommandLineOption(QStringLiteral("watch"), {}, QStringLiteral("DIR")),
        QCommandLineOption(QStringLiteral("notify")),
    };
}

QString ReadCliPresetOptions(const QCommandLineParser& parser, TCliCommand& command) {
    // Listing wins over everything else here: the other options are not looked at, so a conflict
    // between them gives no error.
    if (parser.isSet(QStringLiteral("list-presets"))) {
        command.Kind = TCliCommand::TKind::ListPresets;
        return {};
    }
    const bool byHex = parser.isSet(QStringLiteral("preset-hex"));
    if (byHex && parser.isSet(QStringLiteral("preset")))
        return QStringLiteral("give either --preset or --preset-hex");
    if (parser.isSet(QStringLiteral("preset")) || byHex) {
        QString value = parser.value(QStringLiteral("preset"));
        if (byHex) {
            // A preset's name as the hexadecimal of its UTF-8 bytes: what a file manager's
            // command line cannot carry as it is ("%").
            const QByteArray hex = parser.value(QStringLiteral("preset-hex")).toLatin1();
            // fromHex skips characters that are no hexadecimal digits, so its result alone does
            // not show bad input; the comparisons below do.
            const auto decoded = QByteArray::fromHex(hex);
            value = QString::fromUtf8(decoded);
            // "zz41" decodes to the byte 41, whose hex differs from what was given. The byte FF is
            // good hex but no UTF-8: it decodes to U+FFFD, which encodes to other bytes.
            if (hex.isEmpty() || hex.size() % 2 != 0 || decoded.toHex() != hex.toLower() ||
                value.toUtf8() != decoded)
                return QStringLiteral("--preset-hex wants the preset's name in UTF-8 as "
                                      "hexadecimal digits: '%1'")
                    .arg(QString::fromLatin1(hex));
            // Only the hex form has to be a name; the value of --preset may be a file as well and
            // goes to FindPreset unchecked.
            if (const QString problem = PresetNameProblem(value); !problem.isEmpty())
                return problem;
        }
        std::vector<TPresetWarning> warnings;
        QString error;
        const auto preset = FindPreset(value, warnings, error);
        if (!preset)
            return error;
        command.Options = preset->Options;
        for (const TPresetWarning& warning : warnings)
            command.Warnings << warning.Line();
    }
    // Only the name is checked and noted here; RunCli saves the options later, once the whole
    // command line has been read.
    if (parser.isSet(QStringLiteral("save-preset"))) {
        command.SavePreset = parser.value(QStringLiteral("save-preset"));
        if (const QString problem = PresetNameProblem(command.SavePreset); !problem.isEmpty())
            return problem;
        if (BuiltInPreset(command.SavePreset))
            return QStringLiteral("'%1' is a built-in preset; choose another name")
                .arg(command.SavePreset);
    }
    command.Notify = parser.isSet(QStringLiteral("notify"));
    if (parser.isSet(QStringLiteral("watch"))) {
        command.WatchDir = parser.value(QStringLiteral("watch"));
        if (command.WatchDir.isEmpty())
            return QStringLiteral("option '--watch' needs a folder");
    }
    return {};
}

QString PresetListText() {
    QString text;
    for (const TPreset& preset : BuiltInPresets())
        text += QStringLiteral("%1 (built-in, also %2)\n").arg(preset.Name, preset.Id);
    for (const QString& name : UserPresetNames())
        text += name + u'\n';
    return text;
}
