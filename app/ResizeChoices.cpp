#include "ResizeChoices.h"

#include "MainWindowRules.h"
#include "WindowSettings.h"

#include <QColor>


const std::vector<TChoice<TResizeMode>>& ResizeModeChoices() {
    static const std::vector<TChoice<TResizeMode>> choices = {
        {TResizeMode::Classic, "classic", "Как раньше: длинная сторона"},
        {TResizeMode::Fit, "fit", "Вписать в размер"},
        {TResizeMode::Long, "long", "По длинной стороне"},
        {TResizeMode::Short, "short", "По короткой стороне"},
        {TResizeMode::Width, "width", "По ширине"},
        {TResizeMode::Height, "height", "По высоте"},
        {TResizeMode::Percent, "percent", "В процентах"},
        {TResizeMode::Fill, "fill", "Заполнить и обрезать"},
        {TResizeMode::Pad, "pad", "Вписать с полями"},
        {TResizeMode::Exact, "exact", "Точный размер"},
    };
    return choices;
}

const std::vector<TChoice<TAnchor>>& AnchorChoices() {
    static const std::vector<TChoice<TAnchor>> choices = {
        {TAnchor::NorthWest, "nw", "Сверху слева"},  {TAnchor::North, "n", "Сверху"},
        {TAnchor::NorthEast, "ne", "Сверху справа"}, {TAnchor::West, "w", "Слева"},
        {TAnchor::Centre, "centre", "По центру"},    {TAnchor::East, "e", "Справа"},
        {TAnchor::SouthWest, "sw", "Снизу слева"},   {TAnchor::South, "s", "Снизу"},
        {TAnchor::SouthEast, "se", "Снизу справа"},
    };
    return choices;
}

const std::vector<TChoice<TResizeFilter>>& FilterChoices() {
    static const std::vector<TChoice<TResizeFilter>> choices = {
        {TResizeFilter::Lanczos, "lanczos", "Lanczos"},
        {TResizeFilter::Bicubic, "bicubic", "Бикубический"},
        {TResizeFilter::Bilinear, "bilinear", "Билинейный"},
        {TResizeFilter::Nearest, "nearest", "Ближайший сосед"},
    };
    return choices;
}

const std::vector<TChoice<TChromaSubsampling>>& SubsamplingChoices() {
    static const std::vector<TChoice<TChromaSubsampling>> choices = {
        {TChromaSubsampling::S420, "420", "4:2:0 (меньше файл)"},
        {TChromaSubsampling::S444, "444", "4:4:4 (точнее цвета)"},
    };
    return choices;
}

const std::vector<TChoice<TTiffCompression>>& TiffCompressionChoices() {
    static const std::vector<TChoice<TTiffCompression>> choices = {
        {TTiffCompression::Lzw, "lzw", "LZW"},
        {TTiffCompression::Deflate, "deflate", "Deflate"},
        {TTiffCompression::None, "none", "Без сжатия"},
    };
    return choices;
}

bool UsesOneNumber(TResizeMode mode) {
    switch (mode) {
    case TResizeMode::Long:
    case TResizeMode::Short:
    case TResizeMode::Width:
    case TResizeMode::Height:
    case TResizeMode::Percent:
        return true;
    case TResizeMode::Classic:
    case TResizeMode::Fit:
    case TResizeMode::Fill:
    case TResizeMode::Pad:
    case TResizeMode::Exact:
        break;
    }
    return false;
}

namespace {

// What the first field's number is in a mode, as the subject of a sentence ("Ширина").
QString FirstFieldSubject(TResizeMode mode) {
    switch (mode) {
    case TResizeMode::Long:
        return QStringLiteral("Длинная сторона");
    case TResizeMode::Short:
        return QStringLiteral("Короткая сторона");
    case TResizeMode::Height:
        return QStringLiteral("Высота");
    case TResizeMode::Percent:
        return QStringLiteral("Процент");
    default:
        return QStringLiteral("Ширина");
    }
}

// A whole number from 1 to `max`, as the fields hold it (StrToInt's forms).
bool InRange(const QString& text, int max) {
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
        return QStringLiteral("Длинная сторона в пикселях, от 1 до %1").arg(MaxResizeSide);
    case TResizeMode::Short:
        return QStringLiteral("Короткая сторона в пикселях, от 1 до %1").arg(MaxResizeSide);
    case TResizeMode::Height:
        return QStringLiteral("Высота в пикселях, от 1 до %1").arg(MaxResizeSide);
    case TResizeMode::Percent:
        return QStringLiteral("Процент от исходного размера, от 1 до %1").arg(MaxResizePercent);
    default:
        return QStringLiteral("Ширина в пикселях, от 1 до %1").arg(MaxResizeSide);
    }
}

QString SecondFieldHint(TResizeMode mode) {
    if (UsesOneNumber(mode))
        return QStringLiteral("В этом режиме не используется: размер задаёт одно число слева");
    return QStringLiteral("Высота в пикселях, от 1 до %1").arg(MaxResizeSide);
}

std::optional<QString> ResizeProblem(TResizeMode mode, const QString& firstText,
                                     const QString& secondText) {
    if (mode == TResizeMode::Classic)
        return DimensionProblem(firstText, secondText);
    if (mode == TResizeMode::Percent) {
        if (!InRange(firstText, MaxResizePercent))
            return QStringLiteral("Процент должен быть целым числом от 1 до %1.")
                .arg(MaxResizePercent);
        return std::nullopt;
    }
    const QString rule = QStringLiteral(" должна быть целым числом от 1 до %1.").arg(MaxResizeSide);
    if (!InRange(firstText, MaxResizeSide))
        return FirstFieldSubject(mode) + rule;
    if (!UsesOneNumber(mode) && !InRange(secondText, MaxResizeSide))
        return QStringLiteral("Высота") + rule;
    return std::nullopt;
}

bool FirstFieldAtFault(TResizeMode mode, const QString& firstText, const QString& secondText) {
    if (mode == TResizeMode::Classic)
        return !IsValidDimension(firstText);
    if (UsesOneNumber(mode))
        return true;
    return !InRange(firstText, MaxResizeSide) || InRange(secondText, MaxResizeSide);
}

QString ColourText(QRgb colour) {
    const QColor c = QColor::fromRgba(colour);
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

std::optional<QRgb> ColourFromText(const QString& text) {
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        return std::nullopt;
    return colour.rgba();
}

std::optional<QString> ApplyResizeAndOutput(const TWindowSettings& settings,
                                            TConvertOptions& options) {
    TResizeSpec& resize = options.ResizeSpec;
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

    if (!options.Resize || resize.Mode == TResizeMode::Classic)
        return std::nullopt;
    if (auto problem = ResizeProblem(resize.Mode, options.XText, options.YText)) {
        // As Classic with sizes that are no numbers: the batch ends before the entry is
        // converted, and the window says why.
        resize.Mode = TResizeMode::Classic;
        options.XText.clear();
        return problem;
    }
    resize.Width = StrToInt(options.XText);
    resize.Height = UsesOneNumber(resize.Mode) ? 0 : StrToInt(options.YText);
    // The texts, as the batch checks them too: the numbers in use, never a second field the mode
    // does not read.
    options.XText = QString::number(resize.Width);
    options.YText = QString::number(UsesOneNumber(resize.Mode) ? resize.Width : resize.Height);
    return std::nullopt;
}
