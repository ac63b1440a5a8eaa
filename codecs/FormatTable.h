// The output formats: one row per format the engine writes, in the order of the window's format
// box (an item's index is its row's index; 0 to 5 keep their meaning in Settings.ini). What the
// rest of the program knows of an output format (its extension, its encoder, its MIME type, the
// names quarvel-cli takes, what it carries besides the pixels, the memory its encoder works in)
// is read from here. A new output format is a row here and a saver of its own (Save.h).
#pragma once

#include "Save.h"

#include <QString>
#include <QStringList>
#include <QStringView>

using TSaver = TSaveStatus (*)(const QImage&, TCodecStream&, const TSaveParams&);

struct TOutputFormat {
    const char* Name;          // "JPG"
    const char* CliNames;      // quarvel-cli's -f names, space-separated; the first is the usual
    const char* Extension;     // the extension written, with its dot: ".jpg"
    const char16_t* MimeType;  // "image/jpeg"
    const char16_t* Patterns;  // the file names the format goes by: "*.JPG;*.JPEG;*.JPE;*.JFIF"
    const char16_t* CodecName; // the encoder's name in the encoder list
    TSaver Save;               // the encoder
    bool CarriesProfile;       // writes the ICC profile as it is; otherwise it gets sRGB pixels
    // The largest profile the format holds, in bytes (0: any a loader gives); a larger one is
    // dropped and the pixels become sRGB, as for a format without a place for it.
    qsizetype MaxProfileBytes;
    bool CarriesMetadata;     // writes EXIF, IPTC and XMP
    int WorkingBytesPerPixel; // the encoder's own buffers, per output pixel
    const char* ComboText;    // the window's format box item (UTF-8)
};

// The number of rows.
int OutputFormatCount();
// The row at `index`, or nullptr when the index names no row.
const TOutputFormat* OutputFormat(int index);
// The index of a row of the table (-1 for anything else).
int OutputFormatIndex(const TOutputFormat* format);
// The row one of whose -f names is `name` (letters compared as given: quarvel-cli lowers them).
const TOutputFormat* OutputFormatByCliName(QStringView name);
// The row of that MIME type, without regard to the case of its letters.
const TOutputFormat* OutputFormatByMimeType(QStringView mime);

// The window's format box items, in row order.
QStringList OutputFormatComboTexts();
