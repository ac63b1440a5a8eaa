// Presets: every option through a preset file and back, the per-key fallback with warnings that
// name file and key, names that would leave the presets folder, and the built-in presets.
#include "FormatTable.h"
#include "PresetFields.h"
#include "Presets.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

// Points the preset code at the test's temporary folder, so a preset saved by name lands under
// Quarvel/presets there, apart from the user's own presets and from those of the other tests.
class PresetsTest : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        // The environment belongs to the whole process and is not put back afterwards; the next
        // test's SetUp overwrites it with its own folder.
        qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8());
    }
    // A failed ASSERT_TRUE here leaves only this helper, so the calling test still goes on. The
    // file is flushed and closed when QFile is destroyed on return, which makes the text complete
    // for the read that follows.
    void Write(const QString& name, const QByteArray& text) {
        QFile file(P(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Looks the index up by the command-line name, so the cases do not depend on the order of the
    // format table.
    static int Format(const char* name) {
        return OutputFormatIndex(OutputFormatByCliName(QString::fromLatin1(name)));
    }
};

// Set changes only the options a case is about; the rest keep what the test put there before the
// call.
struct TRoundTrip {
    const char* Case;
    std::function<void(TConvertOptions&)> Set;
};

// All cases save under one preset name, so each save after the first also replaces an existing
// file. The options are compared through PresetFields: an option is covered once it is listed
// there and some case moves it off its default.
TEST_F(PresetsTest, EveryOptionSurvivesTheFile) {
    const TRoundTrip cases[] = {
        {"defaults", [](TConvertOptions&) {}},
        {"jpeg, turned, classic fit, folder",
         [](TConvertOptions& o) {
             o.FormatIndex = Format("jpg");
             o.RotationIndex = 3;
             o.Resize = true;
             o.XText = "1024";
             o.YText = "768";
             o.SaveToDir = true;
             // Cyrillic letters, a comma and a space must come back as one unchanged string,
             // neither split at the comma nor recoded.
             o.OutputDir = "/tmp/Выход, с запятой/";
             o.Encoder.JpegQuality = 91;
             o.Encoder.JpegSubsampling = TChromaSubsampling::S444;
             o.Encoder.JpegProgressive = true;
             o.Encoder.Background = 0xFF202020;
         }},
        {"fill with anchor and filters",
         [](TConvertOptions& o) {
             o.Resize = true;
             // The braces fill ResizeSpec by position, so reordering its members would change what
             // this case sets, possibly without a compile error.
             o.ResizeSpec = {TResizeMode::Fill, 640, 480, TAnchor::SouthEast, 0xFFFFFFFF, true};
             o.Filter = TResizeFilter::Nearest;
             o.Sharpen = true;
             o.LinearLight = true;
         }},
        {"pad colour with alpha, percent-like one number",
         [](TConvertOptions& o) {
             o.Resize = true;
             // The alpha byte is 0x80, so a colour stored as plain RGB would come back different.
             o.ResizeSpec = {TResizeMode::Pad, 300, 200, TAnchor::Centre, 0x80102030, false};
         }},
        {"long side",
         [](TConvertOptions& o) {
             o.Resize = true;
             o.ResizeSpec.Mode = TResizeMode::Long;
             o.ResizeSpec.Width = 1920;
         }},
        {"webp size target, strip, dates, delete, raw",
         [](TConvertOptions& o) {
             o.FormatIndex = Format("webp");
             o.Encoder.WebpQuality = 40;
             o.Encoder.WebpLossless = true;
             // Not a whole number of kilobytes: 120 * 1024 is 122880, which leaves 577 bytes. A
             // target rounded to a larger unit in the file would fail the comparison.
             o.MaxBytes = 123457;
             o.KeepSmallerOriginal = true;
             o.StripMetadata = true;
             o.KeepDates = true;
             o.DeleteOriginals = true;
             o.RawPreview = true;
         }},
        {"png, tiff, gif",
         [](TConvertOptions& o) {
             o.FormatIndex = Format("tif");
             // Zero is a real value here, as it is for AvifQuality below, and must not be read
             // back as "not set".
             o.Encoder.PngLevel = 0;
             o.Encoder.TiffCompression = TTiffCompression::None;
             o.Encoder.GifDither = false;
         }},
        {"avif and jxl",
         [](TConvertOptions& o) {
             o.FormatIndex = Format("jxl");
             o.Encoder.AvifQuality = 0;
             o.Encoder.AvifSpeed = 10;
             // 0.7 has no exact binary form, so the text in the file needs enough digits to give
             // the same field again.
             o.Encoder.JxlDistance = 0.7F;
             o.Encoder.JxlEffort = 9;
             o.Encoder.JxlLossless = true;
             o.Encoder.JxlLosslessJpeg = false;
         }},
    };
    for (const TRoundTrip& c : cases) {
        SCOPED_TRACE(c.Case);
        TConvertOptions options;
        // Set before the case runs, so that a case with sizes of its own, such as 1024 and 768,
        // wins.
        options.XText = "800";
        options.YText = "600";
        c.Set(options);
        QString error;
        // The test must stop on a failed save: FindPreset would otherwise read the file the
        // previous case left under this name.
        ASSERT_TRUE(SaveUserPreset("Мой набор", options, error)) << error.toStdString();
        std::vector<TPresetWarning> warnings;
        const auto preset = FindPreset("Мой набор", warnings, error);
        ASSERT_TRUE(preset) << error.toStdString();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front().Line().toStdString();
        EXPECT_EQ(PresetFields(preset->Options), PresetFields(options));
        EXPECT_EQ(preset->Name, "Мой набор");
    }
    EXPECT_TRUE(QFile::exists(Dir.path() + "/Quarvel/presets/Мой набор.ini"));
    EXPECT_EQ(UserPresetNames(), QStringList{"Мой набор"});
}

// A hand-edited file: each bad key falls back alone and is named with its file.
TEST_F(PresetsTest, BadKeysFallBackAloneWithAWarning) {
    Write("hand.ini", "[Preset]\n"
                      "Format=jpg\n"
                      "JpegQuality=101\n" // out of range
                      "Rotate=45\n"       // not a turn
                      "Resize=1\n"
                      "ResizeMode=long\n"
                      "Width=1500\n"
                      "NoEnlarge=perhaps\n" // not a switch
                      "Colour=red\n"        // unknown key
                      "PngLevel=3\n");
    std::vector<TPresetWarning> warnings;
    QString error;
    const auto preset = ReadPresetFile(P("hand.ini"), warnings, error);
    ASSERT_TRUE(preset) << error.toStdString();
    const TConvertOptions& o = preset->Options;
    EXPECT_EQ(o.FormatIndex, Format("jpg"));
    // 101 is replaced by the default 75, not clamped to the nearest allowed value.
    EXPECT_EQ(o.Encoder.JpegQuality, 75);
    EXPECT_EQ(o.RotationIndex, 0);
    EXPECT_TRUE(o.Resize);
    EXPECT_EQ(o.ResizeSpec.Mode, TResizeMode::Long);
    EXPECT_EQ(o.ResizeSpec.Width, 1500);
    EXPECT_FALSE(o.ResizeSpec.NoEnlarge);
    EXPECT_EQ(o.Encoder.PngLevel, 3);
    QStringList bad;
    for (const TPresetWarning& w : warnings) {
        EXPECT_EQ(w.File, P("hand.ini"));
        EXPECT_TRUE(w.Line().startsWith(P("hand.ini") + ": key '" + w.Key + "'"));
        // Keys that are absent produce warnings too; their text starts with "missing", which is
        // how the two kinds are told apart.
        if (!w.Text.startsWith("missing"))
            bad << w.Key;
    }
    // The order is not that of the file, where JpegQuality comes before Rotate; the unknown key
    // comes last.
    EXPECT_EQ(bad.join(u' '), "Rotate NoEnlarge JpegQuality Colour");
    // Every key the file leaves out is named as missing (a file has 34 keys), and only those.
    QStringList missing;
    for (const TPresetWarning& w : warnings)
        if (w.Text.startsWith("missing"))
            missing << w.Key;
    // The file has nine keys, of which Colour is not one of the 34. The other eight count as
    // present even where their value was rejected, which leaves 26. A new preset key changes the
    // 34.
    EXPECT_EQ(missing.size(), 34 - 8);
    EXPECT_TRUE(missing.contains("Height") && missing.contains("OutputDir"));
    EXPECT_FALSE(missing.contains("Format") || missing.contains("PngLevel"));
}

// Unlike a bad key that falls back alone, an unusable Width takes the whole resize with it:
// Resize=1 is read, yet ends up false. The warning names Width, the key to correct, not Resize.
TEST_F(PresetsTest, ResizeOrSizeTargetThatCannotBeUsedIsDroppedWithAWarning) {
    Write("p.ini",
          "[Preset]\nFormat=png\nResize=1\nResizeMode=percent\nWidth=5000\nMaxBytes=1000\n");
    std::vector<TPresetWarning> warnings;
    QString error;
    const auto preset = ReadPresetFile(P("p.ini"), warnings, error);
    ASSERT_TRUE(preset);
    EXPECT_FALSE(preset->Options.Resize);
    EXPECT_EQ(preset->Options.MaxBytes, 0);
    QStringList keys;
    for (const TPresetWarning& w : warnings)
        if (!w.Text.startsWith("missing"))
            keys << w.Key;
    EXPECT_EQ(keys, (QStringList{"Width", "MaxBytes"}));
}

TEST_F(PresetsTest, UnreadableFileIsAnErrorNotAPreset) {
    std::vector<TPresetWarning> warnings;
    QString error;
    EXPECT_FALSE(ReadPresetFile(P("none.ini"), warnings, error));
    EXPECT_TRUE(error.contains(P("none.ini")));
    EXPECT_FALSE(FindPreset("nothing such", warnings, error));
    EXPECT_TRUE(error.contains("no preset named 'nothing such'"));

    // Only a regular file of a preset's size is read: a FIFO nobody writes into is not waited
    // on, and a device (also behind a link named like a preset) or a huge file is not read
    // without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("fifo.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", P("zero.ini")));
    // 2 << 20 is 2,097,152 bytes of semicolons after a valid section header, so size is the reason
    // expected for the refusal.
    Write("huge.ini", "[Preset]\n" + QByteArray(2 << 20, ';'));
    const struct {
        const char* File;
        const char* Reason;
    } refused[] = {{"fifo.ini", "not a regular file"},
                   {"zero.ini", "not a regular file"},
                   {"huge.ini", "larger than"}};
    for (const auto& file : refused) {
        SCOPED_TRACE(file.File);
        // Cleared so that the reason left by the previous row cannot satisfy the check of this
        // one.
        error.clear();
        // A full path is passed, so this also covers FindPreset taking a file instead of a preset
        // name.
        EXPECT_FALSE(FindPreset(P(file.File), warnings, error));
        EXPECT_TRUE(error.contains(file.Reason)) << error.toStdString();
    }
}

TEST_F(PresetsTest, NamesNeverLeaveThePresetsFolder) {
    // Also names that could start a line of their own in a file-manager entry, or that
    // quarvel-cli would take for a file.
    const char* refused[] = {"",        "  ",          ".",        "..",     "a/b",
                             "../x",    "/etc/passwd", "a\nb",     "tab\tx", "cr\rx",
                             "nul\x01", "del\x7f",     "site.ini", "x.INI",  "ls\u2028x"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(SaveUserPreset(QString::fromUtf8(name), TConvertOptions{}, error));
        EXPECT_FALSE(error.isEmpty());
        // Deleting has to refuse the same names as saving, since it too turns a name into a path.
        EXPECT_FALSE(DeleteUserPreset(QString::fromUtf8(name), error));
    }
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    // Where "../x" would lead from the presets folder: Quarvel/presets/../x.ini. The listing above
    // covers only files directly in the temporary folder.
    EXPECT_FALSE(QFile::exists(Dir.path() + "/Quarvel/x.ini"));
    QString error;
    EXPECT_TRUE(SaveUserPreset("..hidden but fine", TConvertOptions{}, error))
        << error.toStdString();
    EXPECT_TRUE(DeleteUserPreset("..hidden but fine", error));

    // A name as long as a file's name may be (NAME.ini in 255 bytes) is saved and found; one
    // byte more is refused with the reason.
    const QString longest(251, u'n');
    // 251 one-byte letters and the four bytes of ".ini" make exactly 255; the extra letter below
    // makes 256.
    EXPECT_TRUE(SaveUserPreset(longest, TConvertOptions{}, error)) << error.toStdString();
    std::vector<TPresetWarning> warnings;
    EXPECT_TRUE(FindPreset(longest, warnings, error)) << error.toStdString();
    EXPECT_FALSE(SaveUserPreset(longest + u'n', TConvertOptions{}, error));
    EXPECT_TRUE(error.contains("at most 251 bytes")) << error.toStdString();
}

// Saving never replaces a read-only preset file, and saves of one preset from two threads at
// once all succeed, leaving one whole file and nothing else.
TEST_F(PresetsTest, SavesAreWholeAndRespectReadOnlyFiles) {
    QString error;
    TConvertOptions options;
    options.RotationIndex = 2;
    ASSERT_TRUE(SaveUserPreset("Общий", options, error)) << error.toStdString();
    std::atomic<int> failed = 0;
    // Each thread has its own options and error string and always writes its own rotation, so the
    // value found at the end tells whose save came last. Failures are counted in an atomic and
    // checked after both joins.
    const auto save = [&](int rotation) {
        for (int round = 0; round < 40; ++round) {
            TConvertOptions o;
            o.RotationIndex = rotation;
            QString why;
            if (!SaveUserPreset("Общий", o, why))
                ++failed;
        }
    };
    std::thread one(save, 1);
    std::thread two(save, 3);
    one.join();
    two.join();
    EXPECT_EQ(failed, 0);
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would show.
    EXPECT_EQ(QDir(PresetFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Общий.ini"});
    std::vector<TPresetWarning> warnings;
    const auto found = FindPreset("Общий", warnings, error);
    ASSERT_TRUE(found);
    // A file cut short would lack keys and give "missing" warnings, so an empty list shows that it
    // is whole.
    EXPECT_TRUE(warnings.empty());
    // The 2 saved before the threads started must be gone; which of 1 and 3 remains depends on
    // timing.
    EXPECT_TRUE(found->Options.RotationIndex == 1 || found->Options.RotationIndex == 3);

    const QString file = PresetFile("Общий");
    // On POSIX, renaming a new file over this one needs write permission on the folder, not on the
    // file, so such a save would not be stopped by the mode alone.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    const QByteArray before = ReadFile(file);
    EXPECT_FALSE(SaveUserPreset("Общий", options, error));
    EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    EXPECT_EQ(ReadFile(file), before);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(PresetsTest, BuiltInsAreFoundByNameOrIdAndCannotBeReplacedOrDeleted) {
    ASSERT_EQ(BuiltInPresets().size(), 4U);
    for (const TPreset& p : BuiltInPresets()) {
        SCOPED_TRACE(p.Name.toStdString());
        std::vector<TPresetWarning> warnings;
        QString error;
        ASSERT_TRUE(FindPreset(p.Id, warnings, error));
        EXPECT_EQ(FindPreset(p.Name, warnings, error)->Name, p.Name);
        EXPECT_FALSE(SaveUserPreset(p.Name, TConvertOptions{}, error));
        EXPECT_FALSE(DeleteUserPreset(p.Id, error));
        // Written out and read back, a built-in is the same options (what "Экспорт…" gives).
        ASSERT_TRUE(WritePresetFile(P(p.Id + ".ini"), p.Options, error));
        const auto back = ReadPresetFile(P(p.Id + ".ini"), warnings, error);
        ASSERT_TRUE(back);
        // The list is not cleared within the loop body, so this covers the two lookups above as
        // well as the read.
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(PresetFields(back->Options), PresetFields(p.Options));
    }
    // The reference is used after the call returns, so BuiltInPreset must hand out a lasting
    // object, not a temporary copy.
    const TConvertOptions& web = BuiltInPreset("web")->Options;
    EXPECT_EQ(web.FormatIndex, Format("jpg"));
    EXPECT_EQ(web.Encoder.JpegQuality, 85);
    EXPECT_EQ(web.ResizeSpec.Width, 1920);
    EXPECT_EQ(BuiltInPreset("email")->Options.MaxBytes, 500 * 1024);
    EXPECT_EQ(BuiltInPreset("archive")->Options.FormatIndex, Format("png"));
    EXPECT_EQ(BuiltInPreset("thumbnails")->Options.ResizeSpec.Height, 320);
}

} // namespace
