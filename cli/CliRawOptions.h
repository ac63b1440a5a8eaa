// quarvel-cli's options for camera RAW sources.
#pragma once

#include "CliArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// --raw-preview.
QList<QCommandLineOption> RawCliOptions();

// Reads them into the command's options; the text of what is wrong, empty when all is well.
QString ReadRawCliOptions(const QCommandLineParser& parser, TCliCommand& command);
