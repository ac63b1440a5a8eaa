// The resize modes and output settings of the window without widgets: their Settings.ini keys
// (kept, read back, a bad or missing key falling back alone), the Russian refusals of the modes'
// numbers, and the options a batch gets from the kept settings.
#include "ConvertImage.h"
#include "MainWindowRules.h"
#include "ResizeChoices.h"
#include "TestFiles.h"
#include "WindowSettings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int kFormats = 6;
constexpr int kRotations = 4;

// Every new setting away from its default.
TWindowSettings Changed() {
    // These values and the lines in KeyCases() go together: JxlEffort 9 here is "JxlEffort=9"
    // there. A new setting needs an entry in both, with a value that isn't its default.
    TWindowSettings s;
    s.ResizeMode = TResizeMode::Fill;
    s.Anchor = TAnchor::SouthEast;
    // The alpha is 0x80 and not full, so that the colour has to be written with all eight digits.
    s.PadColour = 0x80102030;
    s.NoEnlarge = true;
    s.Filter = TResizeFilter::Nearest;
    s.Sharpen = true;
    s.LinearLight = true;
    s.KeepDates = true;
    s.Encoder.JpegQuality = 91;
    s.Encoder.JpegSubsampling = TChromaSubsampling::S444;
    s.Encoder.JpegProgressive = true;
    s.Encoder.PngLevel = 12;
    s.Encoder.TiffCompression = TTiffCompression::None;
    s.Encoder.WebpQuality = 40;
    s.Encoder.WebpLossless = true;
    s.Encoder.GifDither = false;
    s.Encoder.Background = 0xFF00FF00;
    s.Encoder.AvifQuality = 30;
    s.Encoder.AvifSpeed = 2;
    // 0.7 has no exact float: the nearest is about 0.69999999. The file must still say 0.7, so
    // this value shows a writer that prints too many digits.
    s.Encoder.JxlDistance = 0.7F;
    s.Encoder.JxlEffort = 9;
    s.Encoder.JxlLossless = true;
    s.Encoder.JxlLosslessJpeg = false;
    return s;
}

// One key: its line as written from Changed(), and whether two settings agree on it.
struct TKeyCase {
    // The whole line without its newline. Tests search for it between two newlines, or match its
    // start against a key name with "=".
    const char* Line;
    // Takes two settings, so that the same entry can compare what was read with Changed() and with
    // the defaults.
    std::function<bool(const TWindowSettings&, const TWindowSettings&)> Same;
};

// Turns a getter of one field into a comparison of two settings. The getter is captured by value,
// because the lambda is stored in KeyCases() and outlives this call.
template <typename F> auto Field(F field) {
    return [field](const TWindowSettings& a, const TWindowSettings& b) {
        return field(a) == field(b);
    };
}

// Built once, on the first call, and shared by the tests, which look entries up by their text and
// don't depend on their order.
const std::vector<TKeyCase>& KeyCases() {
    static const std::vector<TKeyCase> cases = {
        {"ResizeMode=fill", Field([](const TWindowSettings& s) { return s.ResizeMode; })},
        {"Anchor=se", Field([](const TWindowSettings& s) { return s.Anchor; })},
        {"PadColour=#80102030", Field([](const TWindowSettings& s) { return s.PadColour; })},
        {"NoEnlarge=1", Field([](const TWindowSettings& s) { return s.NoEnlarge; })},
        {"Filter=nearest", Field([](const TWindowSettings& s) { return s.Filter; })},
        {"Sharpen=1", Field([](const TWindowSettings& s) { return s.Sharpen; })},
        {"LinearLight=1", Field([](const TWindowSettings& s) { return s.LinearLight; })},
        {"KeepDates=1", Field([](const TWindowSettings& s) { return s.KeepDates; })},
        {"JpegQuality=91", Field([](const TWindowSettings& s) { return s.Encoder.JpegQuality; })},
        {"JpegSubsampling=444",
         Field([](const TWindowSettings& s) { return s.Encoder.JpegSubsampling; })},
        {"JpegProgressive=1",
         Field([](const TWindowSettings& s) { return s.Encoder.JpegProgressive; })},
        {"PngLevel=12", Field([](const TWindowSettings& s) { return s.Encoder.PngLevel; })},
        {"TiffCompression=none",
         Field([](const TWindowSettings& s) { return s.Encoder.TiffCompression; })},
        {"WebpQuality=40", Field([](const TWindowSettings& s) { return s.Encoder.WebpQuality; })},
        {"WebpLossless=1", Field([](const TWindowSettings& s) { return s.Encoder.WebpLossless; })},
        {"GifDither=0", Field([](const TWindowSettings& s) { return s.Encoder.GifDither; })},
        {"Background=#00ff00",
         Field([](const TWindowSettings& s) { return s.Encoder.Background; })},
        {"AvifQuality=30", Field([](const TWindowSettings& s) { return s.Encoder.AvifQuality; })},
        {"AvifSpeed=2", Field([](const TWindowSettings& s) { return s.Encoder.AvifSpeed; })},
        // Written with a point whatever the locale, and read back as the same float.
        {"JxlDistance=0.7", Field([](const TWindowSettings& s) { return s.Encoder.JxlDistance; })},
        {"JxlEffort=9", Field([](const TWindowSettings& s) { return s.Encoder.JxlEffort; })},
        {"JxlLossless=1", Field([](const TWindowSettings& s) { return s.Encoder.JxlLossless; })},
        {"JxlLosslessJpeg=0",
         Field([](const TWindowSettings& s) { return s.Encoder.JxlLosslessJpeg; })},
    };
    return cases;
}

// Saves Changed(), then checks each key three ways: its line is in the file, the value read back
// equals the one saved, and it isn't the default. The last check guards the table itself, since a
// key that is never read would otherwise pass by having its default.
TEST(ResizeSettings, EveryNewKeyIsWrittenAndReadBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    const TWindowSettings changed = Changed();
    ASSERT_TRUE(SaveWindowSettings(file, changed));
    const QByteArray text = ReadFile(file);
    const TWindowSettings read = LoadWindowSettings(file, TWindowSettings{}, kFormats, kRotations);
    for (const TKeyCase& key : KeyCases()) {
        // The newlines on both sides make this a match of a whole line: "PngLevel=1" would not be
        // found in "PngLevel=12". The first key line has one before it too, after "[Options]".
        EXPECT_TRUE(text.contains(QByteArray("\n") + key.Line + "\n")) << key.Line;
        EXPECT_TRUE(key.Same(read, changed)) << key.Line;
        // Changed() differs from the defaults in every key, so that a key not read shows.
        EXPECT_FALSE(key.Same(read, TWindowSettings{})) << key.Line;
    }
    // The old keys stay first, in their order.
    EXPECT_TRUE(text.startsWith("[Options]\nFormat=0\nRotate=0\n"));
    EXPECT_LT(text.indexOf("StripMetadata="), text.indexOf("ResizeMode="));
}

TEST(ResizeSettings, AnyOtherLetterCaseIsRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    // The values differ from the written forms only in letter case, such as "NE" for what is saved
    // as "ne".
    ASSERT_TRUE(WriteFile(file, "[Options]\nResizeMode=Percent\nAnchor=NE\nFilter=BiCubic\n"
                                "TiffCompression=Deflate\nPadColour=#ABCDEF\n"));
    const TWindowSettings s = LoadWindowSettings(file, TWindowSettings{}, kFormats, kRotations);
    EXPECT_EQ(s.ResizeMode, TResizeMode::Percent);
    EXPECT_EQ(s.Anchor, TAnchor::NorthEast);
    EXPECT_EQ(s.Filter, TResizeFilter::Bicubic);
    EXPECT_EQ(s.Encoder.TiffCompression, TTiffCompression::Deflate);
    // A colour of six digits has no alpha of its own and is read as opaque, so 0xFF is put in
    // front.
    EXPECT_EQ(s.PadColour, 0xFFABCDEFu);
}

// A bad value of one key gives that key's default, and every other key keeps its stored value.
TEST(ResizeSettings, ABadKeyFallsBackAlone) {
    // Bad values by kind: unknown words, empty values, numbers with trailing letters, and numbers
    // just outside a range. JpegQuality fails at 0 and 101, PngLevel at -1 and 13, JxlEffort at 0
    // and 10. Changed() holds PngLevel 12 and JxlEffort 9, so the upper ends of those two are also
    // seen to be accepted.
    const struct {
        const char* Bad;
        const char* Key; // the line of KeyCases() the bad value replaces
    } cases[] = {
        {"ResizeMode=spiral", "ResizeMode="},
        {"ResizeMode=", "ResizeMode="},
        {"Anchor=middle", "Anchor="},
        {"PadColour=#12345", "PadColour="},
        {"PadColour=nocolour", "PadColour="},
        {"Filter=sinc", "Filter="},
        {"JpegQuality=0", "JpegQuality="},
        {"JpegQuality=101", "JpegQuality="},
        {"JpegQuality=9x", "JpegQuality="},
        {"JpegSubsampling=422", "JpegSubsampling="},
        {"PngLevel=-1", "PngLevel="},
        {"PngLevel=13", "PngLevel="},
        {"TiffCompression=jpeg", "TiffCompression="},
        {"WebpQuality=0", "WebpQuality="},
        {"WebpQuality=1000", "WebpQuality="},
        {"Background=", "Background="},
        {"AvifQuality=-1", "AvifQuality="},
        {"AvifQuality=101", "AvifQuality="},
        {"AvifSpeed=11", "AvifSpeed="},
        {"AvifSpeed=fast", "AvifSpeed="},
        {"JxlDistance=abc", "JxlDistance="},
        {"JxlDistance=0", "JxlDistance="},
        {"JxlDistance=0.05", "JxlDistance="},
        {"JxlDistance=16", "JxlDistance="},
        {"JxlDistance=2,5", "JxlDistance="},
        {"JxlDistance=nan", "JxlDistance="},
        {"JxlDistance=", "JxlDistance="},
        {"JxlEffort=0", "JxlEffort="},
        {"JxlEffort=10", "JxlEffort="},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    for (const auto& c : cases) {
        // Written anew for each case, so that the file holds one bad line and not those of earlier
        // cases as well.
        ASSERT_TRUE(SaveWindowSettings(file, Changed()));
        QByteArray text = ReadFile(file);
        // The newline before the key ties the match to the start of a line. The "=" at the end of
        // the key keeps "JxlLossless=" from matching "JxlLosslessJpeg=".
        const qsizetype at = text.indexOf(QByteArray("\n") + c.Key);
        ASSERT_GE(at, 0) << c.Key;
        const qsizetype end = text.indexOf('\n', at + 1);
        // Replaces the text between the two newlines and keeps both. For "\nJxlEffort=9\n" found
        // at 0, end is 12, so 11 characters are replaced, starting at 1.
        text.replace(at + 1, end - at - 1, c.Bad);
        ASSERT_TRUE(WriteFile(file, text));
        const TWindowSettings read =
            LoadWindowSettings(file, TWindowSettings{}, kFormats, kRotations);
        for (const TKeyCase& key : KeyCases()) {
            const bool isTheBadKey = QByteArray(key.Line).startsWith(c.Key);
            // The replaced key must have its default and the others the value from Changed(). The
            // two differ for every key in the table, so falling back can't be taken for keeping
            // the stored value.
            EXPECT_TRUE(key.Same(read, isTheBadKey ? TWindowSettings{} : Changed()))
                << c.Bad << ": " << key.Line;
        }
    }
}

// A file of a window that had none of the new keys: the batch gets what it has always got.
TEST(ResizeSettings, AbsentKeysGiveTodaysOptions) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    // Holds only the older keys, with resizing on and a size, so that the numbers go through the
    // check of the classic mode.
    ASSERT_TRUE(WriteFile(file, "[Options]\nFormat=1\nRotate=0\nOutPutDir=\nDel=0\nSaveToDir=0\n"
                                "OpenOutputDir=0\nAutoResize=1\nX=1024\nY=768\n"));
    const TWindowSettings s = LoadWindowSettings(file, TWindowSettings{}, kFormats, kRotations);
    // Only these four fields are copied by hand. ApplyResizeAndOutput() has to fill in the rest
    // from the settings.
    TConvertOptions options;
    options.FormatIndex = s.Format;
    options.Resize = s.AutoResize;
    options.XText = s.X;
    options.YText = s.Y;
    // An empty result means that nothing was refused. Otherwise it holds the message for the user.
    EXPECT_FALSE(ApplyResizeAndOutput(s, options).has_value());

    // Fields with no fixed number below are compared with freshly made options, so the defaults of
    // the settings and of the conversion must agree.
    const TConvertOptions today;
    EXPECT_EQ(options.ResizeSpec.Mode, TResizeMode::Classic);
    EXPECT_FALSE(options.ResizeSpec.NoEnlarge);
    EXPECT_EQ(options.XText, QStringLiteral("1024"));
    EXPECT_EQ(options.YText, QStringLiteral("768"));
    EXPECT_EQ(options.Filter, today.Filter);
    EXPECT_EQ(options.Sharpen, today.Sharpen);
    EXPECT_EQ(options.LinearLight, today.LinearLight);
    EXPECT_EQ(options.KeepDates, today.KeepDates);
    // The encoder's values are spelled out and not taken from today. A default changed in both
    // places at once would still be noticed here.
    EXPECT_EQ(options.Encoder.JpegQuality, 75);
    EXPECT_EQ(options.Encoder.JpegSubsampling, TChromaSubsampling::S420);
    EXPECT_FALSE(options.Encoder.JpegProgressive);
    EXPECT_EQ(options.Encoder.PngLevel, 6);
    EXPECT_EQ(options.Encoder.TiffCompression, TTiffCompression::Lzw);
    EXPECT_EQ(options.Encoder.WebpQuality, 75);
    EXPECT_FALSE(options.Encoder.WebpLossless);
    EXPECT_TRUE(options.Encoder.GifDither);
    EXPECT_EQ(options.Encoder.Background, 0xFFFFFFFFu);
    EXPECT_EQ(options.Encoder.AvifQuality, 65);
    EXPECT_EQ(options.Encoder.AvifSpeed, 7);
    EXPECT_FLOAT_EQ(options.Encoder.JxlDistance, 2.5F);
    EXPECT_EQ(options.Encoder.JxlEffort, 7);
    EXPECT_FALSE(options.Encoder.JxlLossless);
    EXPECT_TRUE(options.Encoder.JxlLosslessJpeg);
}

// The distance is read with a point in any locale, and its bounds are taken as they are written.
TEST(ResizeSettings, TheJxlDistanceIsReadWithAPointInAnyLocale) {
    // A default-constructed QLocale is the current default, kept here to be put back at the end,
    // because the default is shared by the whole process.
    const QLocale before;
    // Russian writes decimals with a comma, so code that followed the locale would refuse "2.5"
    // and write "1,3".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // 0.1 and 15 are accepted as the ends of the range, while ABadKeyFallsBackAlone has 0.05 and
    // 16 refused. Spaces around the number are ignored.
    const struct {
        const char* Line;
        float Distance;
    } cases[] = {
        {"JxlDistance=2.5", 2.5F},
        {"JxlDistance=0.1", 0.1F},
        {"JxlDistance=15", 15.0F},
        {"JxlDistance= 1.3 ", 1.3F},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(file, QByteArray("[Options]\n") + c.Line + "\n"));
        const TWindowSettings s = LoadWindowSettings(file, TWindowSettings{}, kFormats, kRotations);
        EXPECT_FLOAT_EQ(s.Encoder.JxlDistance, c.Distance) << c.Line;
    }
    // The other direction, still under the Russian locale: 1.3F must be written with a point and
    // no extra digits.
    const QString fresh = dir.filePath(QStringLiteral("Fresh.ini"));
    TWindowSettings s;
    s.Encoder.JxlDistance = 1.3F;
    ASSERT_TRUE(SaveWindowSettings(fresh, s));
    EXPECT_TRUE(ReadFile(fresh).contains("\nJxlDistance=1.3\n"));
    QLocale::setDefault(before);
}

TEST(ResizeRefusals, EachModeNamesItsNumber) {
    // The ending is shared by "Ширина", "Высота" and the two "сторона" names, which are all
    // feminine. "Процент" is masculine and has another upper limit, so it gets a sentence of its
    // own.
    const QString side = QStringLiteral(" должна быть целым числом от 1 до 30000.");
    const QString percent = QStringLiteral("Процент должен быть целым числом от 1 до 1000.");
    // Modes with one number take it from the X field, whichever side they name: Height with
    // "30001" in X is refused as "Высота", with the fault in the first field. Sizes run from 1 to
    // 30000 and percentages from 1 to 1000, and the rows try both ends and the values next to
    // them. "$10" and "0x20" are hexadecimal and count as numbers.
    const struct {
        TResizeMode Mode;
        const char* X;
        const char* Y;
        QString Problem; // empty: accepted
        // Whether the first field is at fault. It is compared only in rows with a refusal, so its
        // value in accepted rows has no effect.
        bool FirstField;
    } cases[] = {
        // Classic keeps the window's old check, as it was.
        {TResizeMode::Classic, "0", "600", QStringLiteral("Ширина") + side, true},
        {TResizeMode::Classic, "800", "", QStringLiteral("Высота") + side, false},
        {TResizeMode::Classic, "$10", "0x20", QString(), false},
        {TResizeMode::Fit, "0", "600", QStringLiteral("Ширина") + side, true},
        {TResizeMode::Fit, "800", "-5", QStringLiteral("Высота") + side, false},
        {TResizeMode::Fit, "30000", "30000", QString(), false},
        {TResizeMode::Exact, "30001", "600", QStringLiteral("Ширина") + side, true},
        {TResizeMode::Fill, "800", "0", QStringLiteral("Высота") + side, false},
        {TResizeMode::Pad, "abc", "600", QStringLiteral("Ширина") + side, true},
        {TResizeMode::Long, "0", "600", QStringLiteral("Длинная сторона") + side, true},
        {TResizeMode::Short, "-1", "600", QStringLiteral("Короткая сторона") + side, true},
        {TResizeMode::Width, "", "600", QStringLiteral("Ширина") + side, true},
        {TResizeMode::Height, "30001", "600", QStringLiteral("Высота") + side, true},
        // A one-number mode does not read the second field, whatever it holds.
        {TResizeMode::Long, "1920", "abc", QString(), true},
        {TResizeMode::Percent, "0", "600", percent, true},
        {TResizeMode::Percent, "1001", "600", percent, true},
        {TResizeMode::Percent, "-50", "600", percent, true},
        {TResizeMode::Percent, "1000", "", QString(), true},
        {TResizeMode::Percent, "1", "", QString(), true},
    };
    for (const auto& c : cases) {
        const QString x = QString::fromLatin1(c.X), y = QString::fromLatin1(c.Y);
        const auto problem = ResizeProblem(c.Mode, x, y);
        // Names the row in a failure by the mode's key and both texts, since the loop gives no
        // other clue.
        const std::string what =
            ChoiceKey(ResizeModeChoices(), c.Mode).toStdString() + " " + c.X + " x " + c.Y;
        // An accepted size gives no message at all, which value_or() turns into the empty string
        // used in the table.
        EXPECT_EQ(problem.value_or(QString()), c.Problem) << what;
        if (problem) {
            // Asked only after a refusal, because without one there is no field at fault.
            EXPECT_EQ(FirstFieldAtFault(c.Mode, x, y), c.FirstField) << what;
        }
    }
}

TEST(ResizeOptions, TheModesNumbersReachTheSpec) {
    // One-number modes put their number in Width and leave Height 0, even TResizeMode::Height:
    // "480" gives Width 480 and Height 0. Percent does the same with its percentage. "0x20" and
    // "$10" arrive as 32 and 16.
    const struct {
        TResizeMode Mode;
        const char* X;
        const char* Y;
        int Width;
        int Height;
    } cases[] = {
        {TResizeMode::Fit, "800", "600", 800, 600},  {TResizeMode::Fill, "0x20", "$10", 32, 16},
        {TResizeMode::Long, "1920", "abc", 1920, 0}, {TResizeMode::Height, "480", "600", 480, 0},
        {TResizeMode::Percent, "50", "", 50, 0},
    };
    for (const auto& c : cases) {
        // Starts from Changed(), so that the anchor, pad colour and NoEnlarge checked below can't
        // pass by being defaults.
        TWindowSettings s = Changed();
        s.ResizeMode = c.Mode;
        TConvertOptions options;
        options.Resize = true;
        options.XText = QString::fromLatin1(c.X);
        options.YText = QString::fromLatin1(c.Y);
        EXPECT_FALSE(ApplyResizeAndOutput(s, options).has_value()) << c.X;
        EXPECT_EQ(options.ResizeSpec.Mode, c.Mode) << c.X;
        EXPECT_EQ(options.ResizeSpec.Width, c.Width) << c.X;
        EXPECT_EQ(options.ResizeSpec.Height, c.Height) << c.X;
        EXPECT_EQ(options.ResizeSpec.Anchor, TAnchor::SouthEast);
        EXPECT_EQ(options.ResizeSpec.PadColour, 0x80102030u);
        EXPECT_TRUE(options.ResizeSpec.NoEnlarge);
        // The batch checks the texts as numbers: they hold the numbers in use.
        EXPECT_EQ(StrToInt(options.XText), c.Width);
        // The second text must be a number even when the mode ignores it. The rows with "abc" and
        // "" therefore need ApplyResizeAndOutput() to replace what was typed.
        EXPECT_NO_THROW(StrToInt(options.YText));
    }
}

TEST(ResizeOptions, RefusedNumbersEndTheBatchAsNoNumbersDo) {
    TWindowSettings s;
    s.ResizeMode = TResizeMode::Percent;
    TConvertOptions options;
    options.Resize = true;
    // Over the limit of 1000 percent, yet a valid integer, which matters for the last check.
    options.XText = QStringLiteral("5000");
    options.YText = QStringLiteral("600");
    const auto problem = ApplyResizeAndOutput(s, options);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, QStringLiteral("Процент должен быть целым числом от 1 до 1000."));
    // The refused mode isn't passed on: the spec stays at its default.
    EXPECT_EQ(options.ResizeSpec.Mode, TResizeMode::Classic);
    // "5000" would convert without trouble, so the exception shows that the text was replaced by
    // something that isn't a number. A batch started with these options then stops just as it does
    // for a field without a number.
    EXPECT_THROW(StrToInt(options.XText), EConvertError);
}

TEST(ResizeOptions, OutputSettingsAndTheQualityOfTheFormatWritten) {
    const TWindowSettings s = Changed();
    // Changed() has JPEG quality 91 and WebP quality 40, two different numbers, so a mix-up of the
    // two fields would show. Index 5 is WebP.
    const struct {
        int Format;
        int Quality;
    } cases[] = {{0, 91}, {1, 91}, {2, 91}, {5, 40}};
    for (const auto& c : cases) {
        TConvertOptions options;
        options.FormatIndex = c.Format;
        EXPECT_FALSE(ApplyResizeAndOutput(s, options).has_value());
        // The quality the format written reads (WebP its own, the others JPEG's).
        const int written =
            c.Format == 5 ? options.Encoder.WebpQuality : options.Encoder.JpegQuality;
        EXPECT_EQ(written, c.Quality) << c.Format;
        EXPECT_EQ(options.Filter, TResizeFilter::Nearest);
        EXPECT_TRUE(options.Sharpen && options.LinearLight && options.KeepDates);
        EXPECT_EQ(options.Encoder.PngLevel, 12);
        EXPECT_EQ(options.Encoder.TiffCompression, TTiffCompression::None);
        EXPECT_FALSE(options.Encoder.GifDither);
        EXPECT_EQ(options.Encoder.Background, 0xFF00FF00u);
    }
}

TEST(ResizeChoices, EveryItemHasItsOwnKeyAndText) {
    // Generic, because the tables hold different enum types. Each value goes to its key and back
    // through ChoiceByKey(), which would fail for the second of two items with the same key.
    const auto check = [](const auto& choices) {
        QStringList keys, texts;
        for (const auto& choice : choices) {
            keys << ChoiceName(choice.Value);
            texts << QString::fromUtf8(choice.Text);
            EXPECT_EQ(ChoiceByKey(choices, ChoiceName(choice.Value)), choice.Value);
        }
        // removeDuplicates() returns how many strings it took out, so 0 means that all were
        // different.
        EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(',').toStdString();
        EXPECT_EQ(texts.removeDuplicates(), 0);
    };
    check(ResizeModeChoices());
    check(AnchorChoices());
    check(FilterChoices());
    check(SubsamplingChoices());
    check(TiffCompressionChoices());
    // Fixed counts, so that adding or dropping an item fails here until the number is changed as
    // well.
    EXPECT_EQ(ResizeModeChoices().size(), 10u);
    EXPECT_EQ(AnchorChoices().size(), 9u);
    // Classic has to stay first in the table, and so at index 0.
    EXPECT_EQ(ResizeModeChoices().front().Value, TResizeMode::Classic);
}

TEST(ResizeChoices, Colours) {
    // Three digits are doubled, "#abc" to "#aabbcc", and in eight digits the alpha comes first.
    // Colour names are accepted too, but five digits, an empty text or a stray character give no
    // colour.
    const struct {
        const char* Text;
        std::optional<QRgb> Colour;
        // An opaque colour is written with six digits, another with eight. The text need not come
        // back as typed: "black" becomes "#000000". Left empty in rows without a colour, where it
        // isn't read.
        const char* Written;
    } cases[] = {
        {"#ffffff", 0xFFFFFFFFu, "#ffffff"},
        {"#80102030", 0x80102030u, "#80102030"},
        {"#abc", 0xFFAABBCCu, "#aabbcc"},
        {"black", 0xFF000000u, "#000000"},
        {"transparent", 0x00000000u, "#00000000"},
        {"#12345", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"white;", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourFromText(QString::fromLatin1(c.Text)), c.Colour) << c.Text;
        if (c.Colour) {
            EXPECT_EQ(ColourText(*c.Colour), QString::fromLatin1(c.Written)) << c.Text;
        }
    }
}

} // namespace
