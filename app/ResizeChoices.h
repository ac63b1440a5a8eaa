// The window's side of the resize modes, filters and output settings, without widgets: the items
// of its boxes in Russian, the names Settings.ini keeps them under, the checks of the numbers
// before a batch starts (in Russian), and the options a batch gets from the kept settings.
#pragma once

#include "ConvertImage.h"
#include "ResizeModes.h"
#include "Save.h"

#include <QCoreApplication>
#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

struct TWindowSettings;

// One item of a box: the value and the text the window shows.
template <typename T> struct TChoice {
    T Value;
    const char* Text; // UTF-8
};

// The name Settings.ini stores a value under: the one presets and quarvel-cli give it.
inline QString ChoiceName(TResizeMode value) {
    return ResizeModeName(value);
}
inline QString ChoiceName(TAnchor value) {
    return AnchorName(value);
}
inline QString ChoiceName(TResizeFilter value) {
    return ResizeFilterName(value);
}
inline QString ChoiceName(TChromaSubsampling value) {
    return ChromaSubsamplingName(value);
}
inline QString ChoiceName(TTiffCompression value) {
    return TiffCompressionName(value);
}

// The items of the resize-mode box, in the box's order (Classic first: what "Обрезать" has always
// done).
const std::vector<TChoice<TResizeMode>>& ResizeModeChoices();
// The nine points of the anchor box, row by row from the top left.
const std::vector<TChoice<TAnchor>>& AnchorChoices();
// The items of the filter box, Lanczos first.
const std::vector<TChoice<TResizeFilter>>& FilterChoices();
const std::vector<TChoice<TChromaSubsampling>>& SubsamplingChoices();
const std::vector<TChoice<TTiffCompression>>& TiffCompressionChoices();

// The index of `value` in `choices` (0 when it is not there), and the value stored under `key`
// (letter case ignored; nullopt for a key no item has).
// The choice's text in the language installed now.
template <typename T> QString ChoiceText(const TChoice<T>& choice) {
    return QCoreApplication::translate("TChoice", choice.Text);
}

template <typename T> int ChoiceIndex(const std::vector<TChoice<T>>& choices, T value) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Value == value)
            return static_cast<int>(i);
    return 0;
}
template <typename T>
std::optional<T> ChoiceByKey(const std::vector<TChoice<T>>& choices, const QString& key) {
    for (const TChoice<T>& choice : choices)
        if (key.trimmed().compare(ChoiceName(choice.Value), Qt::CaseInsensitive) == 0)
            return choice.Value;
    return std::nullopt;
}
template <typename T> QString ChoiceKey(const std::vector<TChoice<T>>& choices, T value) {
    return ChoiceName(choices[static_cast<std::size_t>(ChoiceIndex(choices, value))].Value);
}

// True for the modes that read only the first size field (long and short edge, width, height,
// percent); the second field is then not used.
bool UsesOneNumber(TResizeMode mode);

// What the first and the second size field mean in a mode, for their tooltips.
QString FirstFieldHint(TResizeMode mode);
QString SecondFieldHint(TResizeMode mode);

// What is wrong with the numbers a mode reads from the width and height fields, as the window
// tells the user, or nothing when the mode can use them. Classic keeps the window's old check
// (DimensionProblem); the other modes take whole numbers from 1 to 30000, a percent from 1 to
// 1000, and refuse with a text that names the number by its meaning in the mode.
std::optional<QString> ResizeProblem(TResizeMode mode, const QString& firstText,
                                     const QString& secondText);

// True when the refusal of ResizeProblem is about the first field (the window then puts the
// cursor there), false when it is about the second.
bool FirstFieldAtFault(TResizeMode mode, const QString& firstText, const QString& secondText);

// A colour as Settings.ini keeps it: "#RRGGBB" when opaque, else "#AARRGGBB".
QString ColourText(QRgb colour);
// The colour of such a text (also an SVG colour name); nullopt for anything else.
std::optional<QRgb> ColourFromText(const QString& text);

// Fills the resize, filter, encoder and file-date options of a batch from the window's kept
// settings: the mode with its numbers (Classic reads XText and YText as always), anchor, pad
// colour, no-enlarge, filter, sharpening, linear light, each format's encoder settings and the
// quality the lossy output of `options.FormatIndex` is written with. Resize, XText and YText
// must already be set. Returns the refusal of ResizeProblem when the numbers cannot be used:
// the options then carry sizes that are no numbers, so that the batch ends as it does for
// Classic.
std::optional<QString> ApplyResizeAndOutput(const TWindowSettings& settings,
                                            TConvertOptions& options);
// The numbers part of it: the mode's numbers from XText and YText, for the mode `options` has.
std::optional<QString> ApplyResizeNumbers(TConvertOptions& options);
