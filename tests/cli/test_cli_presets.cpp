// quarvel-cli's presets: options saved with --save-preset come back unchanged with --preset,
// options given with --preset win over it (switches too), warnings of a hand-edited file name
// file and key, bad names are refused, and the built program converts with a saved preset what
// it converts with the same options given.
#include "BatchRun.h"
#include "CliArguments.h"
#include "CliRun.h"
#include "FormatTable.h"
#include "PresetFields.h"
#include "Presets.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Most of these tests call the argument parser and RunCli inside the test process; the last one
// starts the executable. A preset saved through Run is read back by a later parse with --preset,
// from the configuration folder that SetUp points into the test's temporary folder. Expected and
// parsed options are compared through PresetFields, so only what that function gives out is
// checked. Out and Err hold the text of the latest Run alone.
class CliPresetsTest : public TTempFolderTest {
protected:
    QString Out;
    QString Err;
    // The base class goes first, since P needs its temporary folder. The variable belongs to the
    // whole process, so each test sets it anew before saving or loading.
    void SetUp() override {
        TTempFolderTest::SetUp();
        qputenv("XDG_CONFIG_HOME", P("config").toUtf8());
    }
    // Returns the exit status. Both strings are emptied first, so a check never sees the text of
    // an earlier Run. The false keeps the progress bar out of Err.
    int Run(const QStringList& args) {
        Out.clear();
        Err.clear();
        QTextStream out(&Out);
        QTextStream err(&Err);
        EnsureApplication();
        return RunCli(args, out, err, false);
    }
    // A helper that returns a value cannot use ASSERT: a failed parse marks the test as failed and
    // still hands back the options the command holds. Warnings are dropped here.
    static TConvertOptions Parsed(const QStringList& args) {
        const TCliCommand command = ParseCliArguments(args);
        EXPECT_EQ(command.Kind, TCliCommand::TKind::Convert) << command.Error.toStdString();
        return command.Options;
    }
};

TEST_F(CliPresetsTest, SavedOptionsComeBackUnchanged) {
    const QStringList cases[] = {
        {},
        {"-f", "jpg", "-q", "90", "--progressive", "--subsampling", "444", "-r", "270", "--fit",
         "1024x768", "--strip-metadata", "--keep-dates", "--background", "#123456"},
        {"-f", "webp", "--webp-quality", "55", "--webp-lossless", "--max-bytes", "200K",
         "--keep-smaller-original", "--resize", "fill:640x480:ne", "--filter", "bicubic",
         "--sharpen", "--linear-light", "--no-enlarge"},
        {"-f", "png", "--png-level", "11", "--resize", "pad:300x200:#80ff0000", "--raw-preview",
         "--delete-originals"},
        {"-f", "tif", "--tiff-compression", "deflate", "--no-dither", "--resize", "percent:50"},
        {"-f", "jxl", "--jxl-distance", "0.5", "--jxl-effort", "3", "--jxl-lossless",
         "--no-jxl-lossless-jpeg", "--avif-quality", "20", "--avif-speed", "2"},
    };
    // Each round saves under the same name, so a save has to replace the preset before it
    // completely: a --progressive left over from the second case would show in the third.
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        ASSERT_EQ(Run(QStringList{"--save-preset", "saved"} + args), 0) << Err.toStdString();
        EXPECT_TRUE(Err.contains("saved the preset 'saved'")) << Err.toStdString();
        EXPECT_TRUE(Out.isEmpty());
        const TCliCommand command = ParseCliArguments({"--preset", "saved", "a.png"});
        EXPECT_TRUE(command.Warnings.isEmpty()) << command.Warnings.join('\n').toStdString();
        EXPECT_EQ(PresetFields(command.Options), PresetFields(Parsed(args + QStringList{"a.png"})));
    }
    // -o is kept as the preset's output folder.
    ASSERT_EQ(Run({"--save-preset", "out", "-o", Dir.path()}), 0) << Err.toStdString();
    const TConvertOptions out = Parsed({"--preset", "out", "a.png"});
    EXPECT_TRUE(out.SaveToDir);
    EXPECT_EQ(out.OutputDir, Dir.path() + "/");
}

TEST_F(CliPresetsTest, OptionsGivenWinOverThePreset) {
    const TPreset& web = *BuiltInPreset("web");
    const TPreset& thumbnails = *BuiltInPreset("thumbnails");
    // Base only refers to a preset, so the built-in presets have to outlive the table.
    struct TCase {
        QStringList Args;
        std::function<void(TConvertOptions&)> Expected; // applied to the preset's options
        const TPreset& Base;
    };
    const int png = OutputFormatIndex(OutputFormatByCliName(u"png"));
    const TCase cases[] = {
        {{"--preset", "web"}, [](TConvertOptions&) {}, web},
        {{"--preset", "web", "-f", "png"}, [&](TConvertOptions& o) { o.FormatIndex = png; }, web},
        {{"--preset", "web", "--jpeg-quality", "60"},
         [](TConvertOptions& o) { o.Encoder.JpegQuality = 60; },
         web},
        {{"--preset", "web", "--fit", "100x50"},
         [](TConvertOptions& o) {
             // The mode is expected along with the sides, so a resize mode of the preset cannot
             // stay beside the new box.
             o.ResizeSpec.Mode = TResizeMode::Classic;
             o.XText = "100";
             o.YText = "50";
         },
         web},
        // A switch the preset turned on stays on when it is not given.
        {{"--preset", "thumbnails", "-r", "90"},
         [](TConvertOptions& o) { o.RotationIndex = 1; },
         thumbnails},
        {{"--preset", "thumbnails", "--keep-dates"},
         [](TConvertOptions& o) { o.KeepDates = true; },
         thumbnails},
        // The mail preset's size target with a format that takes none: left out, with a warning.
        {{"--preset", "email", "-f", "png"},
         [&](TConvertOptions& o) {
             o.FormatIndex = png;
             o.MaxBytes = 0;
         },
         *BuiltInPreset("email")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        TConvertOptions expected = c.Base.Options;
        c.Expected(expected);
        EXPECT_EQ(PresetFields(Parsed(c.Args + QStringList{"a.jpg"})), PresetFields(expected));
    }
    // Parsed passes no warnings on, so the same arguments are parsed once more to count them.
    EXPECT_EQ(ParseCliArguments({"--preset", "email", "-f", "png", "a.jpg"}).Warnings.size(), 1);
}

TEST_F(CliPresetsTest, WarningsNameFileAndKeyAndBadNamesAreRefused) {
    // One usable key, one bad value and one unknown key. The last two only warn: the run still
    // exits with 0 and writes a GIF, so the good key counts.
    ASSERT_TRUE(WriteFile(P("hand.ini"), "[Preset]\nFormat=gif\nJpegQuality=abc\nZoom=2\n"));
    ASSERT_TRUE(QuadrantImage(40, 20).save(P("a.png")));
    EXPECT_EQ(Run({"--preset", P("hand.ini"), P("a.png")}), 0) << Err.toStdString();
    EXPECT_EQ(Out, P("a.png") + " -> " + P("a.gif") + "\n");
    EXPECT_TRUE(Err.contains("quarvel-cli: warning: " + P("hand.ini") +
                             ": key 'JpegQuality': 'abc' is not a whole number from 1 to 100"))
        << Err.toStdString();
    EXPECT_TRUE(Err.contains("quarvel-cli: warning: " + P("hand.ini") + ": key 'Zoom'"));

    // Names that would leave the preset folder, names taken by a built-in preset (its id and its
    // shown name), presets that do not exist, and --watch together with a file: each has to end
    // with exit status 2.
    const QStringList refused[] = {
        {"--save-preset", "../x"},
        {"--save-preset", ".."},
        {"--save-preset", ""},
        {"--save-preset", "web"},
        {"--save-preset", BuiltInPresets().front().Name},
        {"--preset", "no such", P("a.png")},
        {"--preset", P("none.ini"), P("a.png")},
        {"--watch", Dir.path(), P("a.png")},
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(Run(args), 2);
        EXPECT_TRUE(Err.startsWith("quarvel-cli: ")) << Err.toStdString();
    }
    // The exit status would not show a file written before the refusal, so two places that "../x"
    // might lead to are looked at as well.
    EXPECT_FALSE(QFile::exists(P("x.ini")));
    EXPECT_FALSE(QFile::exists(P("config/Quarvel/x.ini")));
}

TEST_F(CliPresetsTest, ListsBuiltInAndSavedPresets) {
    ASSERT_EQ(Run({"--save-preset", "Мой набор", "-f", "png"}), 0);
    ASSERT_EQ(Run({"--list-presets"}), 0);
    QString expected;
    // Built-in presets come first in their own order, with their id; saved ones follow by name
    // alone.
    for (const TPreset& p : BuiltInPresets())
        expected += p.Name + " (built-in, also " + p.Id + ")\n";
    EXPECT_EQ(Out, expected + "Мой набор\n");
}

// The built program with a saved preset writes the bytes it writes with the same options given.
TEST_F(CliPresetsTest, TheBuiltProgramConvertsWithASavedPresetAsWithItsOptions) {
    ASSERT_TRUE(PhotoLike(300, 200).save(P("photo.png")));
    const QStringList options{"-f", "jpg", "-q", "70", "--resize", "long:120", "-r", "90"};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", P("config"));
    const auto run = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARVEL_CLI_PATH), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // Saving and using the preset are separate processes, so it can only travel through the
    // configuration folder.
    run(QStringList{"--save-preset", "small"} + options);
    ASSERT_TRUE(QDir().mkpath(P("given")));
    ASSERT_TRUE(QDir().mkpath(P("preset")));
    run(options + QStringList{"-o", P("given"), P("photo.png")});
    run({"--preset", "small", "-o", P("preset"), P("photo.png")});
    const QByteArray given = ReadFile(P("given/photo.jpg"));
    // Checked first, because two empty results would otherwise pass as equal.
    EXPECT_FALSE(given.isEmpty());
    EXPECT_EQ(ReadFile(P("preset/photo.jpg")), given);
    // 300x200 with its long side brought to 120 is 120x80, and the quarter turn makes it 80x120.
    EXPECT_EQ(ReadImage(P("preset/photo.jpg")).size(), QSize(80, 120));
}

} // namespace
