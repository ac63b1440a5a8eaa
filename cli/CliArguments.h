// The command line of quarvel-cli, read into the options of the conversion of one image.
#pragma once

#include "ConvertImage.h"

#include <QString>
#include <QStringList>

struct TCliCommand {
    enum class TKind { Convert, Help, UsageError };
    TKind Kind = TKind::Convert;
    TConvertOptions Options; // format, rotation, fit and output folder as the window would set them
    QStringList Files;       // the sources, in the order given
    QString Error;           // one line naming what is wrong, for a usage error
};

// Reads the arguments that follow the program name. Never raises.
TCliCommand ParseCliArguments(const QStringList& arguments);

// The text that --help prints.
QString CliUsage();
