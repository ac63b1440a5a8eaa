/*
 * Converts between the window's settings and the conversion options a preset holds, and words what
 * the user reads about preset names. PresetOfSettings parses the size texts into numbers, and
 * SettingsOfPreset writes numbers back as texts. Both turn saving to a folder off when the folder
 * is empty.
 */
#include "PresetChoices.h"

#include "SizeTargetRules.h"

#include <QCoreApplication>

namespace {

// An empty folder stays empty; a slash added to it would name the root.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Text that is no integer, such as "12.5" or nothing, counts as 0; spaces around a number are
// ignored.
int Number(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TConvertOptions PresetOfSettings(const TWindowSettings& s) {
    TConvertOptions o;
    o.FormatIndex = s.Format;
    o.RotationIndex = s.Rotate;
    o.Resize = s.AutoResize;
    o.XText = s.X;
    o.YText = s.Y;
    o.SaveToDir = s.SaveToDir && !s.OutputDir.isEmpty();
    o.OutputDir = o.SaveToDir ? WithSlash(s.OutputDir) : QString();
    o.DeleteOriginals = s.DeleteOriginals;
    o.StripMetadata = s.StripMetadata;
    o.KeepDates = s.KeepDates;
    o.RawPreview = s.RawPreview;
    o.MaxBytes = SizeTargetBytes(s.MaxKilobytes);
    o.KeepSmallerOriginal = s.KeepSmallerOriginal;
    o.Filter = s.Filter;
    o.Sharpen = s.Sharpen;
    o.LinearLight = s.LinearLight;
    o.Encoder = s.Encoder;
    TResizeSpec& r = o.ResizeSpec;
    r.Mode = s.ResizeMode;
    r.Anchor = s.Anchor;
    r.PadColour = s.PadColour;
    r.NoEnlarge = s.NoEnlarge;
    r.Width = Number(s.X);
    // A mode with one number ignores the Y text here, though YText above still keeps it.
    r.Height = ResizeNumberCount(s.ResizeMode) == 1 ? 0 : Number(s.Y);
    return o;
}

// Starts from the shown settings, so whatever a preset does not carry keeps its value.
TWindowSettings SettingsOfPreset(const TConvertOptions& o, const TWindowSettings& shown) {
    TWindowSettings s = shown;
    s.Format = o.FormatIndex;
    s.Rotate = o.RotationIndex;
    s.AutoResize = o.Resize;
    const TResizeSpec& r = o.ResizeSpec;
    if (r.Mode == TResizeMode::Classic) {
        s.X = o.XText;
        s.Y = o.YText;
    } else {
        s.X = QString::number(r.Width);
        // A one-number mode repeats the width: width 1200 with height 0 shows 1200 in both fields,
        // not a 0.
        s.Y = QString::number(ResizeNumberCount(r.Mode) == 1 ? r.Width : r.Height);
    }
    s.SaveToDir = o.SaveToDir && !o.OutputDir.isEmpty();
    s.OutputDir = s.SaveToDir ? WithSlash(o.OutputDir) : QString();
    s.DeleteOriginals = o.DeleteOriginals;
    s.StripMetadata = o.StripMetadata;
    s.KeepDates = o.KeepDates;
    s.RawPreview = o.RawPreview;
    // Rounds down to whole units of 1024 bytes, so 2560 gives 2. A limit of 500 would become 0 and
    // is raised to 1; no limit gives an empty text.
    s.MaxKilobytes =
        o.MaxBytes > 0 ? QString::number(std::max<std::int64_t>(1, o.MaxBytes / 1024)) : QString();
    s.KeepSmallerOriginal = o.KeepSmallerOriginal;
    s.Filter = o.Filter;
    s.Sharpen = o.Sharpen;
    s.LinearLight = o.LinearLight;
    s.Encoder = o.Encoder;
    s.ResizeMode = r.Mode;
    s.Anchor = r.Anchor;
    s.PadColour = r.PadColour;
    s.NoEnlarge = r.NoEnlarge;
    return s;
}

// A built-in name is the key of its translation; a user's name is shown as typed.
QString PresetShownName(const TPreset& preset) {
    if (!preset.BuiltIn)
        return preset.Name;
    return QCoreApplication::translate("Presets", preset.Name.toUtf8().constData());
}

// Returns nothing when the name may be used. The form is tested first, so a malformed name gets
// that message.
std::optional<QString> PresetNameRefusal(const QString& name) {
    if (!PresetNameProblem(name).isEmpty())
        return QCoreApplication::translate(
                   "Presets", "Название набора «%1» не подходит: оно не может быть пустым, «.» "
                              "или «..», не может содержать «/», переводы строк и другие "
                              "управляющие символы и не может оканчиваться на «.ini».")
            .arg(name);
    if (BuiltInPreset(name))
        return QCoreApplication::translate(
                   "Presets", "«%1» — встроенный набор, его нельзя заменить. Выберите другое "
                              "название.")
            .arg(name);
    return std::nullopt;
}
