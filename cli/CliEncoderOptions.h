// The options of quarvel-cli for each output format's settings, the background of transparent
// pixels and the kept dates: --jpeg-quality, --subsampling, --progressive, --png-level,
// --tiff-compression, --webp-quality, --webp-lossless, --no-dither, --background, --keep-dates.
#pragma once

#include "ConvertImage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The options, for the parser of the command line.
QList<QCommandLineOption> EncoderCliOptions();

// Reads the options that were given into `options`, over what -q set (the specific quality wins
// over -q). The text of the usage error for a bad value, naming the option and the value; empty
// when all is fine.
QString ReadEncoderCliOptions(const QCommandLineParser& parser, TConvertOptions& options);
