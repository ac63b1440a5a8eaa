#include "CliArguments.h"

#include <QRegularExpression>

namespace {

constexpr int MaxFitSide = 30000;

// Format names accepted by -f, with the format index each stands for.
struct TFormatName {
    const char* Name;
    int FormatIndex;
};
constexpr TFormatName FormatNames[] = {
    {"bmp", 0}, {"jpg", 1}, {"jpeg", 1}, {"png", 2}, {"gif", 3}, {"tif", 4}, {"tiff", 4},
};

// Degrees counter-clockwise, as -r takes them, with the rotation index of the window's items.
struct TRotationName {
    const char* Degrees;
    int RotationIndex;
};
constexpr TRotationName RotationNames[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};

TCliCommand UsageError(const QString& message) {
    TCliCommand command;
    command.Kind = TCliCommand::TKind::UsageError;
    command.Error = message;
    return command;
}

// A side of --fit: decimal digits only, 1 to MaxFitSide.
bool ParseSide(const QString& text, int& side) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    side = text.toInt();
    return side >= 1 && side <= MaxFitSide;
}

} // namespace

TCliCommand ParseCliArguments(const QStringList& arguments) {
    TCliCommand command;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            command.Files.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            TCliCommand help;
            help.Kind = TCliCommand::TKind::Help;
            return help;
        }
        if (arg == QLatin1String("--delete-originals")) {
            command.Options.DeleteOriginals = true;
            continue;
        }

        // The remaining options take a value: "--fit=WxH" or the next argument.
        QString name = arg;
        QString value;
        bool hasValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(u'=')) {
            name = arg.left(arg.indexOf(u'='));
            value = arg.mid(arg.indexOf(u'=') + 1);
            hasValue = true;
        }
        const bool known = name == QLatin1String("-f") || name == QLatin1String("-r") ||
                           name == QLatin1String("-o") || name == QLatin1String("--fit");
        if (!known)
            return UsageError(QStringLiteral("unknown option '%1'").arg(arg));
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return UsageError(QStringLiteral("option '%1' needs a value").arg(name));
            value = arguments[++i];
        }

        if (name == QLatin1String("-f")) {
            const QString wanted = value.toLower();
            int index = -1;
            for (const TFormatName& f : FormatNames)
                if (wanted == QLatin1String(f.Name))
                    index = f.FormatIndex;
            if (index < 0)
                return UsageError(
                    QStringLiteral("unknown format '%1' (bmp, jpg, png, gif or tif)").arg(value));
            command.Options.FormatIndex = index;
        } else if (name == QLatin1String("-r")) {
            int index = -1;
            for (const TRotationName& r : RotationNames)
                if (value == QLatin1String(r.Degrees))
                    index = r.RotationIndex;
            if (index < 0)
                return UsageError(
                    QStringLiteral("rotation '%1' is not 0, 90, 180 or 270 degrees").arg(value));
            command.Options.RotationIndex = index;
        } else if (name == QLatin1String("-o")) {
            if (value.isEmpty())
                return UsageError(QStringLiteral("option '-o' needs a folder"));
            command.Options.SaveToDir = true;
            command.Options.OutputDir = value.endsWith(u'/') ? value : value + u'/';
        } else {
            const qsizetype x = value.indexOf(QRegularExpression(QStringLiteral("[xX]")));
            int width = 0;
            int height = 0;
            if (x < 0 || !ParseSide(value.left(x), width) || !ParseSide(value.mid(x + 1), height))
                return UsageError(
                    QStringLiteral("fit '%1' is not WIDTHxHEIGHT with whole numbers from 1 to %2")
                        .arg(value)
                        .arg(MaxFitSide));
            command.Options.Resize = true;
            command.Options.XText = QString::number(width);
            command.Options.YText = QString::number(height);
        }
    }
    if (command.Files.isEmpty())
        return UsageError(QStringLiteral("no input files"));
    return command;
}

QString CliUsage() {
    return QStringLiteral(
        "Usage: quarvel-cli [-f bmp|jpg|png|gif|tif] [-r 0|90|180|270] [--fit WxH] [-o DIR]\n"
        "                   [--delete-originals] FILE...\n"
        "Converts each FILE into the chosen format.\n"
        "\n"
        "  -f FORMAT           output format: bmp (default), jpg, png, gif or tif\n"
        "  -r DEGREES          turn the picture counter-clockwise by 0 (default), 90, 180 or 270\n"
        "  --fit WxH           scale the picture, keeping its proportions, so that its longer\n"
        "                      side equals the smaller of W and H (whole numbers from 1 to\n"
        "                      30000); the scaling comes before the turn\n"
        "  -o DIR              write into the existing folder DIR instead of beside each source\n"
        "  --delete-originals  delete each source once its converted picture is written\n"
        "  --help              show this text\n"
        "\n"
        "An output never replaces a file written earlier in the same run or another FILE;\n"
        "it is then named \"name (2).ext\", \"name (3).ext\", ...\n"
        "Prints \"SOURCE -> OUTPUT\" for each converted file and \"SOURCE: reason\" on standard\n"
        "error for each failure. Exit status: 0 all converted, 1 some failed, 2 usage error.\n");
}
