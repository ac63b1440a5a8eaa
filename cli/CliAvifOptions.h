// The options of quarvel-cli for AVIF and JPEG XL, the size target and the smaller original:
// --avif-quality, --avif-speed, --jxl-distance, --jxl-effort, --jxl-lossless,
// --jxl-lossless-jpeg / --no-jxl-lossless-jpeg, --max-bytes, --keep-smaller-original.
#pragma once

#include "ConvertImage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <cstdint>

// The options, for the parser of the command line.
QList<QCommandLineOption> AvifCliOptions();

// Reads the options that were given into `options` (its format already chosen). The text of the
// usage error for a bad value or a size target for a format without a quality; empty when fine.
QString ReadAvifCliOptions(const QCommandLineParser& parser, TConvertOptions& options);

// "200K", "1.5M", "50000": bytes (K = 1024, M = 1024 * 1024), from 1 to 2^40; -1 for anything
// else.
std::int64_t ParseByteCount(const QString& text);
