// How a picture is resized: the mode and its numbers, the filter, and the arithmetic that turns a
// picture's shown size into the sizes the pipeline makes. The command line, the window and stored
// settings all describe a resize with a TResizeSpec.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include "Result.h"

#include <optional>

enum class TResizeMode {
    Classic, // the longer side becomes the smaller of Width and Height (enlarging too)
    Fit,     // both sides within Width x Height, proportions kept
    Long,    // the longer side becomes Width
    Short,   // the shorter side becomes Width
    Width,   // the width becomes Width
    Height,  // the height becomes Width (the mode's one number)
    Percent, // both sides scaled by Width percent (1..1000)
    Fill,    // covers Width x Height, proportions kept, then cropped to it at Anchor
    Pad,     // fitted inside Width x Height, then centred on a canvas of that size in PadColour
    Exact,   // Width x Height, proportions not kept
};

enum class TAnchor { NorthWest, North, NorthEast, West, Centre, East, SouthWest, South, SouthEast };

enum class TResizeFilter { Lanczos, Bicubic, Bilinear, Nearest };

// The largest number a resize takes for a side (and the percent's bound is 1000).
constexpr int MaxResizeSide = 30000;
constexpr int MaxResizePercent = 1000;

struct TResizeSpec {
    TResizeMode Mode = TResizeMode::Classic;
    int Width = 0;  // the box's width, or the one number of Long, Short, Width, Height, Percent
    int Height = 0; // the box's height (Classic, Fit, Fill, Pad, Exact)
    TAnchor Anchor = TAnchor::Centre; // where Fill crops
    QRgb PadColour = 0xFFFFFFFF;      // Pad's canvas, ARGB
    bool NoEnlarge = false;           // a picture is never made larger than it is, in any mode
};

// How PlanResize measures and rounds (ResizeModes.cpp):
// - Sizes are of the picture as shown, after its EXIF orientation ("width" is the shown width).
// - Every side and offset the modes other than Classic make is the exact rational value rounded
//   half up, in 64-bit integers (1001 x 667 at 50 percent is 501 x 334). Classic keeps the
//   window's fit (FitInto), which truncates, so that its sizes never change.
// - A side the proportions make smaller than 1 is 1, except with Percent, where a side of 0 gives
//   no plan ("the resize gives a side of 0 pixels").
// - Fill covers the box with the larger of the two scales (that side comes out exactly the box's)
//   and crops at the anchor; Pad fits inside the box and centres the picture on it. A centred
//   offset of an odd room rounds half up too: the extra pixel goes before the picture.
// - NoEnlarge: a proportional mode whose scale is above 1 keeps the picture's own size. Fill then
//   crops the unscaled picture to at most the box (a picture smaller than the box either way
//   stays whole); Pad puts the unscaled picture in the middle of the full canvas; Exact keeps
//   each side that would grow at the picture's own length (640 x 480 of 500 x 600 is 500 x 480);
//   Classic keeps the picture's size when its fit would be larger.
// - A plan beyond the pixel limit (PixelLimit, Limits.h), of the scaled picture or of the canvas,
//   is no plan ("the resize gives a picture beyond the pixel limit").

// What a resize does to a picture of its shown size (after its EXIF orientation): scaled to
// Scaled, then Crop of the scaled picture kept (Fill; otherwise all of it), then placed at Offset
// on a Canvas (Pad; otherwise Canvas is the crop's size and Offset is 0,0).
struct TResizePlan {
    QSize Scaled;
    QRect Crop;
    QSize Canvas;
    QPoint Offset;
};

// The number of numbers a mode takes: 1 (Long, Short, Width, Height, Percent) or 2.
int ResizeNumberCount(TResizeMode mode);

// The plan for a picture shown at `source`; nullopt when the mode would give a side of 0 (a
// percent of a very small picture) or a picture beyond the pixel limit.
std::optional<TResizePlan> PlanResize(QSize source, const TResizeSpec& spec);

// Why PlanResize gives nullopt: TooLarge for a picture beyond the pixel limit, Failed for a side
// of 0 or numbers out of range, with the reason in English; Ok when it gives a plan.
TResult ResizePlanProblem(QSize source, const TResizeSpec& spec);

// Why a spec cannot be used, in English for quarvel-cli (empty when it can): a number out of its
// range (0, negative, over MaxResizeSide, a percent outside 1..MaxResizePercent). Classic takes
// the numbers the window has always taken and is never refused here.
QString ResizeSpecProblem(const TResizeSpec& spec);

// The names used by the command line and stored settings: "classic", "fit", "long", "short",
// "width", "height", "percent", "fill", "pad", "exact"; "nw", "n", "ne", "w", "centre" (also
// "center", "c"), "e", "sw", "s", "se" (also "northwest", "north", ...); "lanczos", "bicubic",
// "bilinear", "nearest". Parsing ignores the case of letters.
QString ResizeModeName(TResizeMode mode);
std::optional<TResizeMode> ResizeModeByName(const QString& name);
QString AnchorName(TAnchor anchor);
std::optional<TAnchor> AnchorByName(const QString& name);
QString ResizeFilterName(TResizeFilter filter);
std::optional<TResizeFilter> ResizeFilterByName(const QString& name);

// "MODE:ARGS" as quarvel-cli's --resize takes it ("long:1920", "fill:800x600:north",
// "pad:800x600:#202020", "percent:50", "fit:800x600", "exact:640x480"); on failure nullopt and
// `error` says why in English.
std::optional<TResizeSpec> ParseResizeSpec(const QString& text, QString& error);

// A colour as given by a person: "#RGB", "#RRGGBB", "#AARRGGBB", or an SVG colour name
// ("white", "black", "transparent", ...); nullopt otherwise.
std::optional<QRgb> ParseColour(const QString& text);
