/*
 * Supplies the item tables behind the window's choice boxes, words the hints and refusals for the
 * two size fields, and moves kept settings into a batch's options. The window calls ResizeProblem
 * before a start and asks FirstFieldAtFault which field to focus. ApplyResizeAndOutput then fills
 * the options and ends in ApplyResizeNumbers, which the window calls again for an entry with the
 * fields' current texts. Both steps judge the numbers through ResizeProblem, so they share its
 * rules. The only state kept here is the constant tables, built on first use.
 */
#include "ResizeChoices.h"

#include "MainWindowRules.h"
#include "WindowSettings.h"

#include <QColor>
#include <QCoreApplication>

// The window fills its box from this table and reads the choice back by position, so the order
// here is the box's order. ChoiceIndex gives 0 for a value that is not listed, which makes the
// first item the fallback. QT_TRANSLATE_NOOP only marks a text for translation; ChoiceText looks
// it up on use, so the static table stays valid when the language changes.
const std::vector<TChoice<TResizeMode>>& ResizeModeChoices() {
    static const std::vector<TChoice<TResizeMode>> choices = {
        {TResizeMode::Classic, QT_TRANSLATE_NOOP("TChoice", "Как раньше: длинная сторона")},
        {TResizeMode::Fit, QT_TRANSLATE_NOOP("TChoice", "Вписать в размер")},
        {TResizeMode::Long, QT_TRANSLATE_NOOP("TChoice", "По длинной стороне")},
        {TResizeMode::Short, QT_TRANSLATE_NOOP("TChoice", "По короткой стороне")},
        {TResizeMode::Width, QT_TRANSLATE_NOOP("TChoice", "По ширине")},
        {TResizeMode::Height, QT_TRANSLATE_NOOP("TChoice", "По высоте")},
        {TResizeMode::Percent, QT_TRANSLATE_NOOP("TChoice", "В процентах")},
        {TResizeMode::Fill, QT_TRANSLATE_NOOP("TChoice", "Заполнить и обрезать")},
        {TResizeMode::Pad, QT_TRANSLATE_NOOP("TChoice", "Вписать с полями")},
        {TResizeMode::Exact, QT_TRANSLATE_NOOP("TChoice", "Точный размер")},
    };
    return choices;
}

const std::vector<TChoice<TAnchor>>& AnchorChoices() {
    static const std::vector<TChoice<TAnchor>> choices = {
        {TAnchor::NorthWest, QT_TRANSLATE_NOOP("TChoice", "Сверху слева")},
        {TAnchor::North, QT_TRANSLATE_NOOP("TChoice", "Сверху")},
        {TAnchor::NorthEast, QT_TRANSLATE_NOOP("TChoice", "Сверху справа")},
        {TAnchor::West, QT_TRANSLATE_NOOP("TChoice", "Слева")},
        {TAnchor::Centre, QT_TRANSLATE_NOOP("TChoice", "По центру")},
        {TAnchor::East, QT_TRANSLATE_NOOP("TChoice", "Справа")},
        {TAnchor::SouthWest, QT_TRANSLATE_NOOP("TChoice", "Снизу слева")},
        {TAnchor::South, QT_TRANSLATE_NOOP("TChoice", "Снизу")},
        {TAnchor::SouthEast, QT_TRANSLATE_NOOP("TChoice", "Снизу справа")},
    };
    return choices;
}

const std::vector<TChoice<TResizeFilter>>& FilterChoices() {
    // A name without QT_TRANSLATE_NOOP is not collected for translators; ChoiceText still looks it
    // up and gets the same text back when there is no translation.
    static const std::vector<TChoice<TResizeFilter>> choices = {
        {TResizeFilter::Lanczos, "Lanczos"},
        {TResizeFilter::Bicubic, QT_TRANSLATE_NOOP("TChoice", "Бикубический")},
        {TResizeFilter::Bilinear, QT_TRANSLATE_NOOP("TChoice", "Билинейный")},
        {TResizeFilter::Nearest, QT_TRANSLATE_NOOP("TChoice", "Ближайший сосед")},
    };
    return choices;
}

const std::vector<TChoice<TChromaSubsampling>>& SubsamplingChoices() {
    static const std::vector<TChoice<TChromaSubsampling>> choices = {
        {TChromaSubsampling::S420, QT_TRANSLATE_NOOP("TChoice", "4:2:0 (меньше файл)")},
        {TChromaSubsampling::S444, QT_TRANSLATE_NOOP("TChoice", "4:4:4 (точнее цвета)")},
    };
    return choices;
}

const std::vector<TChoice<TTiffCompression>>& TiffCompressionChoices() {
    static const std::vector<TChoice<TTiffCompression>> choices = {
        {TTiffCompression::Lzw, "LZW"},
        {TTiffCompression::Deflate, "Deflate"},
        {TTiffCompression::None, QT_TRANSLATE_NOOP("TChoice", "Без сжатия")},
    };
    return choices;
}

// The hints, the checks and ApplyResizeNumbers all ask here whether the second field counts, so
// that they agree.
bool UsesOneNumber(TResizeMode mode) {
    return ResizeNumberCount(mode) == 1;
}

namespace {

// What is wrong when the first field's number is out of range, by what the number is in a mode.
QString FirstFieldProblem(TResizeMode mode) {
    // The text comes back with %1 still open, and the caller fills in the limit. Width, Fit, Fill,
    // Pad and Exact share the default because their first number is a width; ResizeProblem answers
    // Classic and Percent before it gets here.
    switch (mode) {
    case TResizeMode::Long:
        return QCoreApplication::translate("ResizeChoices",
                                           "Длинная сторона должна быть целым числом от 1 до %1.");
    case TResizeMode::Short:
        return QCoreApplication::translate("ResizeChoices",
                                           "Короткая сторона должна быть целым числом от 1 до %1.");
    case TResizeMode::Height:
        return QCoreApplication::translate("ResizeChoices",
                                           "Высота должна быть целым числом от 1 до %1.");
    default:
        return QCoreApplication::translate("ResizeChoices",
                                           "Ширина должна быть целым числом от 1 до %1.");
    }
}

// A whole number from 1 to `max`, as the fields hold it (StrToInt's forms).
bool InRange(const QString& text, int max) {
    // StrToInt throws for a text it cannot read; to the callers that is the same as a number out
    // of range.
    try {
        const int value = StrToInt(text);
        return value >= 1 && value <= max;
    } catch (const EConvertError&) {
        return false;
    }
}

} // namespace

QString FirstFieldHint(TResizeMode mode) {
    switch (mode) {
    case TResizeMode::Long:
        return QCoreApplication::translate("ResizeChoices",
                                           "Длинная сторона в пикселях, от 1 до %1")
            .arg(MaxResizeSide);
    case TResizeMode::Short:
        return QCoreApplication::translate("ResizeChoices",
                                           "Короткая сторона в пикселях, от 1 до %1")
            .arg(MaxResizeSide);
    case TResizeMode::Height:
        return QCoreApplication::translate("ResizeChoices", "Высота в пикселях, от 1 до %1")
            .arg(MaxResizeSide);
    case TResizeMode::Percent:
        return QCoreApplication::translate("ResizeChoices",
                                           "Процент от исходного размера, от 1 до %1")
            .arg(MaxResizePercent);
    default:
        return QCoreApplication::translate("ResizeChoices", "Ширина в пикселях, от 1 до %1")
            .arg(MaxResizeSide);
    }
}

QString SecondFieldHint(TResizeMode mode) {
    if (UsesOneNumber(mode))
        return QCoreApplication::translate(
            "ResizeChoices", "В этом режиме не используется: размер задаёт одно число слева");
    return QCoreApplication::translate("ResizeChoices", "Высота в пикселях, от 1 до %1")
        .arg(MaxResizeSide);
}

// The first field is checked before the second, so when both are bad the refusal names the first.
// FirstFieldAtFault must keep the same order, or the cursor lands in a field the message is not
// about.
std::optional<QString> ResizeProblem(TResizeMode mode, const QString& firstText,
                                     const QString& secondText) {
    if (mode == TResizeMode::Classic)
        return DimensionProblem(firstText, secondText);
    if (mode == TResizeMode::Percent) {
        if (!InRange(firstText, MaxResizePercent))
            return QCoreApplication::translate("ResizeChoices",
                                               "Процент должен быть целым числом от 1 до %1.")
                .arg(MaxResizePercent);
        return std::nullopt;
    }
    if (!InRange(firstText, MaxResizeSide))
        return FirstFieldProblem(mode).arg(MaxResizeSide);
    // The second number is a height, so the Height text serves for it: Fit with "800" and "0"
    // passes the first check and is refused here.
    if (!UsesOneNumber(mode) && !InRange(secondText, MaxResizeSide))
        return FirstFieldProblem(TResizeMode::Height).arg(MaxResizeSide);
    return std::nullopt;
}

// Meaningful only after ResizeProblem has refused: a one-number mode answers true without looking
// at the texts.
bool FirstFieldAtFault(TResizeMode mode, const QString& firstText, const QString& secondText) {
    if (mode == TResizeMode::Classic)
        return !IsValidDimension(firstText);
    if (UsesOneNumber(mode))
        return true;
    // Fit with "800" and "0" gives false, so the second field is at fault; "0" and "0" gives true,
    // as the first is reported first.
    return !InRange(firstText, MaxResizeSide) || InRange(secondText, MaxResizeSide);
}

QString ColourText(QRgb colour) {
    // fromRgba keeps the alpha, which the plain QColor(QRgb) constructor would replace with
    // opaque. 0xFF336699 becomes "#336699" and 0x80336699 becomes "#80336699".
    const QColor c = QColor::fromRgba(colour);
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

std::optional<QRgb> ColourFromText(const QString& text) {
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        return std::nullopt;
    // rgba() carries the alpha along, so a half-transparent colour written by ColourText reads
    // back unchanged.
    return colour.rgba();
}

std::optional<QString> ApplyResizeAndOutput(const TWindowSettings& settings,
                                            TConvertOptions& options) {
    TResizeSpec& resize = options.ResizeSpec;
    // Starting from a fresh spec drops a width and height left from earlier use;
    // ApplyResizeNumbers sets them again only when it accepts numbers for a mode other than
    // Classic.
    resize = TResizeSpec{};
    resize.Mode = settings.ResizeMode;
    resize.Anchor = settings.Anchor;
    resize.PadColour = settings.PadColour;
    resize.NoEnlarge = settings.NoEnlarge;
    options.Filter = settings.Filter;
    options.Sharpen = settings.Sharpen;
    options.LinearLight = settings.LinearLight;
    options.Encoder = settings.Encoder;
    options.KeepDates = settings.KeepDates;
    return ApplyResizeNumbers(options);
}

// Changes `options` even when it refuses: the mode becomes Classic and stays so. A caller that
// wants to try again with other texts needs a copy, as the window makes for each entry.
std::optional<QString> ApplyResizeNumbers(TConvertOptions& options) {
    TResizeSpec& resize = options.ResizeSpec;
    if (!options.Resize || resize.Mode == TResizeMode::Classic)
        return std::nullopt;
    if (auto problem = ResizeProblem(resize.Mode, options.XText, options.YText)) {
        // As Classic with sizes that are no numbers: the batch ends before the entry is
        // converted, and the window says why.
        resize.Mode = TResizeMode::Classic;
        options.XText.clear();
        return problem;
    }
    // Neither StrToInt can throw here, as ResizeProblem has just accepted the texts in use. Width
    // holds the single number whatever it means: Percent with "50" gives Width 50 and Height 0.
    resize.Width = StrToInt(options.XText);
    resize.Height = UsesOneNumber(resize.Mode) ? 0 : StrToInt(options.YText);
    // The texts, as the batch checks them too: the numbers in use, never a second field the mode
    // does not read.
    options.XText = QString::number(resize.Width);
    // A one-number mode repeats its number, so "50" in Percent leaves both texts as "50" and a
    // stray second text cannot fail a later check.
    options.YText = QString::number(UsesOneNumber(resize.Mode) ? resize.Width : resize.Height);
    return std::nullopt;
}
