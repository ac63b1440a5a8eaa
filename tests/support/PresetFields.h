// Every option a preset keeps, as one readable line per option, so that a test can compare two
// sets of options and a failure names the option that differs. Header-only: it needs qv_convert.
#pragma once

#include "ConvertImage.h"

#include <QString>
#include <QStringList>

// Turns the options into "name value" lines in a fixed order. The resize details are appended only
// when resizing is on, so two sets that differ just in unused resize settings give equal lists.
inline QStringList PresetFields(const TConvertOptions& o) {
    const auto n = [](auto v) { return QString::number(static_cast<long long>(v)); };
    const TResizeSpec& r = o.ResizeSpec;
    const TEncoderSettings& e = o.Encoder;
    // JxlDistance does not go through n, whose cast to an integer would drop the fraction and make
    // 1.0 and 1.5 read the same.
    QStringList f{"Format " + n(o.FormatIndex),
                  "Rotate " + n(o.RotationIndex),
                  "Resize " + n(o.Resize),
                  "SaveToDir " + n(o.SaveToDir),
                  "OutputDir " + o.OutputDir,
                  "Delete " + n(o.DeleteOriginals),
                  "Strip " + n(o.StripMetadata),
                  "KeepDates " + n(o.KeepDates),
                  "RawPreview " + n(o.RawPreview),
                  "MaxBytes " + n(o.MaxBytes),
                  "KeepSmaller " + n(o.KeepSmallerOriginal),
                  "Filter " + n(int(o.Filter)),
                  "Sharpen " + n(o.Sharpen),
                  "Linear " + n(o.LinearLight),
                  "JpegQuality " + n(e.JpegQuality),
                  "Subsampling " + n(int(e.JpegSubsampling)),
                  "Progressive " + n(e.JpegProgressive),
                  "PngLevel " + n(e.PngLevel),
                  "Tiff " + n(int(e.TiffCompression)),
                  "WebpQuality " + n(e.WebpQuality),
                  "WebpLossless " + n(e.WebpLossless),
                  "GifDither " + n(e.GifDither),
                  "Background " + n(e.Background),
                  "AvifQuality " + n(e.AvifQuality),
                  "AvifSpeed " + n(e.AvifSpeed),
                  "JxlDistance " + QString::number(double(e.JxlDistance)),
                  "JxlEffort " + n(e.JxlEffort),
                  "JxlLossless " + n(e.JxlLossless),
                  "JxlLosslessJpeg " + n(e.JxlLosslessJpeg)};
    // With resizing off, a different mode, anchor or size left in the options adds no line and so
    // makes no difference.
    if (o.Resize) {
        f << "Mode " + n(int(r.Mode)) << "Anchor " + n(int(r.Anchor)) << "Pad " + n(r.PadColour)
          << "NoEnlarge " + n(r.NoEnlarge);
        // The classic mode is compared by its two texts, the others by their numbers. Height is
        // written as 0 unless the mode takes two numbers: for a mode that takes one, heights of
        // 600 and 800 both read "Height 0", so a leftover value does not count.
        if (r.Mode == TResizeMode::Classic)
            f << "X " + o.XText << "Y " + o.YText;
        else
            f << "Width " + n(r.Width)
              << "Height " + n(ResizeNumberCount(r.Mode) == 2 ? r.Height : 0);
    }
    return f;
}
