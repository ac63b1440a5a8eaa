// The command line of quarvel-cli.
#include "CliArguments.h"
#include "CliAvifOptions.h"
#include "TestPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Args(const std::vector<const char*>& args) {
    QStringList list;
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return list;
}

TCliCommand Parse(const std::vector<const char*>& args) {
    return ParseCliArguments(Args(args));
}

} // namespace

TEST(CliArguments, DefaultsAreUnfittedBesideTheSource) {
    const TCliCommand c = Parse({"a.png", "b.gif"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(c.Files, (QStringList{"a.png", "b.gif"}));
    EXPECT_FALSE(c.Options.Resize);
    EXPECT_FALSE(c.Options.SaveToDir);
    EXPECT_FALSE(c.Options.DeleteOriginals);
}

// What -f and -r ask for is what the conversion does with the parsed options: the format name
// gives the output its extension (BMP without -f), and the degrees turn the picture
// counter-clockwise (not at all without -r).
TEST(CliArguments, FormatNamesAndDegreesGiveTheirOutput) {
    const std::pair<const char*, const char*> formats[] = {
        {nullptr, ".bmp"}, {"bmp", ".bmp"}, {"jpg", ".jpg"}, {"JPEG", ".jpg"},
        {"png", ".png"},   {"gif", ".gif"}, {"tif", ".tif"}, {"tiff", ".tif"}};
    for (const auto& [name, extension] : formats) {
        SCOPED_TRACE(name ? name : "no -f");
        const TCliCommand c = name ? Parse({"-f", name, "/p/x.png"}) : Parse({"/p/x.png"});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(PlainOutputPath("/p/x.png", c.Options), QStringLiteral("/p/x") + extension);
    }

    QTemporaryDir dir;
    const QString source = dir.filePath("quadrants.bmp");
    ASSERT_TRUE(QuadrantImage(8, 4).save(source));
    const QByteArray path = source.toUtf8();
    // The quadrant the red top-left one lands in: 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    const std::pair<const char*, int> turns[] = {
        {nullptr, 0}, {"0", 0}, {"90", 2}, {"180", 3}, {"270", 1}};
    for (const auto& [degrees, red] : turns) {
        SCOPED_TRACE(degrees ? degrees : "no -r");
        const TCliCommand c = degrees ? Parse({"-f", "png", "-r", degrees, path.constData()})
                                      : Parse({"-f", "png", path.constData()});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        const TConvertOutcome outcome = ConvertOneImage(source, c.Options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        const QImage out = ReadImage(outcome.OutputPath);
        EXPECT_EQ(out.size(), red == 1 || red == 2 ? QSize(4, 8) : QSize(8, 4));
        EXPECT_EQ(QuadrantCentre(out, red), QColor(Qt::red));
    }
}

TEST(CliArguments, FitOutputFolderAndDeletion) {
    const TCliCommand c =
        Parse({"--fit", "800x600", "-o", "/tmp/out", "--delete-originals", "--", "-odd.png"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
    EXPECT_TRUE(c.Options.Resize);
    EXPECT_EQ(c.Options.XText, "800");
    EXPECT_EQ(c.Options.YText, "600");
    EXPECT_TRUE(c.Options.SaveToDir);
    EXPECT_EQ(c.Options.OutputDir, "/tmp/out/");
    EXPECT_TRUE(c.Options.DeleteOriginals);
    EXPECT_EQ(c.Files, QStringList{"-odd.png"});

    const TCliCommand d = Parse({"--fit=1X30000", "-o", "out/", "x"});
    ASSERT_EQ(d.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(d.Options.XText, "1");
    EXPECT_EQ(d.Options.YText, "30000");
    EXPECT_EQ(d.Options.OutputDir, "out/");
}

TEST(CliArguments, HelpWinsOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_EQ(Parse({"-f", "png", "a", "--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_TRUE(CliUsage().contains("--delete-originals"));
}

TEST(CliArguments, UsageErrorsNameTheProblem) {
    struct Case {
        std::vector<const char*> Args;
        const char* Mentions;
    };
    const Case cases[] = {
        {{}, "no input files"},
        {{"-f", "png"}, "no input files"},
        {{"-f", "heic", "a"}, "heic"},
        {{"-f"}, "-f"},
        {{"-r", "45", "a"}, "45"},
        {{"-r", "-90", "a"}, "-90"},
        {{"--fit", "0x600", "a"}, "0x600"},
        {{"--fit", "800x30001", "a"}, "800x30001"},
        {{"--fit", "800", "a"}, "800"},
        {{"--fit", "x600", "a"}, "x600"},
        {{"--fit", "+8x6", "a"}, "+8x6"},
        {{"--fit", "8x6x2", "a"}, "8x6x2"},
        {{"-o", "", "a"}, "-o"},
        {{"--spin", "90", "a"}, "--spin"},
        {{"-x", "a"}, "-x"},
        {{"-q", "0", "a"}, "0"},
        {{"--quality=101", "a"}, "101"},
        {{"-q", "high", "a"}, "high"},
        {{"--jobs", "0", "a"}, "0"},
        {{"--jobs", "257", "a"}, "257"},
        {{"--max-pixels", "0", "a"}, "0"},
        {{"--max-pixels", "268435457", "a"}, "268435457"},
        {{"--max-pixels", "1e6", "a"}, "1e6"},
        {{"--report", "xml", "a"}, "xml"},
        {{"--files-from", ""}, "--files-from"},
        {{"-0", "a"}, "-0"},
        {{"--keep-structure", "a"}, "-o"},
        {{"--skip-existing", "--overwrite", "a"}, "--overwrite"},
        {{"--delete-originals=yes", "a"}, "--delete-originals"},
        {{"-R"}, "no input files"},
    };
    for (const Case& c : cases) {
        const QStringList args = Args(c.Args);
        SCOPED_TRACE(args.join(' ').toStdString());
        const TCliCommand parsed = ParseCliArguments(args);
        ASSERT_EQ(parsed.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(parsed.Error.contains(QString::fromUtf8(c.Mentions)))
            << parsed.Error.toStdString();
        EXPECT_FALSE(parsed.Error.contains(u'\n'));
    }
}

// Each long form sets what its short form sets, and the new switches land in the command.
TEST(CliArguments, LongFormsAndTheOptionsOfTheRun) {
    const TCliCommand shortForms =
        Parse({"-f", "png", "-r", "270", "-o", "out", "-q", "40", "-R", "x"});
    const TCliCommand longForms = Parse({"--format=png", "--rotate", "270", "--output-dir", "out",
                                         "--quality=40", "--recursive", "x"});
    for (const TCliCommand* c : {&shortForms, &longForms}) {
        ASSERT_EQ(c->Kind, TCliCommand::TKind::Convert) << c->Error.toStdString();
        EXPECT_EQ(c->Options.FormatIndex, 2);
        EXPECT_EQ(c->Options.RotationIndex, 3);
        EXPECT_EQ(c->Options.OutputDir, "out/");
        EXPECT_EQ(c->Options.Quality, 40);
        EXPECT_TRUE(c->Recursive);
        EXPECT_EQ(c->Files, QStringList{"x"});
    }
    // Compacted short options, as QCommandLineParser reads them.
    EXPECT_EQ(Parse({"-Rfjpg", "-q90", "x"}).Options.Quality, 90);

    const TCliCommand defaults = Parse({"x"});
    EXPECT_EQ(defaults.Options.Quality, 75);
    EXPECT_FALSE(defaults.Options.StripMetadata);
    EXPECT_FALSE(defaults.SkipExisting || defaults.JsonReport || defaults.Recursive ||
                 defaults.KeepStructure || defaults.NullSeparated);
    EXPECT_EQ(defaults.Jobs, 0);
    EXPECT_EQ(defaults.MaxPixels, 0);
    EXPECT_EQ(Parse({"--max-pixels", "268435456", "x"}).MaxPixels, 268435456);
    EXPECT_EQ(Parse({"--max-pixels=1", "x"}).MaxPixels, 1);
    EXPECT_TRUE(defaults.FilesFrom.isEmpty());

    const TCliCommand run =
        Parse({"--files-from", "-", "-0", "-o", "o", "--keep-structure", "--skip-existing",
               "--report", "json", "--jobs", "3", "--strip-metadata"});
    ASSERT_EQ(run.Kind, TCliCommand::TKind::Convert) << run.Error.toStdString();
    EXPECT_EQ(run.FilesFrom, "-");
    EXPECT_TRUE(run.Files.isEmpty()); // the list may bring every name
    EXPECT_TRUE(run.NullSeparated && run.KeepStructure && run.SkipExisting && run.JsonReport);
    EXPECT_TRUE(run.Options.StripMetadata);
    EXPECT_EQ(run.Jobs, 3);
    EXPECT_EQ(Parse({"--overwrite", "--report=text", "x"}).Kind, TCliCommand::TKind::Convert);

    // "-" and names after "--" are files, wherever they stand.
    EXPECT_EQ(Parse({"-", "a", "--", "-q", "--help"}).Files,
              (QStringList{"-", "a", "-q", "--help"}));
}

TEST(CliArguments, WebpOnlyWhenTheEngineWritesIt) {
    const TCliCommand c = Parse({"-f", "webp", "x.png"});
    if (FormatRow(5)) {
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(c.Options.FormatIndex, 5);
        EXPECT_TRUE(CliUsage().contains("webp"));
    } else {
        ASSERT_EQ(c.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(c.Error.contains("webp"));
        EXPECT_FALSE(c.Error.contains("or webp"));
    }
}

TEST(CliArguments, VersionAndHelpNameEveryOption) {
    EXPECT_EQ(Parse({"--version"}).Kind, TCliCommand::TKind::Version);
    EXPECT_TRUE(CliVersion().startsWith("quarvel-cli 0."));
    const QString help = CliUsage();
    for (const char* option : {"--format",
                               "--rotate",
                               "--fit",
                               "--quality",
                               "--strip-metadata",
                               "--output-dir",
                               "--keep-structure",
                               "--overwrite",
                               "--skip-existing",
                               "--delete-originals",
                               "--files-from",
                               "--null",
                               "--recursive",
                               "--report",
                               "--jobs",
                               "--max-pixels",
                               "--help",
                               "--version",
                               "--avif-quality",
                               "--avif-speed",
                               "--jxl-distance",
                               "--jxl-effort",
                               "--jxl-lossless",
                               "--no-jxl-lossless-jpeg",
                               "--max-bytes",
                               "--keep-smaller-original"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    for (const QString& line : help.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

// The options of AVIF and JPEG XL, the size target and the smaller original.
TEST(CliArguments, AvifJxlAndSizeTargetOptions) {
    const TCliCommand defaults = Parse({"-f", "jxl", "x"});
    ASSERT_EQ(defaults.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(defaults.Options.FormatIndex, 7);
    EXPECT_TRUE(defaults.Options.Encoder.JxlLosslessJpeg);
    EXPECT_FALSE(defaults.Options.Encoder.JxlLossless);
    EXPECT_EQ(defaults.Options.MaxBytes, 0);
    EXPECT_FALSE(defaults.Options.KeepSmallerOriginal);

    const TCliCommand set =
        Parse({"-f", "avif", "--avif-quality", "0", "--avif-speed=10", "--jxl-distance", "0.7",
               "--jxl-effort", "9", "--jxl-lossless", "--no-jxl-lossless-jpeg", "--max-bytes",
               "200K", "--keep-smaller-original", "x"});
    ASSERT_EQ(set.Kind, TCliCommand::TKind::Convert) << set.Error.toStdString();
    const TConvertOptions& o = set.Options;
    EXPECT_EQ(o.FormatIndex, 6);
    EXPECT_EQ(o.Encoder.AvifQuality, 0);
    EXPECT_EQ(o.Encoder.AvifSpeed, 10);
    EXPECT_FLOAT_EQ(o.Encoder.JxlDistance, 0.7F);
    EXPECT_EQ(o.Encoder.JxlEffort, 9);
    EXPECT_TRUE(o.Encoder.JxlLossless);
    EXPECT_FALSE(o.Encoder.JxlLosslessJpeg);
    EXPECT_EQ(o.MaxBytes, 200 * 1024);
    EXPECT_TRUE(o.KeepSmallerOriginal);
    EXPECT_TRUE(Parse({"--jxl-lossless-jpeg", "-f", "jxl", "x"}).Options.Encoder.JxlLosslessJpeg);

    struct TBad {
        std::vector<const char*> Args;
        const char* Mentions;
    };
    const TBad bad[] = {
        {{"--avif-quality", "101", "x"}, "101"},
        {{"--avif-speed", "-1", "x"}, "-1"},
        {{"--jxl-effort", "0", "x"}, "jxl-effort"},
        {{"--jxl-distance", "0.05", "x"}, "0.05"},
        {{"--jxl-distance", "1e1", "x"}, "1e1"},
        {{"--jxl-distance", "far", "x"}, "far"},
        {{"--jxl-lossless-jpeg", "--no-jxl-lossless-jpeg", "x"}, "exclude"},
        {{"-f", "jpg", "--max-bytes", "0", "x"}, "max-bytes '0'"},
        {{"-f", "jpg", "--max-bytes", "12KB", "x"}, "12KB"},
        // A size target needs a format whose size a quality governs.
        {{"-f", "png", "--max-bytes", "200K", "x"}, "not to png"},
        {{"--max-bytes", "200K", "x"}, "not to bmp"},
        {{"-f", "gif", "--max-bytes", "1M", "x"}, "jpg, webp, avif and jxl"},
        {{"-f", "tif", "--max-bytes", "1M", "x"}, "not to tif"},
    };
    for (const TBad& c : bad) {
        const QStringList args = Args(c.Args);
        SCOPED_TRACE(args.join(' ').toStdString());
        const TCliCommand parsed = ParseCliArguments(args);
        ASSERT_EQ(parsed.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(parsed.Error.contains(QString::fromUtf8(c.Mentions)))
            << parsed.Error.toStdString();
    }
    for (const char* format : {"jpg", "webp", "avif", "jxl"})
        EXPECT_EQ(Parse({"-f", format, "--max-bytes", "50000", "x"}).Options.MaxBytes, 50000)
            << format;
}

TEST(CliArguments, ByteCounts) {
    const struct {
        const char* Text;
        std::int64_t Bytes;
    } cases[] = {
        {"1", 1},
        {"50000", 50000},
        {"200K", 204800},
        {"200k", 204800},
        {"1.5M", 1572864},
        {"2m", 2097152},
        {"0.5K", 512},
        {"0", -1},
        {"", -1},
        {"K", -1},
        {"1.5", -1},
        {"-5", -1},
        {"5G", -1},
        {"1..5M", -1},
        {".5M", -1},
        {"2199023255553", -1},
        {"1099511627776", 1099511627776},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseByteCount(QString::fromLatin1(c.Text)), c.Bytes) << c.Text;
}
