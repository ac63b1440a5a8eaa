/*
 * Turns conversion options into INI preset files and back, and supplies a fixed set of built-in
 * presets beside the user's own. One table, kKeys, drives reading, writing and listing, so a
 * setting has its text form in one place. Reading starts from the defaults, applies the keys one
 * by one, then settles the values that depend on each other; a bad or missing key costs a warning,
 * while an unreadable file ends in an error. Names are checked before a path is built from them,
 * and built-in presets take precedence over files of the same name.
 */
#include "Presets.h"

#include "FormatTable.h"
#include "IniFile.h"
#include "NativeNames.h"
#include "SizeTarget.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("Preset");

// The program's defaults for a preset file, with the window's usual box where a key is missing.
TConvertOptions DefaultOptions() {
    // The box is set twice, as texts and as numbers, because Classic takes its size from the texts
    // and the other modes from ResizeSpec (see StoredWidth).
    TConvertOptions options;
    options.XText = QStringLiteral("800");
    options.YText = QStringLiteral("600");
    options.ResizeSpec.Width = 800;
    options.ResizeSpec.Height = 600;
    return options;
}

// Reads an on/off value without regard to letter case or outer spaces. Other text, the empty one
// included, gives nothing, so the caller can tell "off" from "not a switch".
std::optional<bool> Switch(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"on")
        return true;
    if (t == u"0" || t == u"false" || t == u"no" || t == u"off")
        return false;
    return std::nullopt;
}

std::optional<int> Whole(const QString& text, int low, int high) {
    const QString t = text.trimmed();
    // Nine digits reach at most 999999999, which fits an int, so the conversion below cannot
    // overflow. Leading zeros count toward the nine.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // Plain ASCII digits only: a sign, a point or an inner space makes the value invalid, as do
    // digits of other scripts.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = t.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString Colour(QRgb colour) {
    const QColor c = QColor::fromRgba(colour);
    // Opaque colours are written as #rrggbb, others with their alpha in front as #aarrggbb, so
    // transparency survives a save and a load.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString FormatName(int formatIndex) {
    const TOutputFormat* format = OutputFormat(formatIndex);
    // CliNames is a list parted by spaces; its first name is the one written to files. An index
    // without a format gives an empty text.
    return format ? QString::fromLatin1(format->CliNames).section(u' ', 0, 0) : QString();
}

// The position in this list is the RotationIndex, so the order must stay: index 1 is written as
// "90", and "90" is read back as 1.
const char* const kRotations[] = {"0", "90", "180", "270"};

// The numbers of the resize as a preset keeps them: Classic's from the texts the window fills.
int StoredWidth(const TConvertOptions& o) {
    // Outside Classic the number in ResizeSpec counts. In Classic the text does, and one that is
    // not a whole number is stored as 0.
    if (o.ResizeSpec.Mode != TResizeMode::Classic)
        return o.ResizeSpec.Width;
    bool ok = false;
    const int value = o.XText.trimmed().toInt(&ok);
    return ok ? value : 0;
}
int StoredHeight(const TConvertOptions& o) {
    if (o.ResizeSpec.Mode != TResizeMode::Classic)
        return o.ResizeSpec.Height;
    bool ok = false;
    const int value = o.YText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// One key of a preset file: how its value is written, and read (false: not a value it takes).
struct TKey {
    const char* Name;
    // Both are plain function pointers, so the lambdas in the table cannot capture anything; all
    // they need comes through the arguments.
    QString (*Write)(const TConvertOptions&);
    // A failed read may leave its options half changed: ReadPresetFile passes a copy and keeps it
    // only on success.
    bool (*Read)(const QString&, TConvertOptions&);
    // Completes the sentence "'VALUE' is not ...", so it has to read on from there and must be
    // kept in step with the range checked in Read.
    const char* Expected; // what a value must be, for the warning
};

// Joins a parser that may find nothing to a field: the field changes only when there is a value,
// and the result tells Read whether there was one. Both sides must have the same T, so a parser's
// result type has to match the field's exactly.
template <typename T> bool Set(std::optional<T> value, T& target) {
    if (!value)
        return false;
    target = *value;
    return true;
}

// The order of the rows is the order of the keys in a written file and in PresetValues. Read
// functions should not rely on rows before them; checks across several keys belong in SettleResize
// or at the end of ReadPresetFile. After a row is added, files without that key still load, with a
// "missing" warning and the default.
const TKey kKeys[] = {
    {"Format", [](const TConvertOptions& o) { return FormatName(o.FormatIndex); },
     [](const QString& t, TConvertOptions& o) {
         const int index = OutputFormatIndex(OutputFormatByCliName(t.trimmed().toLower()));
         if (index < 0)
             return false;
         o.FormatIndex = index;
         return true;
     },
     "an output format: bmp, jpg, png, gif, tif, webp, avif or jxl"},
    {"Rotate",
     [](const TConvertOptions& o) {
         // An index outside 0..3 is written as "0" instead of reading past the end of kRotations.
         return o.RotationIndex >= 0 && o.RotationIndex < 4
                    ? QString::fromLatin1(kRotations[o.RotationIndex])
                    : QStringLiteral("0");
     },
     [](const QString& t, TConvertOptions& o) {
         for (int i = 0; i < 4; ++i)
             if (t.trimmed() == QLatin1String(kRotations[i])) {
                 o.RotationIndex = i;
                 return true;
             }
         return false;
     },
     "0, 90, 180 or 270"},
    {"Resize", [](const TConvertOptions& o) { return Flag(o.Resize); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Resize); }, "1 or 0"},
    {"ResizeMode", [](const TConvertOptions& o) { return ResizeModeName(o.ResizeSpec.Mode); },
     [](const QString& t, TConvertOptions& o) {
         return Set(ResizeModeByName(t.trimmed()), o.ResizeSpec.Mode);
     },
     "classic, fit, long, short, width, height, percent, fill, pad or exact"},
    {"Width", [](const TConvertOptions& o) { return QString::number(StoredWidth(o)); },
     [](const QString& t, TConvertOptions& o) {
         // 0 is accepted although no picture is that wide, because StoredWidth writes it for a
         // Classic text that is no number. Whether it will do is decided in SettleResize, once the
         // mode and the Resize switch are known.
         return Set(Whole(t, 0, MaxResizeSide), o.ResizeSpec.Width);
     },
     "a whole number from 0 to 30000"},
    {"Height", [](const TConvertOptions& o) { return QString::number(StoredHeight(o)); },
     [](const QString& t, TConvertOptions& o) {
         // A height of 0 is the normal case for modes with a single number, where SettleResize
         // clears it.
         return Set(Whole(t, 0, MaxResizeSide), o.ResizeSpec.Height);
     },
     "a whole number from 0 to 30000"},
    {"Anchor", [](const TConvertOptions& o) { return AnchorName(o.ResizeSpec.Anchor); },
     [](const QString& t, TConvertOptions& o) {
         return Set(AnchorByName(t.trimmed()), o.ResizeSpec.Anchor);
     },
     "nw, n, ne, w, centre, e, sw, s or se"},
    {"PadColour", [](const TConvertOptions& o) { return Colour(o.ResizeSpec.PadColour); },
     [](const QString& t, TConvertOptions& o) {
         return Set(ParseColour(t.trimmed()), o.ResizeSpec.PadColour);
     },
     "a colour (#RGB, #RRGGBB, #AARRGGBB or a name)"},
    {"NoEnlarge", [](const TConvertOptions& o) { return Flag(o.ResizeSpec.NoEnlarge); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.ResizeSpec.NoEnlarge); },
     "1 or 0"},
    {"Filter", [](const TConvertOptions& o) { return ResizeFilterName(o.Filter); },
     [](const QString& t, TConvertOptions& o) {
         return Set(ResizeFilterByName(t.trimmed()), o.Filter);
     },
     "lanczos, bicubic, bilinear or nearest"},
    {"Sharpen", [](const TConvertOptions& o) { return Flag(o.Sharpen); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Sharpen); }, "1 or 0"},
    {"LinearLight", [](const TConvertOptions& o) { return Flag(o.LinearLight); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.LinearLight); }, "1 or 0"},
    // Empty: beside each source.
    {"OutputDir", [](const TConvertOptions& o) { return o.SaveToDir ? o.OutputDir : QString(); },
     [](const QString& t, TConvertOptions& o) {
         const QString dir = t.trimmed();
         // There is no key of its own for SaveToDir: a folder turns it on and an empty value turns
         // it off. That is why Write gives an empty text when SaveToDir is off, even if OutputDir
         // still holds a folder.
         o.SaveToDir = !dir.isEmpty();
         // A folder is kept with a "/" at its end: "/tmp/out" becomes "/tmp/out/", and "/tmp/out/"
         // stays as it is.
         o.OutputDir = dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/';
         return true;
     },
     "a folder, or nothing"},
    {"DeleteOriginals", [](const TConvertOptions& o) { return Flag(o.DeleteOriginals); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.DeleteOriginals); },
     "1 or 0"},
    {"StripMetadata", [](const TConvertOptions& o) { return Flag(o.StripMetadata); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.StripMetadata); },
     "1 or 0"},
    {"KeepDates", [](const TConvertOptions& o) { return Flag(o.KeepDates); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.KeepDates); }, "1 or 0"},
    {"RawPreview", [](const TConvertOptions& o) { return Flag(o.RawPreview); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.RawPreview); }, "1 or 0"},
    // 0: no size target.
    {"MaxBytes", [](const TConvertOptions& o) { return QString::number(o.MaxBytes); },
     [](const QString& t, TConvertOptions& o) {
         const QString v = t.trimmed();
         // Whole stops at nine digits, too few for large byte counts, so this value is checked
         // here. Thirteen digits reach at most 9999999999999, well within 64 bits.
         bool ok = !v.isEmpty() && v.size() <= 13;
         for (const QChar c : v)
             ok = ok && c >= u'0' && c <= u'9';
         if (!ok)
             return false;
         o.MaxBytes = v.toLongLong();
         return true;
     },
     "a whole number of bytes (0: none)"},
    {"KeepSmallerOriginal", [](const TConvertOptions& o) { return Flag(o.KeepSmallerOriginal); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.KeepSmallerOriginal); },
     "1 or 0"},
    {"JpegQuality", [](const TConvertOptions& o) { return QString::number(o.Encoder.JpegQuality); },
     [](const QString& t, TConvertOptions& o) {
         return Set(Whole(t, 1, 100), o.Encoder.JpegQuality);
     },
     "a whole number from 1 to 100"},
    {"JpegSubsampling",
     [](const TConvertOptions& o) { return ChromaSubsamplingName(o.Encoder.JpegSubsampling); },
     [](const QString& t, TConvertOptions& o) {
         return Set(ChromaSubsamplingByName(t), o.Encoder.JpegSubsampling);
     },
     "420 or 444"},
    {"JpegProgressive", [](const TConvertOptions& o) { return Flag(o.Encoder.JpegProgressive); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Encoder.JpegProgressive); },
     "1 or 0"},
    {"PngLevel", [](const TConvertOptions& o) { return QString::number(o.Encoder.PngLevel); },
     [](const QString& t, TConvertOptions& o) { return Set(Whole(t, 0, 12), o.Encoder.PngLevel); },
     "a whole number from 0 to 12"},
    {"TiffCompression",
     [](const TConvertOptions& o) { return TiffCompressionName(o.Encoder.TiffCompression); },
     [](const QString& t, TConvertOptions& o) {
         return Set(TiffCompressionByName(t), o.Encoder.TiffCompression);
     },
     "lzw, deflate or none"},
    {"WebpQuality", [](const TConvertOptions& o) { return QString::number(o.Encoder.WebpQuality); },
     [](const QString& t, TConvertOptions& o) {
         return Set(Whole(t, 1, 100), o.Encoder.WebpQuality);
     },
     "a whole number from 1 to 100"},
    {"WebpLossless", [](const TConvertOptions& o) { return Flag(o.Encoder.WebpLossless); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Encoder.WebpLossless); },
     "1 or 0"},
    {"GifDither", [](const TConvertOptions& o) { return Flag(o.Encoder.GifDither); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Encoder.GifDither); },
     "1 or 0"},
    {"Background", [](const TConvertOptions& o) { return Colour(o.Encoder.Background); },
     [](const QString& t, TConvertOptions& o) {
         const auto colour = ParseColour(t.trimmed());
         if (!colour)
             return false;
         // The background is made opaque whatever alpha was given: 0x80FF0000 becomes 0xFFFF0000.
         // Write therefore gives the short #rrggbb form for it.
         o.Encoder.Background = *colour | 0xFF000000u;
         return true;
     },
     "a colour (#RGB, #RRGGBB or a name)"},
    {"AvifQuality", [](const TConvertOptions& o) { return QString::number(o.Encoder.AvifQuality); },
     [](const QString& t, TConvertOptions& o) {
         return Set(Whole(t, 0, 100), o.Encoder.AvifQuality);
     },
     "a whole number from 0 to 100"},
    {"AvifSpeed", [](const TConvertOptions& o) { return QString::number(o.Encoder.AvifSpeed); },
     [](const QString& t, TConvertOptions& o) { return Set(Whole(t, 0, 10), o.Encoder.AvifSpeed); },
     "a whole number from 0 to 10"},
    {"JxlDistance",
     [](const TConvertOptions& o) {
         // The C locale keeps the decimal point whatever the user's language is, so a preset can
         // be carried between systems. Six digits are enough to hide the float's rounding: 0.1f is
         // written as "0.1".
         return QLocale::c().toString(double(o.Encoder.JxlDistance), 'g', 6);
     },
     [](const QString& t, TConvertOptions& o) {
         bool ok = false;
         const double d = QLocale::c().toDouble(t.trimmed(), &ok);
         // Written as a negated range so that NaN, for which both comparisons are false, is
         // refused as well.
         if (!ok || !(d >= 0.1 && d <= 15.0))
             return false;
         o.Encoder.JxlDistance = float(d);
         return true;
     },
     "a number from 0.1 to 15 (with a point)"},
    {"JxlEffort", [](const TConvertOptions& o) { return QString::number(o.Encoder.JxlEffort); },
     [](const QString& t, TConvertOptions& o) { return Set(Whole(t, 1, 9), o.Encoder.JxlEffort); },
     "a whole number from 1 to 9"},
    {"JxlLossless", [](const TConvertOptions& o) { return Flag(o.Encoder.JxlLossless); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Encoder.JxlLossless); },
     "1 or 0"},
    {"JxlLosslessJpeg", [](const TConvertOptions& o) { return Flag(o.Encoder.JxlLosslessJpeg); },
     [](const QString& t, TConvertOptions& o) { return Set(Switch(t), o.Encoder.JxlLosslessJpeg); },
     "1 or 0"},
};

// The key names of the [Preset] section as the file spells them, to find the keys this program
// does not know. Lines are split as the INI reader splits them: "[section]" and "key=value".
QStringList KeysInFile(const QByteArray& bytes) {
    QStringList keys;
    bool inSection = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Blank lines and comments hold no key, even when a comment has "=" in it.
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.lastIndexOf(']');
            // For "[Preset]" the bracket is at 7, so the six characters from 1 are compared. A
            // line without "]" gives -1 and ends the section, as does any other section name; keys
            // below it are not reported.
            inSection = end > 0 && QString::fromUtf8(line.mid(1, end - 1))
                                           .trimmed()
                                           .compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A "=" in the first column has no key name before it and is passed over.
        if (inSection && equals > 0)
            keys << QString::fromUtf8(line.left(equals)).trimmed();
    }
    return keys;
}

// Applies the resize numbers the way the window keeps them: the texts carry the numbers in use.
void SettleResize(TConvertOptions& o, const QString& file, std::vector<TPresetWarning>& warnings) {
    // Runs after all keys are read, since what Width and Height mean depends on the mode.
    TResizeSpec& box = o.ResizeSpec;
    // With a mode of one number, Width 1920 and Height 1080 end up as Width 1920, Height 0 and
    // "1920" in both texts. With two numbers each text gets its own.
    const bool one = ResizeNumberCount(box.Mode) == 1;
    if (one)
        box.Height = 0;
    o.XText = QString::number(box.Width);
    o.YText = QString::number(one ? box.Width : box.Height);
    // With resizing off the numbers are kept but not judged, so a preset that never resizes gives
    // no warning about its box.
    if (!o.Resize)
        return;
    // Classic is judged here, by the rule that both sides are at least 1; the other modes go to
    // ResizeSpecProblem. An empty text means the box can be used.
    QString problem = box.Mode == TResizeMode::Classic
                          ? (box.Width < 1 || box.Height < 1
                                 ? QStringLiteral("the classic fit needs two numbers from 1")
                                 : QString())
                          : ResizeSpecProblem(box);
    if (!problem.isEmpty()) {
        warnings.push_back({file, QStringLiteral("Width"),
                            QStringLiteral("%1; the picture is not resized").arg(problem)});
        // The preset stays usable: only the resize is dropped, and the warning above says so.
        o.Resize = false;
    }
}

bool IsIniPath(const QString& text) {
    // PresetNameProblem refuses both forms, so a name that can be saved is never mistaken for a
    // path. "my.ini" without a folder is taken as a file relative to the current directory.
    return text.contains(u'/') || text.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
}

// The name is UTF-8, as the built-in names are not plain ASCII; the id is a short Latin text that
// stays the same in every language.
TPreset BuiltIn(const char* name, const char* id, TConvertOptions options) {
    TPreset preset;
    preset.Name = QString::fromUtf8(name);
    preset.Id = QString::fromLatin1(id);
    preset.Options = std::move(options);
    preset.BuiltIn = true;
    return preset;
}

TConvertOptions Jpeg(int quality) {
    TConvertOptions o = DefaultOptions();
    o.FormatIndex = OutputFormatIndex(OutputFormatByCliName(u"jpg"));
    o.Encoder.JpegQuality = quality;
    return o;
}

// Fills the fields as SettleResize leaves them for one number: Height 0 and the same number in
// both texts. Built-in presets do not pass through SettleResize, so this has to be right here.
// NoEnlarge is set as well.
TConvertOptions LongSide(TConvertOptions o, int side) {
    o.Resize = true;
    o.ResizeSpec.Mode = TResizeMode::Long;
    o.ResizeSpec.Width = side;
    o.ResizeSpec.Height = 0;
    o.ResizeSpec.NoEnlarge = true;
    o.XText = o.YText = QString::number(side);
    return o;
}

} // namespace

QString TPresetWarning::Line() const {
    // One arg call with three texts fills the places in a single pass, so a "%2" inside a file
    // name is not replaced in its turn.
    return QStringLiteral("%1: key '%2': %3").arg(File, Key, Text);
}

QString PresetFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset; otherwise the presets folder would change
    // with the current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quarvel/presets");
}

// Returns an empty text for a usable name, else the message to show. Length is counted in bytes
// with the four of ".ini" added: where NAME_MAX is 255, 125 Cyrillic letters make 250 + 4 = 254
// and pass, 126 make 256 and do not.
QString PresetNameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("a preset needs a name");
    if (name == u"." || name == u"..")
        return QStringLiteral("'%1' cannot name a preset").arg(name);
    if (name.contains(u'/'))
        return QStringLiteral("a preset name cannot hold '/': '%1'").arg(name);
    // A name goes into file-manager entries and command lines: a line break or another control
    // character could start a line or a key of its own there.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("a preset name cannot hold control characters or line breaks");
    // The file's name, NAME.ini, within what a folder takes.
    if (NativeName(name).size() + 4 > NAME_MAX)
        return QStringLiteral("a preset name is at most %1 bytes long").arg(NAME_MAX - 4);
    // quarvel-cli takes a name ending in ".ini" for the path of a preset file.
    if (name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return QStringLiteral("a preset name cannot end in '.ini': '%1'").arg(name);
    return {};
}

QString PresetFile(const QString& name) {
    // Does not check the name. Callers pass it through PresetNameProblem first, which refuses "/"
    // and so keeps the result directly inside the presets folder.
    return PresetFolder() + u'/' + name + QStringLiteral(".ini");
}

const std::vector<TPreset>& BuiltInPresets() {
    // Built once, on first use, and never changed afterwards, so the pointers BuiltInPreset
    // returns into it stay valid while the program runs.
    static const std::vector<TPreset> presets = [] {
        std::vector<TPreset> list;
        // The names are the window's source texts; the languages of the window translate them in
        // the "Presets" context.
        TConvertOptions web = LongSide(Jpeg(85), 1920);
        web.Encoder.JpegProgressive = true;
        list.push_back(
            BuiltIn(QT_TRANSLATE_NOOP("Presets", "Для веба — 1920, JPG 85"), "web", web));
        TConvertOptions thumbnails = Jpeg(80);
        thumbnails.Resize = true;
        thumbnails.ResizeSpec.Mode = TResizeMode::Fit;
        // Unlike LongSide, Fit is given a box of two sides, so Width and Height are both set, and
        // the texts to match.
        thumbnails.ResizeSpec.Width = thumbnails.ResizeSpec.Height = 320;
        thumbnails.ResizeSpec.NoEnlarge = true;
        thumbnails.XText = thumbnails.YText = QStringLiteral("320");
        thumbnails.StripMetadata = true;
        list.push_back(
            BuiltIn(QT_TRANSLATE_NOOP("Presets", "Миниатюры — 320"), "thumbnails", thumbnails));
        TConvertOptions archive = DefaultOptions();
        archive.FormatIndex = OutputFormatIndex(OutputFormatByCliName(u"png"));
        archive.Encoder.PngLevel = 9;
        archive.KeepDates = true;
        list.push_back(
            BuiltIn(QT_TRANSLATE_NOOP("Presets", "Архив — PNG без потерь"), "archive", archive));
        TConvertOptions mail = LongSide(Jpeg(85), 1280);
        // 512000 bytes. ReadPresetFile's check that the format takes a size target is not run for
        // built-in presets, so a target may be set here only with a format that does, such as jpg.
        mail.MaxBytes = 500 * 1024;
        list.push_back(BuiltIn(QT_TRANSLATE_NOOP("Presets", "Отправка по почте — 1280, до 500 КБ"),
                               "email", mail));
        return list;
    }();
    return presets;
}

// Matches the source name or the id exactly, letter case included; a translated name is not found.
// The result is null when there is no match.
const TPreset* BuiltInPreset(const QString& nameOrId) {
    for (const TPreset& preset : BuiltInPresets())
        if (preset.Name == nameOrId || preset.Id == nameOrId)
            return &preset;
    return nullptr;
}

QStringList UserPresetNames() {
    QStringList names;
    const QFileInfoList files =
        QDir(PresetFolder())
            .entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        // The four characters taken off are the ".ini" the filter asked for.
        const QString name = file.fileName().chopped(4);
        // A file put there by hand under a name no preset may have is not offered.
        if (!name.startsWith(u'.') && PresetNameProblem(name).isEmpty())
            names << name;
    }
    return names;
}

namespace {

// A preset holds a few dozen short lines; anything much larger is no preset.
constexpr qint64 kMaxPresetBytes = 1 << 20;

// The bytes of a preset file. Only a regular file of at most kMaxPresetBytes is read: a FIFO is
// not waited on, and a device or a huge file is not read without end.
std::optional<QByteArray> ReadPresetBytes(const QString& file, QString& error) {
    // O_NONBLOCK lets the open of a FIFO return at once even when nobody writes to it; the kind of
    // file is looked at right after.
    const int fd = ::open(NativeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("cannot read the preset '%1': %2")
                    .arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    QFile raw;
    struct stat st {};
    // The checks ask about the open handle, not the path, so they describe the very file that will
    // be read. They run left to right: `raw` takes over the handle only after the rest have
    // passed, and from then on closes it itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPresetBytes ||
        !raw.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = S_ISREG(st.st_mode)
                    ? QStringLiteral("cannot read the preset '%1': larger than %2 bytes")
                          .arg(file)
                          .arg(kMaxPresetBytes)
                    : QStringLiteral("cannot read the preset '%1': not a regular file").arg(file);
        return std::nullopt;
    }
    // Asks for one byte more than allowed, so a file that grew after its size was taken is noticed
    // instead of being cut off silently.
    QByteArray bytes = raw.read(kMaxPresetBytes + 1);
    if (raw.error() != QFileDevice::NoError || bytes.size() > kMaxPresetBytes) {
        error = QStringLiteral("cannot read the preset '%1': %2").arg(file, raw.errorString());
        return std::nullopt;
    }
    return bytes;
}

} // namespace

// Gives nothing and sets `error` only when the file as a whole cannot be read. Problems with
// single keys are added to `warnings`, which is not cleared first, and the preset is still
// returned.
std::optional<TPreset> ReadPresetFile(const QString& file, std::vector<TPresetWarning>& warnings,
                                      QString& error) {
    const auto read = ReadPresetBytes(file, error);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    TPreset preset;
    preset.Name = QFileInfo(file).fileName();
    if (preset.Name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        preset.Name.chop(4);
    preset.Options = DefaultOptions();
    std::set<QString> known;
    try {
        const TIniEditor ini(file);
        // A control character stands for "no such key", which an empty text could not do: an empty
        // OutputDir is a valid value and means beside each source.
        const QString absent = QStringLiteral("\x01");
        for (const TKey& key : kKeys) {
            const QString name = QString::fromLatin1(key.Name);
            // Stored case-folded, and looked up the same way below, so a key spelt "width" is not
            // reported as unknown.
            known.insert(name.toCaseFolded());
            const QString value = ini.ReadString(kSection, name, absent);
            if (value == absent) {
                warnings.push_back({file, name, QStringLiteral("missing; the default is used")});
                continue;
            }
            // Read works on a copy, so a value it refuses leaves the options exactly as they were.
            TConvertOptions changed = preset.Options;
            if (key.Read(value, changed))
                preset.Options = changed;
            else
                warnings.push_back({file, name,
                                    QStringLiteral("'%1' is not %2; the default is used")
                                        .arg(value, QString::fromLatin1(key.Expected))});
        }
    } catch (const std::exception& e) {
        error = QStringLiteral("cannot read the preset '%1': %2")
                    .arg(file, QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
    for (const QString& key : KeysInFile(bytes))
        if (!known.count(key.toCaseFolded()))
            warnings.push_back({file, key, QStringLiteral("not a preset key; left out")});
    // Must come after the loop, when mode, numbers and the Resize switch all have their final
    // values.
    SettleResize(preset.Options, file, warnings);
    if (preset.Options.MaxBytes > 0) {
        const TOutputFormat* format = OutputFormat(preset.Options.FormatIndex);
        // Format and MaxBytes are separate keys and only now can be judged together: a png preset
        // with MaxBytes=500000 loads with a warning and no target.
        if (!format || !TakesSizeTarget(*format)) {
            warnings.push_back({file, QStringLiteral("MaxBytes"),
                                QStringLiteral("a size target applies to jpg, webp, avif and jxl "
                                               "output only; left out")});
            preset.Options.MaxBytes = 0;
        }
    }
    return preset;
}

// Writes every key of the table, also those at their defaults, so a file saved here gives no
// "missing" warnings when read by the same table.
bool WritePresetFile(const QString& file, const TConvertOptions& options, QString& error) {
    const QFileInfo info(file);
    // A file made read-only (no write permission for its owner) is the user's wish to keep it,
    // also for a user such as root whom the system would let write it.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        error = QStringLiteral("cannot write the preset '%1': the file is read-only").arg(file);
        return false;
    }
    // Written whole into a new file of a short name of its own beside it, then renamed over it:
    // a failed write keeps the old preset, two saves at once never share the new file, and a name
    // as long as the folder takes still leaves room for the new file's.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.preset-XXXXXX"));
    // From here the new file is looked after by hand: success renames it over the preset, and both
    // later failures remove it. A return added in between has to remove it too.
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        error = QStringLiteral("cannot write the preset '%1': %2")
                    .arg(file, temporary.errorString());
        return false;
    }
    const QString fresh = temporary.fileName();
    temporary.close();
    // Save stays inside the try, so a failure there also takes the new file away and leaves the
    // old preset untouched.
    try {
        TIniEditor ini(fresh);
        for (const TKey& key : kKeys)
            ini.WriteString(kSection, QString::fromLatin1(key.Name), key.Write(options));
        ini.Save();
    } catch (const std::exception& e) {
        QFile::remove(fresh);
        error = QStringLiteral("cannot write the preset '%1': %2")
                    .arg(file, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Both names are in one folder, so the rename stays within a file system and swaps the preset
    // in one step: a reader finds either the old file or the new one.
    if (std::rename(NativeName(fresh).constData(), NativeName(file).constData()) != 0) {
        QFile::remove(fresh);
        error = QStringLiteral("cannot write the preset '%1'").arg(file);
        return false;
    }
    return true;
}

// Uses the same Write functions as WritePresetFile, so these lines show the values a saved preset
// would hold, for example "Rotate=90".
QStringList PresetValues(const TConvertOptions& options) {
    QStringList lines;
    for (const TKey& key : kKeys)
        lines << QString::fromLatin1(key.Name) + u'=' + key.Write(options);
    return lines;
}

// Tries a built-in name or id first, then a path, then a name in the presets folder. A user's file
// called web.ini is therefore not reached as "web", only through its path.
std::optional<TPreset> FindPreset(const QString& nameOrFile, std::vector<TPresetWarning>& warnings,
                                  QString& error) {
    if (const TPreset* builtIn = BuiltInPreset(nameOrFile))
        return *builtIn;
    if (IsIniPath(nameOrFile))
        return ReadPresetFile(nameOrFile, warnings, error);
    if (const QString problem = PresetNameProblem(nameOrFile); !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    const QString file = PresetFile(nameOrFile);
    // Looked up before reading so that a mistyped name gets a hint about the list instead of a
    // plain system error.
    if (!QFileInfo::exists(file)) {
        error = QStringLiteral("no preset named '%1' (quarvel-cli --list-presets lists them)")
                    .arg(nameOrFile);
        return std::nullopt;
    }
    auto preset = ReadPresetFile(file, warnings, error);
    if (preset)
        preset->Name = nameOrFile;
    return preset;
}

// Both checks on the name come before anything is created on disk. An existing user preset of the
// same name is replaced without a question, so a caller that wants to ask must do it first.
bool SaveUserPreset(const QString& name, const TConvertOptions& options, QString& error) {
    if (const QString problem = PresetNameProblem(name); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    // FindPreset would return the built-in preset for this name and never the saved file. Letter
    // case counts: "web" is refused, "Web" is not.
    if (BuiltInPreset(name)) {
        error = QStringLiteral("'%1' is a built-in preset; choose another name").arg(name);
        return false;
    }
    // mkpath also succeeds when the folder is already there, so this covers the first save and the
    // later ones alike.
    if (!QDir().mkpath(PresetFolder())) {
        error = QStringLiteral("cannot make the presets folder '%1'").arg(PresetFolder());
        return false;
    }
    return WritePresetFile(PresetFile(name), options, error);
}

bool DeleteUserPreset(const QString& name, QString& error) {
    if (BuiltInPreset(name)) {
        error = QStringLiteral("'%1' is a built-in preset and cannot be deleted").arg(name);
        return false;
    }
    // Refusing "/" keeps the deletion inside the presets folder: "../other" never becomes a path.
    if (const QString problem = PresetNameProblem(name); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    QFile file(PresetFile(name));
    // A preset that does not exist ends here too, as a failed removal with the system's reason in
    // the message.
    if (!file.remove()) {
        error = QStringLiteral("cannot delete the preset '%1': %2").arg(name, file.errorString());
        return false;
    }
    return true;
}
