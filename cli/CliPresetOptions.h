// quarvel-cli's presets (Presets.h): --preset NAME|FILE as the base of the options (every option
// given on the command line wins over it), --save-preset NAME, --list-presets, and --watch DIR.
#pragma once

#include "CliArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The options, for the parser of the whole command line.
QList<QCommandLineOption> CliPresetOptions();

// Before the other options are read: with --preset, `command`'s options become the preset's, and
// each warning of its file goes into command.Warnings. Reads --save-preset, --list-presets and
// --watch too. The text of a usage error, or empty when all is well.
QString ReadCliPresetOptions(const QCommandLineParser& parser, TCliCommand& command);

// The lines --list-presets prints: the built-in presets ("NAME (built-in, also ID)"), then the
// user's, one per line.
QString PresetListText();
