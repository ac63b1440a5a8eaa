#include "WindowSettings.h"

#include "ConvertImage.h"
#include "IniFile.h"
#include "MainWindowRules.h"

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
        ini.Save();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
