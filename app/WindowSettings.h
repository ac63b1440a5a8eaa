// The options the window keeps between runs in Settings.ini (section "Options"): read in one place
// and written in one place, each key named once.
#pragma once

#include "Limits.h"
#include "ResizeModes.h"
#include "Save.h"

#include <QString>

#include <cstdint>

struct TWindowSettings {
    int Format = 0; // item of the format box
    int Rotate = 0; // item of the rotation box
    QString OutputDir;
    bool DeleteOriginals = false;
    bool SaveToDir = false;
    bool OpenOutputDir = false;
    bool AutoResize = false;
    QString X = QStringLiteral("800");
    QString Y = QStringLiteral("600");
    bool StripMetadata = false; // write no EXIF, IPTC or XMP of the sources into the outputs
    // The largest picture decoded, in pixels (no control shows it: a setting for machines that
    // must bound what one picture may take); from 1 to MaxDecodePixels.
    std::int64_t MaxPixels = MaxDecodePixels;

    // Resize modes and output settings: the mode box and the controls beside it, the
    // format-settings dialog. The defaults do what the window did before they were there.
    TResizeMode ResizeMode = TResizeMode::Classic;
    TAnchor Anchor = TAnchor::Centre;
    QRgb PadColour = 0xFFFFFFFF;
    bool NoEnlarge = false;
    TResizeFilter Filter = TResizeFilter::Lanczos;
    bool Sharpen = false;
    bool LinearLight = false;
    bool KeepDates = false;
    TEncoderSettings Encoder;
    // Camera RAW: the camera's embedded JPEG stands in for the development when large enough.
    bool RawPreview = false;
    // Size target and smaller original (the settings dialog); absent keys leave them off.
    QString MaxKilobytes;             // "MaxKB": at most this many KB per output; empty: none
    bool KeepSmallerOriginal = false; // "KeepSmallerOriginal"
    QString Language; // "Language": the code of the window's language; empty: the desktop's
    // The preset last chosen in the preset box (its name; empty: none). Written only once one
    // has been chosen: a file that never had "Preset" does not get it.
    QString Preset;
};

// The settings in `file`. Each key falls back to its value in `defaults` alone, so that one bad
// or missing value never keeps the others from being read (and a close from writing defaults over
// them). A format or rotation index that is no integer or names no item of a box of `formatCount`
// or `rotateCount` items selects the first item. A pixel limit that is no whole number from 1 to
// MaxDecodePixels is MaxDecodePixels. A resize mode, anchor, filter, subsampling or TIFF
// compression of no known name, a colour that is no colour, or a level or quality outside its
// range keeps its value in `defaults`.
TWindowSettings LoadWindowSettings(const QString& file, const TWindowSettings& defaults,
                                   int formatCount, int rotateCount);

// Writes every key with one reading and at most one replacement of the file. A file that cannot
// be written keeps what it had; false then.
bool SaveWindowSettings(const QString& file, const TWindowSettings& settings);
