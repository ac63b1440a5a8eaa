// The command line of quarvel-cli.
#include "CliArguments.h"
#include "CliAvifOptions.h"
#include "TestPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decodes the literals as UTF-8 into the QStringList that ParseCliArguments takes. The program
// name is not among them: a list of two names has to come back as exactly two files.
QStringList Args(const std::vector<const char*>& args) {
    QStringList list;
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return list;
}

// The pointers need to stay valid only during this call, because Args copies the text into
// QStrings before the parser sees it. Tests that must also print the command line call Args and
// ParseCliArguments themselves, so that they keep the list.
TCliCommand Parse(const std::vector<const char*>& args) {
    return ParseCliArguments(Args(args));
}

} // namespace

// Two bare names must parse to a conversion that keeps their order, and everything that would
// resize, redirect or delete has to be asked for.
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
    // A null name means the switch is left out altogether, which differs from passing an empty
    // value. JPEG in capitals shows that case does not count, and jpeg and tiff must end in the
    // short extensions .jpg and .tif.
    const std::pair<const char*, const char*> formats[] = {
        {nullptr, ".bmp"}, {"bmp", ".bmp"}, {"jpg", ".jpg"}, {"JPEG", ".jpg"},
        {"png", ".png"},   {"gif", ".gif"}, {"tif", ".tif"}, {"tiff", ".tif"}};
    for (const auto& [name, extension] : formats) {
        SCOPED_TRACE(name ? name : "no -f");
        // The null row has to be sorted out here, since a null pointer in the list would still
        // count as an argument.
        const TCliCommand c = name ? Parse({"-f", name, "/p/x.png"}) : Parse({"/p/x.png"});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(PlainOutputPath("/p/x.png", c.Options), QStringLiteral("/p/x") + extension);
    }

    QTemporaryDir dir;
    // The sides differ, 8 by 4, so that a quarter turn shows in the size of the output as well as
    // in its colours.
    const QString source = dir.filePath("quadrants.bmp");
    ASSERT_TRUE(QuadrantImage(8, 4).save(source));
    // Holds the encoded path in a named object because constData() points into it, and the loop
    // below uses that pointer in each round.
    const QByteArray path = source.toUtf8();
    // The quadrant the red top-left one lands in: 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    const std::pair<const char*, int> turns[] = {
        {nullptr, 0}, {"0", 0}, {"90", 2}, {"180", 3}, {"270", 1}};
    // Follow the red quadrant counter-clockwise from the top left: 90 degrees takes it to the
    // bottom left (2), 180 to the opposite corner (3) and 270 to the top right (1).
    for (const auto& [degrees, red] : turns) {
        SCOPED_TRACE(degrees ? degrees : "no -r");
        const TCliCommand c = degrees ? Parse({"-f", "png", "-r", degrees, path.constData()})
                                      : Parse({"-f", "png", path.constData()});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        // Runs the real conversion instead of looking at a rotation index, so a parser and a
        // converter that disagree about what an index means fail here.
        const TConvertOutcome outcome = ConvertOneImage(source, c.Options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        // Reads the path the conversion reports. All five rounds start from the same source and
        // ask for a png, so the test does not work out the name itself.
        const QImage out = ReadImage(outcome.OutputPath);
        // Only the quarter turns swap the sides. They are the rows that put red in quadrant 1 or
        // 2, so the red position also tells which size to expect.
        EXPECT_EQ(out.size(), red == 1 || red == 2 ? QSize(4, 8) : QSize(8, 4));
        // The colour can be compared exactly because PNG is lossless; a JPEG output would need a
        // tolerance.
        EXPECT_EQ(QuadrantCentre(out, red), QColor(Qt::red));
    }
}

TEST(CliArguments, FitOutputFolderAndDeletion) {
    // The -- ends the options, so -odd.png is taken as a file and not as a bundle of short
    // switches.
    const TCliCommand c =
        Parse({"--fit", "800x600", "-o", "/tmp/out", "--delete-originals", "--", "-odd.png"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
    EXPECT_TRUE(c.Options.Resize);
    // The two sides stay text: the parser splits 800x600 at the x and hands over "800" and "600",
    // with no converted numbers in these fields.
    EXPECT_EQ(c.Options.XText, "800");
    EXPECT_EQ(c.Options.YText, "600");
    EXPECT_TRUE(c.Options.SaveToDir);
    // The folder gains a closing slash when it has none. The second command below passes out/ and
    // must not get a second one.
    EXPECT_EQ(c.Options.OutputDir, "/tmp/out/");
    EXPECT_TRUE(c.Options.DeleteOriginals);
    EXPECT_EQ(c.Files, QStringList{"-odd.png"});

    // Takes both ends of the accepted range, 1 and 30000, together with a capital X as separator
    // and the value joined on by an equals sign.
    const TCliCommand d = Parse({"--fit=1X30000", "-o", "out/", "x"});
    ASSERT_EQ(d.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(d.Options.XText, "1");
    EXPECT_EQ(d.Options.YText, "30000");
    EXPECT_EQ(d.Options.OutputDir, "out/");
}

// A lone --help has no input files, which would otherwise be a usage error, so help has to be
// decided before that check. It also wins when it comes last in a command that could run.
TEST(CliArguments, HelpWinsOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_EQ(Parse({"-f", "png", "a", "--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_TRUE(CliUsage().contains("--delete-originals"));
}

TEST(CliArguments, UsageErrorsNameTheProblem) {
    // The member Args shares its name with the helper function, but only inside the struct, so
    // Args(c.Args) in the loop still calls the helper.
    struct Case {
        std::vector<const char*> Args;
        // Text the error has to contain: usually the refused value or the option at fault, so that
        // a refusal for another reason is likely to show.
        const char* Mentions;
    };
    // Many rows sit one step outside a limit: sides 0 and 30001, quality 0 and 101, jobs 0 and
    // 257, pixels 0 and 268435457. Others need a partner: -0 and --keep-structure are refused
    // here, yet parse in the next test beside --files-from and -o. In the -90 row the dash must
    // not turn the value into an option of its own, since the error has to quote it.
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
        // Puts the whole command line into any failure message, as the rows have no names.
        SCOPED_TRACE(args.join(' ').toStdString());
        const TCliCommand parsed = ParseCliArguments(args);
        // An ASSERT leaves the test at once, so a row of the wrong kind also keeps the rows after
        // it from running. The EXPECT checks below let the loop go on.
        ASSERT_EQ(parsed.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(parsed.Error.contains(QString::fromUtf8(c.Mentions)))
            << parsed.Error.toStdString();
        // The message must fit on a single line.
        EXPECT_FALSE(parsed.Error.contains(u'\n'));
    }
}

// Each long form sets what its short form sets, and the new switches land in the command.
TEST(CliArguments, LongFormsAndTheOptionsOfTheRun) {
    // Each value differs from its default, for example quality 40 against 75, so an option that is
    // parsed but dropped cannot pass unnoticed.
    const TCliCommand shortForms =
        Parse({"-f", "png", "-r", "270", "-o", "out", "-q", "40", "-R", "x"});
    const TCliCommand longForms = Parse({"--format=png", "--rotate", "270", "--output-dir", "out",
                                         "--quality=40", "--recursive", "x"});
    // Goes over pointers because a braced list of the commands themselves would copy them.
    for (const TCliCommand* c : {&shortForms, &longForms}) {
        ASSERT_EQ(c->Kind, TCliCommand::TKind::Convert) << c->Error.toStdString();
        // The indexes are positions in the option tables: png must give 2 and 270 degrees must
        // give 3. Reordering either table breaks these lines.
        EXPECT_EQ(c->Options.FormatIndex, 2);
        EXPECT_EQ(c->Options.RotationIndex, 3);
        EXPECT_EQ(c->Options.OutputDir, "out/");
        // One -q fills both the JPEG and the WebP quality; there is no separate field for the
        // general value.
        EXPECT_EQ(c->Options.Encoder.JpegQuality, 40);
        EXPECT_EQ(c->Options.Encoder.WebpQuality, 40);
        EXPECT_TRUE(c->Recursive);
        EXPECT_EQ(c->Files, QStringList{"x"});
    }
    // Compacted short options, as QCommandLineParser reads them.
    EXPECT_EQ(Parse({"-Rfjpg", "-q90", "x"}).Options.Encoder.JpegQuality, 90);

    // A command with nothing but a file name shows the value each option has when it is not given.
    const TCliCommand defaults = Parse({"x"});
    EXPECT_EQ(defaults.Options.Encoder.JpegQuality, 75);
    EXPECT_EQ(defaults.Options.Encoder.WebpQuality, 75);
    EXPECT_FALSE(defaults.Options.StripMetadata);
    EXPECT_FALSE(defaults.Options.RawPreview);
    EXPECT_TRUE(Parse({"--raw-preview", "x.nef"}).Options.RawPreview);
    EXPECT_FALSE(defaults.SkipExisting || defaults.JsonReport || defaults.Recursive ||
                 defaults.KeepStructure || defaults.NullSeparated);
    // Zero stands for "not given" in Jobs and MaxPixels. It cannot be confused with a typed value,
    // because --jobs 0 and --max-pixels 0 are usage errors.
    EXPECT_EQ(defaults.Jobs, 0);
    EXPECT_EQ(defaults.MaxPixels, 0);
    // 268435456 is 16384 x 16384 and the largest count accepted; one more is refused in the test
    // above.
    EXPECT_EQ(Parse({"--max-pixels", "268435456", "x"}).MaxPixels, 268435456);
    EXPECT_EQ(Parse({"--max-pixels=1", "x"}).MaxPixels, 1);
    EXPECT_TRUE(defaults.FilesFrom.isEmpty());

    // No file is named here. That is a usage error elsewhere, but --files-from lifts the demand,
    // because the names come from the list.
    const TCliCommand run =
        Parse({"--files-from", "-", "-0", "-o", "o", "--keep-structure", "--skip-existing",
               "--report", "json", "--jobs", "3", "--strip-metadata"});
    ASSERT_EQ(run.Kind, TCliCommand::TKind::Convert) << run.Error.toStdString();
    // The dash is passed on as written; parsing does not read the list.
    EXPECT_EQ(run.FilesFrom, "-");
    EXPECT_TRUE(run.Files.isEmpty()); // the list may bring every name
    EXPECT_TRUE(run.NullSeparated && run.KeepStructure && run.SkipExisting && run.JsonReport);
    EXPECT_TRUE(run.Options.StripMetadata);
    EXPECT_EQ(run.Jobs, 3);
    // The opposite choices, --overwrite and a text report, are accepted when spelled out, though
    // --overwrite may not stand beside --skip-existing.
    EXPECT_EQ(Parse({"--overwrite", "--report=text", "x"}).Kind, TCliCommand::TKind::Convert);

    // "-" and names after "--" are files, wherever they stand.
    EXPECT_EQ(Parse({"-", "a", "--", "-q", "--help"}).Files,
              (QStringList{"-", "a", "-q", "--help"}));
}

// Whether webp can be written depends on the engine, so the test asks FormatRow(5) and then checks
// the matching half: accepted and listed in the help, or refused.
TEST(CliArguments, WebpOnlyWhenTheEngineWritesIt) {
    const TCliCommand c = Parse({"-f", "webp", "x.png"});
    if (FormatRow(5)) {
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(c.Options.FormatIndex, 5);
        EXPECT_TRUE(CliUsage().contains("webp"));
    } else {
        ASSERT_EQ(c.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(c.Error.contains("webp"));
        // The error names webp as the refused value, so a plain search for the word proves nothing
        // about the list of choices. This looks for webp offered as its last entry.
        EXPECT_FALSE(c.Error.contains("or webp"));
    }
}

TEST(CliArguments, VersionAndHelpNameEveryOption) {
    EXPECT_EQ(Parse({"--version"}).Kind, TCliCommand::TKind::Version);
    // Only the start of the version is fixed, so later numbers may change freely as long as the
    // major number stays 0.
    EXPECT_TRUE(CliVersion().startsWith("quarvel-cli 0."));
    // An option added to the parser needs its name added to this list too, or its absence from the
    // help goes unnoticed.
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
                               "--raw-preview",
                               "--avif-quality",
                               "--avif-speed",
                               "--jxl-distance",
                               "--jxl-effort",
                               "--jxl-lossless",
                               "--no-jxl-lossless-jpeg",
                               "--max-bytes",
                               "--keep-smaller-original"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    // Holds the usage text to 80 characters a line. A closing newline leaves an empty last piece,
    // which passes.
    for (const QString& line : help.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

// The resize options land in the conversion's options; --fit stays the Classic fit it always was.
TEST(CliArguments, ResizeOptions) {
    const TCliCommand plain = Parse({"--fit", "800x600", "a.png"});
    ASSERT_EQ(plain.Kind, TCliCommand::TKind::Convert);
    EXPECT_TRUE(plain.Options.Resize);
    EXPECT_EQ(plain.Options.ResizeSpec.Mode, TResizeMode::Classic);
    EXPECT_FALSE(UsesResizeModes(plain.Options)); // the window's own fit, byte for byte

    // Sets every resize switch at once. The value reads as mode, size and anchor parted by colons,
    // with ne meaning NorthEast, and the filter name may be written with a capital.
    const TCliCommand c = Parse({"--resize", "fill:640x480:ne", "--no-enlarge", "--filter",
                                 "Nearest", "--sharpen", "--linear-light", "a.png"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert) << c.Error.toStdString();
    EXPECT_TRUE(c.Options.Resize);
    EXPECT_EQ(c.Options.ResizeSpec.Mode, TResizeMode::Fill);
    // Fill puts its sides into ResizeSpec as numbers, whereas Classic leaves them in XText and
    // YText.
    EXPECT_EQ(c.Options.ResizeSpec.Width, 640);
    EXPECT_EQ(c.Options.ResizeSpec.Height, 480);
    EXPECT_EQ(c.Options.ResizeSpec.Anchor, TAnchor::NorthEast);
    EXPECT_TRUE(c.Options.ResizeSpec.NoEnlarge);
    EXPECT_EQ(c.Options.Filter, TResizeFilter::Nearest);
    EXPECT_TRUE(c.Options.Sharpen);
    EXPECT_TRUE(c.Options.LinearLight);

    // Classic through --resize reads its numbers from the texts, as --fit does.
    const TCliCommand classic = Parse({"--resize", "classic:800x600", "a.png"});
    EXPECT_EQ(classic.Options.XText, QStringLiteral("800"));
    EXPECT_EQ(classic.Options.YText, QStringLiteral("600"));
    EXPECT_FALSE(UsesResizeModes(classic.Options));
    // --no-enlarge and --filter apply to --fit too.
    const TCliCommand fitNoEnlarge = Parse({"--fit", "800x600", "--no-enlarge", "a.png"});
    EXPECT_TRUE(fitNoEnlarge.Options.ResizeSpec.NoEnlarge);
    // Adding --no-enlarge is enough to make UsesResizeModes true for a --fit command, although the
    // same fit without it gives false.
    EXPECT_TRUE(UsesResizeModes(fitNoEnlarge.Options));
    for (const char* option :
         {"--resize", "--no-enlarge", "--filter", "--sharpen", "--linear-light"})
        EXPECT_TRUE(CliUsage().contains(QString::fromLatin1(option))) << option;
}

TEST(CliArguments, BadResizeValuesAreUsageErrors) {
    // The expected texts are phrases, so the kind of complaint is checked too: long:0 is a number
    // out of range, while long:-5 does not count as a whole number at all. Sides run from 1 to
    // 30000 and percentages from 1 to 1000. The last row joins two options that are each valid
    // alone.
    const struct {
        std::vector<const char*> Args;
        const char* Says;
    } cases[] = {
        {{"--resize", "long:0", "a.png"}, "from 1 to 30000"},
        {{"--resize", "long:-5", "a.png"}, "'-5' is not a whole number"},
        {{"--resize", "width:30001", "a.png"}, "from 1 to 30000"},
        {{"--resize", "classic:0x0", "a.png"}, "from 1 to 30000"},
        {{"--resize", "classic:30001x1", "a.png"}, "from 1 to 30000"},
        {{"--resize", "percent:1001", "a.png"}, "from 1 to 1000"},
        {{"--resize", "fit:800", "a.png"}, "WIDTHxHEIGHT"},
        {{"--resize", "zoom:2", "a.png"}, "does not start with a mode"},
        {{"--resize", "fill:8x6:up", "a.png"}, "'up' is not an anchor"},
        {{"--resize", "pad:8x6:#12", "a.png"}, "'#12' is not a colour"},
        {{"--filter", "cubic", "a.png"}, "filter 'cubic'"},
        {{"--resize", "long:100", "--fit", "8x6", "a.png"}, "exclude each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        const TCliCommand command = Parse(c.Args);
        // An EXPECT here lets the remaining rows run even when one command is wrongly accepted.
        EXPECT_EQ(command.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(command.Error.contains(QString::fromLatin1(c.Says)))
            << command.Error.toStdString();
    }
}
// Each format's option lands in its setting; the specific quality wins over -q wherever it
// stands, and -q alone sets both.
TEST(CliArguments, EncoderOptionsReachTheSettings) {
    struct Case {
        std::vector<const char*> Args;
        TEncoderSettings Want;
        // Stands apart from Want because the parser stores it in the conversion options and not in
        // the encoder settings.
        bool KeepDates = false;
    };
    // Starts from default settings and applies one change, so a row names only the fields that
    // should differ. The others are then expected at their defaults, which catches an option that
    // writes to the wrong field.
    auto with = [](auto change) {
        TEncoderSettings s;
        change(s);
        return s;
    };
    // An empty Want means the command must leave the defaults as they are; the rows for 4:2:0 and
    // lzw thereby pin those two as defaults. Colours are ARGB words: #f00 doubles each digit to
    // FF0000 and gets the opaque alpha FF, giving 0xFFFF0000.
    const Case cases[] = {
        {{"x"}, {}},
        {{"-q", "30", "x"}, with([](TEncoderSettings& s) { s.JpegQuality = s.WebpQuality = 30; })},
        {{"-q", "30", "--jpeg-quality", "90", "x"}, with([](TEncoderSettings& s) {
             s.JpegQuality = 90;
             s.WebpQuality = 30;
         })},
        {{"--jpeg-quality=90", "x", "-q30"}, with([](TEncoderSettings& s) {
             // Here -q comes last and still must not replace the 90, so the general value cannot
             // simply be applied in the order of the arguments.
             s.JpegQuality = 90;
             s.WebpQuality = 30;
         })},
        {{"--webp-quality", "5", "-q", "60", "x"}, with([](TEncoderSettings& s) {
             s.JpegQuality = 60;
             s.WebpQuality = 5;
         })},
        {{"--subsampling", "444", "--progressive", "x"}, with([](TEncoderSettings& s) {
             s.JpegSubsampling = TChromaSubsampling::S444;
             s.JpegProgressive = true;
         })},
        {{"--subsampling=4:2:0", "x"}, {}},
        {{"--png-level", "0", "x"}, with([](TEncoderSettings& s) { s.PngLevel = 0; })},
        {{"--png-level=12", "x"}, with([](TEncoderSettings& s) { s.PngLevel = 12; })},
        {{"--tiff-compression", "deflate", "x"},
         with([](TEncoderSettings& s) { s.TiffCompression = TTiffCompression::Deflate; })},
        {{"--tiff-compression=NONE", "x"},
         with([](TEncoderSettings& s) { s.TiffCompression = TTiffCompression::None; })},
        {{"--tiff-compression", "lzw", "x"}, {}},
        {{"--webp-lossless", "--no-dither", "x"}, with([](TEncoderSettings& s) {
             s.WebpLossless = true;
             s.GifDither = false;
         })},
        {{"--background", "#f00", "x"},
         with([](TEncoderSettings& s) { s.Background = 0xFFFF0000u; })},
        {{"--background=Navy", "x"}, with([](TEncoderSettings& s) { s.Background = 0xFF000080u; })},
        // A background is opaque whatever alpha is written.
        {{"--background", "#00336699", "x"},
         with([](TEncoderSettings& s) { s.Background = 0xFF336699u; })},
        {{"--keep-dates", "x"}, {}, true},
    };
    for (const Case& c : cases) {
        const QStringList args = Args(c.Args);
        SCOPED_TRACE(args.join(' ').toStdString());
        const TCliCommand parsed = ParseCliArguments(args);
        ASSERT_EQ(parsed.Kind, TCliCommand::TKind::Convert) << parsed.Error.toStdString();
        // The fields are compared one by one, so a setting added to TEncoderSettings is checked
        // here only once it has its own line and the rows to go with it.
        const TEncoderSettings& got = parsed.Options.Encoder;
        EXPECT_EQ(got.JpegQuality, c.Want.JpegQuality);
        EXPECT_EQ(got.JpegSubsampling, c.Want.JpegSubsampling);
        EXPECT_EQ(got.JpegProgressive, c.Want.JpegProgressive);
        EXPECT_EQ(got.PngLevel, c.Want.PngLevel);
        EXPECT_EQ(got.TiffCompression, c.Want.TiffCompression);
        EXPECT_EQ(got.WebpQuality, c.Want.WebpQuality);
        EXPECT_EQ(got.WebpLossless, c.Want.WebpLossless);
        EXPECT_EQ(got.GifDither, c.Want.GifDither);
        EXPECT_EQ(got.Background, c.Want.Background);
        EXPECT_EQ(parsed.Options.KeepDates, c.KeepDates);
    }
}

TEST(CliArguments, BadEncoderValuesAreUsageErrors) {
    struct Case {
        std::vector<const char*> Args;
        const char* Mentions;
    };
    // The limits match the accepted rows above: PNG levels 0 and 12 pass, -1 and 13 do not. A
    // switch that takes no value refuses one given with an equals sign, and an option left without
    // its value is an error of its own.
    const Case cases[] = {
        {{"--jpeg-quality", "0", "a"}, "jpeg-quality '0'"},
        {{"--jpeg-quality", "101", "a"}, "101"},
        {{"--jpeg-quality", "9x", "a"}, "9x"},
        {{"--webp-quality", "-5", "a"}, "-5"},
        {{"--webp-quality", "", "a"}, "webp-quality"},
        {{"--png-level", "13", "a"}, "png-level '13'"},
        {{"--png-level", "-1", "a"}, "-1"},
        {{"--subsampling", "422", "a"}, "422"},
        {{"--tiff-compression", "jpeg", "a"}, "jpeg"},
        {{"--background", "#12345", "a"}, "#12345"},
        {{"--background", "no-such-colour", "a"}, "no-such-colour"},
        {{"--background", "", "a"}, "background"},
        {{"--progressive=yes", "a"}, "--progressive"},
        {{"--keep-dates=1", "a"}, "--keep-dates"},
        {{"--png-level"}, "--png-level"},
        // A good specific quality does not excuse a bad -q.
        {{"-q", "0", "--jpeg-quality", "50", "a"}, "quality '0'"},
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
    // Checks that the help lists the encoder options, which the longer list in
    // VersionAndHelpNameEveryOption does not hold.
    const QString help = CliUsage();
    for (const char* option :
         {"--jpeg-quality", "--subsampling", "--progressive", "--png-level", "--tiff-compression",
          "--webp-quality", "--webp-lossless", "--no-dither", "--background", "--keep-dates"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
}

// The options of AVIF and JPEG XL, the size target and the smaller original.
TEST(CliArguments, AvifJxlAndSizeTargetOptions) {
    const TCliCommand defaults = Parse({"-f", "jxl", "x"});
    ASSERT_EQ(defaults.Kind, TCliCommand::TKind::Convert);
    // The format indexes continue after webp at 5: avif is 6 and jxl is 7.
    EXPECT_EQ(defaults.Options.FormatIndex, 7);
    EXPECT_TRUE(defaults.Options.Encoder.JxlLosslessJpeg);
    EXPECT_FALSE(defaults.Options.Encoder.JxlLossless);
    // Zero means no size target. As with the job count, a typed 0 is refused, so the two cannot be
    // mixed up.
    EXPECT_EQ(defaults.Options.MaxBytes, 0);
    EXPECT_FALSE(defaults.Options.KeepSmallerOriginal);

    const TCliCommand set =
        Parse({"-f", "avif", "--avif-quality", "0", "--avif-speed=10", "--jxl-distance", "0.7",
               "--jxl-effort", "9", "--jxl-lossless", "--no-jxl-lossless-jpeg", "--max-bytes",
               "200K", "--keep-smaller-original", "x"});
    ASSERT_EQ(set.Kind, TCliCommand::TKind::Convert) << set.Error.toStdString();
    const TConvertOptions& o = set.Options;
    EXPECT_EQ(o.FormatIndex, 6);
    // Zero is a valid AVIF quality, unlike the JPEG quality, which starts at 1.
    EXPECT_EQ(o.Encoder.AvifQuality, 0);
    EXPECT_EQ(o.Encoder.AvifSpeed, 10);
    // 0.7 has no exact binary form, so the comparison allows for the last bits of a float.
    EXPECT_FLOAT_EQ(o.Encoder.JxlDistance, 0.7F);
    EXPECT_EQ(o.Encoder.JxlEffort, 9);
    EXPECT_TRUE(o.Encoder.JxlLossless);
    // --jxl-lossless and the lossless JPEG switch are separate settings: this command turns one on
    // and the other off.
    EXPECT_FALSE(o.Encoder.JxlLosslessJpeg);
    // K counts 1024 bytes, so 200K is 204800.
    EXPECT_EQ(o.MaxBytes, 200 * 1024);
    EXPECT_TRUE(o.KeepSmallerOriginal);
    EXPECT_TRUE(Parse({"--jxl-lossless-jpeg", "-f", "jxl", "x"}).Options.Encoder.JxlLosslessJpeg);

    struct TBad {
        std::vector<const char*> Args;
        const char* Mentions;
    };
    // The distance must be a plain decimal: 1e1 is refused for its notation. The rows for the
    // counts 0 and 12KB name jpg, so that the error is about the count and not about the format.
    // Without -f the format is bmp, which is why that row must mention bmp.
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
    // The four formats that do take a size target, the same four the gif row expects the error to
    // list.
    for (const char* format : {"jpg", "webp", "avif", "jxl"})
        EXPECT_EQ(Parse({"-f", format, "--max-bytes", "50000", "x"}).Options.MaxBytes, 50000)
            << format;
}

TEST(CliArguments, ByteCounts) {
    // -1 marks text that is no valid count, zero included. A fraction needs a unit and a digit
    // before the point: 1.5M is 1.5 x 1048576 = 1572864, while 1.5 and .5M fail. K and M work in
    // either case and G is not known. 1099511627776, which is 2 to the 40th, still passes;
    // 2199023255553, one more than 2 to the 41st, does not.
    const struct {
        const char* Text;
        // Needs 64 bits, since the largest accepted row is far beyond a 32-bit integer.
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
