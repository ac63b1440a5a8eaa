// quarvel-cli's options of the resize modes: --resize MODE:ARGS, --no-enlarge, --filter,
// --sharpen and --linear-light.
#pragma once

#include "CliArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The options, for the parser of the whole command line.
QList<QCommandLineOption> CliResizeOptions();

// Reads them from a parser that has parsed the command line into `command`'s options; `--fit`
// is the Classic resize the parser has read already (it and --resize exclude each other). The
// text of a usage error, or empty when all is well.
QString ReadCliResizeOptions(const QCommandLineParser& parser, TCliCommand& command);
