// The command line of quarvel-cli, read into the options of the conversion of one image and the
// choices of the run (where the names come from, folders, existing outputs, report, jobs).
#pragma once

#include "ConvertImage.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct TCliCommand {
    enum class TKind { Convert, Help, Version, UsageError, ListPresets };
    TKind Kind = TKind::Convert;
    TConvertOptions
        Options;       // format, rotation, fit, output folder, quality as the window sets them
    QStringList Files; // the sources and folders named as arguments, in the order given
    QString FilesFrom; // --files-from: a file of names ("-": standard input); empty: none
    bool NullSeparated = false; // the names of --files-from end in NUL bytes, not line ends
    bool Recursive = false;     // a folder stands for the pictures below it
    bool KeepStructure = false; // outputs keep the folders below -o DIR
    bool SkipExisting = false;  // an output not older than its source is kept
    bool JsonReport = false;    // one JSON object per entry on standard output
    int Jobs = 0;               // entries converted at once; 0: the batch's default
    // --max-pixels: the largest picture decoded, 1 .. MaxDecodePixels; 0: MaxDecodePixels.
    std::int64_t MaxPixels = 0;
    QString Error; // one line naming what is wrong, for a usage error
    // Presets (CliPresetOptions.h): what the --preset file held that fell back to a default,
    // one line each; --save-preset's name (empty: none); --watch's folder (empty: none).
    QStringList Warnings;
    QString SavePreset;
    QString WatchDir;
    bool Notify = false; // --notify: the result as a desktop notification (CliNotify.h)
};

// Reads the arguments that follow the program name. Never raises.
TCliCommand ParseCliArguments(const QStringList& arguments);

// The text that --help prints.
QString CliUsage();

// The line that --version prints, without its line end.
QString CliVersion();
