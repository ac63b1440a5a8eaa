#include "WindowSettings.h"

#include "ConvertImage.h"
#include "IniFile.h"
#include "MainWindowRules.h"
#include "ResizeChoices.h"

#include <QLocale>

#include <exception>

namespace {

const QString kSection = QString::fromLatin1(kOptionsSection);

// Each key once, in the order a new file lists them. A key is a switch, a text, an item index or
// a pixel count.
struct TKey {
    const char* Name;
    bool TWindowSettings::*Switch = nullptr;
    QString TWindowSettings::*Text = nullptr;
    int TWindowSettings::*Item = nullptr;
    std::int64_t TWindowSettings::*Pixels = nullptr;
    // Written only when set, or when the file already names it: a file that never used the
    // option does not get it.
    bool WrittenWhenSet = false;
};
const TKey kKeys[] = {
    {"Format", nullptr, nullptr, &TWindowSettings::Format},
    {"Rotate", nullptr, nullptr, &TWindowSettings::Rotate},
    {"OutPutDir", nullptr, &TWindowSettings::OutputDir},
    {"Del", &TWindowSettings::DeleteOriginals},
    {"SaveToDir", &TWindowSettings::SaveToDir},
    {"OpenOutputDir", &TWindowSettings::OpenOutputDir},
    {"AutoResize", &TWindowSettings::AutoResize},
    {"X", nullptr, &TWindowSettings::X},
    {"Y", nullptr, &TWindowSettings::Y},
    {"StripMetadata", &TWindowSettings::StripMetadata},
    {"MaxPixels", nullptr, nullptr, nullptr, &TWindowSettings::MaxPixels},
    {"MaxKB", nullptr, &TWindowSettings::MaxKilobytes, nullptr, nullptr, true},
    {"KeepSmallerOriginal", &TWindowSettings::KeepSmallerOriginal, nullptr, nullptr, nullptr, true},
    {"Language", nullptr, &TWindowSettings::Language, nullptr, nullptr, true},
    {"Preset", nullptr, &TWindowSettings::Preset, nullptr, nullptr, true},
};

// The item a stored index selects: the index when the box has such an item, else the first item.
// A key that is missing or no integer selects the first item too.
int StoredItem(const TIniEditor& ini, const QString& key, int itemCount) {
    int index = 0;
    try {
        index = StrToInt(ini.ReadString(kSection, key, QString()));
    } catch (const EConvertError&) {
        return 0;
    }
    return index >= 0 && index < itemCount ? index : 0;
}

// A pixel limit: decimal digits giving 1 .. MaxDecodePixels; anything else is MaxDecodePixels.
std::int64_t StoredPixels(const TIniEditor& ini, const QString& key) {
    const QString text = ini.ReadString(kSection, key, QString()).trimmed();
    if (text.isEmpty() || text.size() > 18)
        return MaxDecodePixels;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return MaxDecodePixels;
    const std::int64_t value = text.toLongLong();
    return value >= 1 && value <= MaxDecodePixels ? value : MaxDecodePixels;
}

// A whole number from `min` to `max` in decimal digits (a sign allowed); nullopt otherwise.
std::optional<int> StoredNumber(const TIniEditor& ini, const QString& key, int min, int max) {
    const QString text = ini.ReadString(kSection, key, QString()).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// The keys of the resize modes and the output settings, after the others. Names rather than
// indexes, so that the file reads as the command line does; each falls back to its default alone.
const char* const kResizeMode = "ResizeMode";
const char* const kAnchor = "Anchor";
const char* const kPadColour = "PadColour";
const char* const kNoEnlarge = "NoEnlarge";
const char* const kFilter = "Filter";
const char* const kSharpen = "Sharpen";
const char* const kLinearLight = "LinearLight";
const char* const kKeepDates = "KeepDates";
const char* const kJpegQuality = "JpegQuality";
const char* const kJpegSubsampling = "JpegSubsampling";
const char* const kJpegProgressive = "JpegProgressive";
const char* const kPngLevel = "PngLevel";
const char* const kTiffCompression = "TiffCompression";
const char* const kWebpQuality = "WebpQuality";
const char* const kWebpLossless = "WebpLossless";
const char* const kGifDither = "GifDither";
const char* const kBackground = "Background";
const char* const kAvifQuality = "AvifQuality";
const char* const kAvifSpeed = "AvifSpeed";
const char* const kJxlDistance = "JxlDistance";
const char* const kJxlEffort = "JxlEffort";
const char* const kJxlLossless = "JxlLossless";
const char* const kJxlLosslessJpeg = "JxlLosslessJpeg";

// The JPEG XL distance: a decimal with "." (whatever the locale), 0.1 .. 15, one decimal kept as
// the dialog shows it; anything else leaves the value as it is.
void ReadDistance(const TIniEditor& ini, const char* key, float& value) {
    const QString text = ini.ReadString(kSection, QLatin1String(key), QString()).trimmed();
    bool ok = false;
    const double stored = QLocale::c().toDouble(text, &ok);
    if (!ok || !(stored >= 0.1 && stored <= 15.0))
        return;
    value = float(stored);
}

QString DistanceText(float distance) {
    return QLocale::c().toString(double(distance), 'g', 6);
}

template <typename T>
void ReadChoice(const TIniEditor& ini, const char* key, const std::vector<TChoice<T>>& choices,
                T& value) {
    if (const auto stored =
            ChoiceByKey(choices, ini.ReadString(kSection, QLatin1String(key), QString())))
        value = *stored;
}

void ReadColour(const TIniEditor& ini, const char* key, QRgb& value) {
    if (const auto stored = ColourFromText(ini.ReadString(kSection, QLatin1String(key), QString())))
        value = *stored;
}

void ReadNumber(const TIniEditor& ini, const char* key, int min, int max, int& value) {
    if (const auto stored = StoredNumber(ini, QLatin1String(key), min, max))
        value = *stored;
}

void ReadSwitch(const TIniEditor& ini, const char* key, bool& value) {
    value = ini.ReadBool(kSection, QLatin1String(key), value);
}

void ReadResizeAndOutput(const TIniEditor& ini, TWindowSettings& s) {
    ReadChoice(ini, kResizeMode, ResizeModeChoices(), s.ResizeMode);
    ReadChoice(ini, kAnchor, AnchorChoices(), s.Anchor);
    ReadColour(ini, kPadColour, s.PadColour);
    ReadSwitch(ini, kNoEnlarge, s.NoEnlarge);
    ReadChoice(ini, kFilter, FilterChoices(), s.Filter);
    ReadSwitch(ini, kSharpen, s.Sharpen);
    ReadSwitch(ini, kLinearLight, s.LinearLight);
    ReadSwitch(ini, kKeepDates, s.KeepDates);
    TEncoderSettings& e = s.Encoder;
    ReadNumber(ini, kJpegQuality, 1, 100, e.JpegQuality);
    ReadChoice(ini, kJpegSubsampling, SubsamplingChoices(), e.JpegSubsampling);
    ReadSwitch(ini, kJpegProgressive, e.JpegProgressive);
    ReadNumber(ini, kPngLevel, 0, 12, e.PngLevel);
    ReadChoice(ini, kTiffCompression, TiffCompressionChoices(), e.TiffCompression);
    ReadNumber(ini, kWebpQuality, 1, 100, e.WebpQuality);
    ReadSwitch(ini, kWebpLossless, e.WebpLossless);
    ReadSwitch(ini, kGifDither, e.GifDither);
    ReadColour(ini, kBackground, e.Background);
    ReadNumber(ini, kAvifQuality, 0, 100, e.AvifQuality);
    ReadNumber(ini, kAvifSpeed, 0, 10, e.AvifSpeed);
    ReadDistance(ini, kJxlDistance, e.JxlDistance);
    ReadNumber(ini, kJxlEffort, 1, 9, e.JxlEffort);
    ReadSwitch(ini, kJxlLossless, e.JxlLossless);
    ReadSwitch(ini, kJxlLosslessJpeg, e.JxlLosslessJpeg);
}

void WriteResizeAndOutput(TIniEditor& ini, const TWindowSettings& s) {
    const auto text = [&](const char* key, const QString& value) {
        ini.WriteString(kSection, QLatin1String(key), value);
    };
    const auto on = [&](const char* key, bool value) {
        ini.WriteBool(kSection, QLatin1String(key), value);
    };
    const auto number = [&](const char* key, int value) {
        ini.WriteInteger(kSection, QLatin1String(key), value);
    };
    text(kResizeMode, ChoiceKey(ResizeModeChoices(), s.ResizeMode));
    text(kAnchor, ChoiceKey(AnchorChoices(), s.Anchor));
    text(kPadColour, ColourText(s.PadColour));
    on(kNoEnlarge, s.NoEnlarge);
    text(kFilter, ChoiceKey(FilterChoices(), s.Filter));
    on(kSharpen, s.Sharpen);
    on(kLinearLight, s.LinearLight);
    on(kKeepDates, s.KeepDates);
    const TEncoderSettings& e = s.Encoder;
    number(kJpegQuality, e.JpegQuality);
    text(kJpegSubsampling, ChoiceKey(SubsamplingChoices(), e.JpegSubsampling));
    on(kJpegProgressive, e.JpegProgressive);
    number(kPngLevel, e.PngLevel);
    text(kTiffCompression, ChoiceKey(TiffCompressionChoices(), e.TiffCompression));
    number(kWebpQuality, e.WebpQuality);
    on(kWebpLossless, e.WebpLossless);
    on(kGifDither, e.GifDither);
    text(kBackground, ColourText(e.Background));
    number(kAvifQuality, e.AvifQuality);
    number(kAvifSpeed, e.AvifSpeed);
    text(kJxlDistance, DistanceText(e.JxlDistance));
    number(kJxlEffort, e.JxlEffort);
    on(kJxlLossless, e.JxlLossless);
    on(kJxlLosslessJpeg, e.JxlLosslessJpeg);
}
// Camera RAW's preview switch: absent means off, and a file that never had it does not get it
// until it is turned on (the files of earlier versions stay as they were).
const QString kRawPreview = QStringLiteral("RawPreview");

} // namespace

TWindowSettings LoadWindowSettings(const QString& file, const TWindowSettings& defaults,
                                   int formatCount, int rotateCount) {
    const TIniEditor ini(file);
    TWindowSettings settings = defaults;
    for (const TKey& key : kKeys) {
        const QString name = QString::fromLatin1(key.Name);
        if (key.Switch)
            settings.*key.Switch = ini.ReadBool(kSection, name, defaults.*key.Switch);
        else if (key.Text)
            settings.*key.Text = ini.ReadString(kSection, name, defaults.*key.Text);
        else if (key.Pixels)
            settings.*key.Pixels = StoredPixels(ini, name);
        else
            settings.*key.Item = StoredItem(
                ini, name, key.Item == &TWindowSettings::Format ? formatCount : rotateCount);
    }
    ReadResizeAndOutput(ini, settings);
    settings.RawPreview = ini.ReadBool(kSection, kRawPreview, defaults.RawPreview);
    return settings;
}

bool SaveWindowSettings(const QString& file, const TWindowSettings& settings) {
    try {
        TIniEditor ini(file);
        for (const TKey& key : kKeys) {
            const QString name = QString::fromLatin1(key.Name);
            if (key.WrittenWhenSet) {
                const bool set =
                    key.Switch ? settings.*key.Switch : !(settings.*key.Text).isEmpty();
                const QString absent = QStringLiteral("\x01");
                if (!set && ini.ReadString(kSection, name, absent) == absent)
                    continue;
            }
            if (key.Switch)
                ini.WriteBool(kSection, name, settings.*key.Switch);
            else if (key.Text)
                ini.WriteString(kSection, name, settings.*key.Text);
            else if (key.Pixels) {
                // Written only when lowered: a file that never named a limit does not get one.
                if (settings.*key.Pixels != MaxDecodePixels)
                    ini.WriteString(kSection, name, QString::number(settings.*key.Pixels));
            } else
                ini.WriteInteger(kSection, name, settings.*key.Item);
        }
        WriteResizeAndOutput(ini, settings);
        const QString absent = QStringLiteral("\x01");
        if (settings.RawPreview || ini.ReadString(kSection, kRawPreview, absent) != absent)
            ini.WriteBool(kSection, kRawPreview, settings.RawPreview);
        ini.Save();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
