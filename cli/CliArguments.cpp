/*
 * Turns the arguments of quarvel-cli into one TCliCommand and builds its version and help texts.
 * QCommandLineParser splits the words; then a preset is read into the command, the given options
 * are laid over it, and rules that span several options are checked last. The first problem found
 * ends the work with a command that holds only the error. The resize, encoder, RAW, AVIF and
 * preset options come from their own headers: each group is added to the same parser and read at a
 * fixed point in the order. The help is written by hand, apart from the parser, so a new option
 * needs a row there too.
 */
#include "CliArguments.h"
#include "CliNumbers.h"
#include "CliRawOptions.h"

#include "CliAvifOptions.h"
#include "CliEncoderOptions.h"
#include "CliPresetOptions.h"
#include "CliResizeOptions.h"
#include "Limits.h"
#include "SizeTarget.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <vector>

namespace {

// Largest side --fit accepts. The error message takes it from here, but the help rows of --fit and
// --resize spell out 30000 and have to be changed along with it.
constexpr int MaxFitSide = 30000;
// Upper bound of --jobs; the error message names it, the help does not.
constexpr int MaxJobs = 256;

// Degrees counter-clockwise, as -r takes them, with the rotation index of the window's items.
struct TRotationName {
    // Compared as text, so only these exact spellings pass: "090" or "+90" is refused.
    const char* Degrees;
    int RotationIndex;
};
constexpr TRotationName RotationNames[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};

// Starts from a fresh command, so whatever was read before the problem is dropped and the caller
// finds only Kind and Error set. This is why the readers below may leave half-read values behind.
TCliCommand UsageError(const QString& message) {
    TCliCommand command;
    command.Kind = TCliCommand::TKind::UsageError;
    command.Error = message;
    return command;
}

// "bmp, jpg, png, gif, tif or webp": the first -f name of each output format, in table order.
QString FormatList() {
    QStringList names;
    // CliNames holds the names of a format separated by spaces; section 0 is the first of them.
    // The text serves both the help and the error for an unknown format, so a new table row shows
    // up in both.
    for (int i = 0; i < OutputFormatCount(); ++i)
        names << QString::fromLatin1(OutputFormat(i)->CliNames).section(u' ', 0, 0);
    // The last name is split off to stand after "or": bmp, jpg, png becomes "bmp, jpg or png". The
    // table must have at least one row.
    const QString tail = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + tail;
}

// Decimal digits only, from 1 to `high`, for numbers beyond an int.
bool ParseCount(const QString& text, std::int64_t high, std::int64_t& value) {
    // 18 digits stay below 10^18 and so within 64 bits, which means the conversion below cannot
    // overflow. The limit counts leading zeros as well.
    if (text.isEmpty() || text.size() > 18)
        return false;
    // toLongLong alone would also take a sign or surrounding spaces; this loop lets through
    // nothing but 0 to 9.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // Written even when the range test then fails, so value counts only after true. "0" consists
    // of digits but is refused by the lower bound.
    value = text.toLongLong();
    return value >= 1 && value <= high;
}

// The option as the user would write it: "-x" for one letter, else "--name".
QString Spelled(const QString& name) {
    // The parser reports unknown options without their dashes, so they are put back for the
    // message: "x" becomes "-x" and "foo" becomes "--foo".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

TCliCommand ParseCliArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    // Single letters can be joined: -R0 is -R and -0, and -q90 is -q with the value 90.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options are recognised after file names too, as in "a.jpg -q 90"; only "--" ends them.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // The descriptions are left empty because the help text is CliUsage's own. A third argument,
    // such as "FORMAT" below, is what makes an option take a value; those without one are
    // switches.
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    const QCommandLineOption format({"f", "format"}, {}, "FORMAT");
    const QCommandLineOption rotate({"r", "rotate"}, {}, "DEGREES");
    const QCommandLineOption fit(QStringLiteral("fit"), {}, "WxH");
    const QCommandLineOption outputDir({"o", "output-dir"}, {}, "DIR");
    const QCommandLineOption deleteOriginals(QStringLiteral("delete-originals"), {});
    const QCommandLineOption quality({"q", "quality"}, {}, "1..100");
    const QCommandLineOption filesFrom(QStringLiteral("files-from"), {}, "FILE");
    const QCommandLineOption null({"0", "null"}, {});
    const QCommandLineOption recursive({"R", "recursive"}, {});
    const QCommandLineOption keepStructure(QStringLiteral("keep-structure"), {});
    const QCommandLineOption skipExisting(QStringLiteral("skip-existing"), {});
    // Replacing is the default already, so this switch is only looked at to refuse it together
    // with --skip-existing.
    const QCommandLineOption overwrite(QStringLiteral("overwrite"), {});
    const QCommandLineOption report(QStringLiteral("report"), {}, "FORMAT");
    const QCommandLineOption jobs(QStringLiteral("jobs"), {}, "N");
    const QCommandLineOption stripMetadata(QStringLiteral("strip-metadata"), {});
    const QCommandLineOption maxPixels(QStringLiteral("max-pixels"), {}, "N");
    parser.addOptions({help, version, format, rotate, fit, outputDir, deleteOriginals, quality,
                       filesFrom, null, recursive, keepStructure, skipExisting, overwrite, report,
                       jobs, stripMetadata, maxPixels});
    parser.addOptions(CliResizeOptions());
    parser.addOptions(EncoderCliOptions());
    parser.addOptions(RawCliOptions());
    parser.addOptions(AvifCliOptions());
    parser.addOptions(CliPresetOptions());

    // QCommandLineParser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("quarvel-cli")} + arguments)) {
        // Unknown options are reported first, in our own words; the parser's text remains for
        // other errors, such as a missing value.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return UsageError(QStringLiteral("unknown option '%1'").arg(Spelled(unknown.first())));
        return UsageError(parser.errorText());
    }
    TCliCommand command;
    // Help comes before version, and both come before any value is checked, so "--help --fit bad"
    // still shows the help. An unknown option has already been refused above.
    if (parser.isSet(help)) {
        command.Kind = TCliCommand::TKind::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.Kind = TCliCommand::TKind::Version;
        return command;
    }
    // A preset first: every option given on the command line is read over it.
    if (const QString error = ReadCliPresetOptions(parser, command); !error.isEmpty())
        return UsageError(error);
    // Returns before the checks at the end, which would otherwise complain that there are no input
    // files.
    if (command.Kind == TCliCommand::TKind::ListPresets)
        return command;
    // A reference into the command, which by now holds the preset's values; an option that is not
    // given leaves its field as it is.
    TConvertOptions& options = command.Options;

    if (parser.isSet(format)) {
        const QString value = parser.value(format);
        const QString wanted = value.toLower();
        // The name is looked up in lower case, so "-f JPG" works, while the message repeats it as
        // typed. A name not in the table comes out as a negative index.
        const int index = OutputFormatIndex(OutputFormatByCliName(wanted));
        if (index < 0)
            return UsageError(QStringLiteral("unknown format '%1' (%2)").arg(value, FormatList()));
        options.FormatIndex = index;
    }
    if (parser.isSet(rotate)) {
        const QString value = parser.value(rotate);
        int index = -1;
        for (const TRotationName& r : RotationNames)
            if (value == QLatin1String(r.Degrees))
                index = r.RotationIndex;
        if (index < 0)
            return UsageError(
                QStringLiteral("rotation '%1' is not 0, 90, 180 or 270 degrees").arg(value));
        options.RotationIndex = index;
    }
    if (parser.isSet(fit)) {
        const QString value = parser.value(fit);
        // Splits at the first x of either case: in "800x600" it is at 3, which leaves "800" and
        // "600". Without one the index is -1, and the test below refuses the text before it is
        // cut.
        const qsizetype x = value.indexOf(QRegularExpression(QStringLiteral("[xX]")));
        int width = 0;
        int height = 0;
        if (x < 0 || !ParseWhole(value.left(x), 1, MaxFitSide, width) ||
            !ParseWhole(value.mid(x + 1), 1, MaxFitSide, height))
            return UsageError(
                QStringLiteral("fit '%1' is not WIDTHxHEIGHT with whole numbers from 1 to %2")
                    .arg(value)
                    .arg(MaxFitSide));
        options.Resize = true;
        // Replaces a resize mode that a preset may have set; otherwise the new sides would be used
        // with the preset's mode.
        options.ResizeSpec.Mode = TResizeMode::Classic;
        // The options hold the sides as text, so the checked numbers are written back as plain
        // digits.
        options.XText = QString::number(width);
        options.YText = QString::number(height);
    }
    if (parser.isSet(outputDir)) {
        const QString value = parser.value(outputDir);
        if (value.isEmpty())
            return UsageError(QStringLiteral("option '-o' needs a folder"));
        options.SaveToDir = true;
        // The stored folder ends in a slash: "out" becomes "out/", and "/" stays as it is.
        options.OutputDir = value.endsWith(u'/') ? value : value + u'/';
    }
    if (parser.isSet(quality)) {
        const QString value = parser.value(quality);
        int both = 0;
        if (!ParseWhole(value, 1, 100, both))
            return UsageError(
                QStringLiteral("quality '%1' is not a whole number from 1 to 100").arg(value));
        // One value for both formats. It has to be set before ReadEncoderCliOptions, so that
        // --jpeg-quality and --webp-quality win over -q wherever they stand on the command line.
        options.Encoder.JpegQuality = options.Encoder.WebpQuality = both;
    }
    if (const QString error = ReadEncoderCliOptions(parser, options); !error.isEmpty())
        return UsageError(error);
    if (const QString error = ReadAvifCliOptions(parser, options); !error.isEmpty())
        return UsageError(error);
    if (parser.isSet(jobs)) {
        const QString value = parser.value(jobs);
        // Parsed straight into the command; when --jobs is absent, its default stays.
        if (!ParseWhole(value, 1, MaxJobs, command.Jobs))
            return UsageError(QStringLiteral("jobs '%1' is not a whole number from 1 to %2")
                                  .arg(value)
                                  .arg(MaxJobs));
    }
    if (parser.isSet(maxPixels)) {
        const QString value = parser.value(maxPixels);
        // ParseCount rather than ParseWhole, since a pixel count can exceed an int. The upper
        // bound is the constant that the help prints too.
        if (!ParseCount(value, MaxDecodePixels, command.MaxPixels))
            return UsageError(QStringLiteral("max-pixels '%1' is not a whole number from 1 to %2")
                                  .arg(value)
                                  .arg(MaxDecodePixels));
    }
    if (parser.isSet(report)) {
        const QString value = parser.value(report);
        // Only lower case is accepted here, unlike the format names. "text" is the default and
        // sets the flag to false.
        if (value != QLatin1String("json") && value != QLatin1String("text"))
            return UsageError(QStringLiteral("report '%1' is not json or text").arg(value));
        command.JsonReport = value == QLatin1String("json");
    }
    if (parser.isSet(filesFrom)) {
        command.FilesFrom = parser.value(filesFrom);
        // An empty name has to be refused, because the checks below take an empty FilesFrom to
        // mean that no list was given. "-" is stored as it is.
        if (command.FilesFrom.isEmpty())
            return UsageError(
                QStringLiteral("option '--files-from' needs a file (or - for standard input)"));
    }
    if (const QString error = ReadCliResizeOptions(parser, command); !error.isEmpty())
        return UsageError(error);
    // Switches only turn on: off is the default, or what the preset holds.
    if (parser.isSet(deleteOriginals))
        options.DeleteOriginals = true;
    // There is no else branch, since setting false here would switch off what the preset turned
    // on.
    if (parser.isSet(stripMetadata))
        options.StripMetadata = true;
    // A size target without --max-bytes on the command line came from the preset. When -f then
    // picks a format that takes none, such as bmp, the target is dropped with a warning instead of
    // ending the run. This needs the final format, so it has to stay after -f is read.
    if (options.MaxBytes > 0 && !parser.isSet(QStringLiteral("max-bytes"))) {
        const TOutputFormat* row = OutputFormat(options.FormatIndex);
        // The row is null when the index matches no format; that counts as taking no size target.
        if (!row || !TakesSizeTarget(*row)) {
            command.Warnings << QStringLiteral(
                "the preset's size target does not apply to this output format; left out");
            options.MaxBytes = 0;
        }
    }
    if (const QString problem = ReadRawCliOptions(parser, command); !problem.isEmpty())
        return UsageError(problem);
    // Unlike the switches above, these four are assigned outright: they follow the command line
    // alone, whatever the command held before.
    command.NullSeparated = parser.isSet(null);
    command.Recursive = parser.isSet(recursive);
    command.KeepStructure = parser.isSet(keepStructure);
    command.SkipExisting = parser.isSet(skipExisting);
    command.Files = parser.positionalArguments();

    // The rules from here on concern combinations, so they run after all values are in place; the
    // first one broken is the one reported.
    if (command.NullSeparated && command.FilesFrom.isEmpty())
        return UsageError(QStringLiteral("option '-0' applies to the list of '--files-from'"));
    // Asks the options and not the parser, so an output folder brought by a preset would satisfy
    // it as well as -o.
    if (command.KeepStructure && !options.SaveToDir)
        return UsageError(
            QStringLiteral("option '--keep-structure' needs an output folder (-o DIR)"));
    if (command.SkipExisting && parser.isSet(overwrite))
        return UsageError(
            QStringLiteral("options '--skip-existing' and '--overwrite' exclude each other"));
    // A watched folder supplies the files itself, so neither names nor a list may be given with
    // it.
    if (!command.WatchDir.isEmpty() && (!command.Files.isEmpty() || !command.FilesFrom.isEmpty()))
        return UsageError(QStringLiteral("option '--watch' takes no FILE"));
    // Input may come from names, a list or a watched folder; saving a preset needs none. Only the
    // presence of a list is tested here, so an empty one is not an error at this point.
    if (command.Files.isEmpty() && command.FilesFrom.isEmpty() && command.SavePreset.isEmpty() &&
        command.WatchDir.isEmpty())
        return UsageError(QStringLiteral("no input files"));
    return command;
}

QString CliVersion() {
    // The two literals are joined by the compiler, so QUARVEL_VERSION must be defined as a quoted
    // string.
    return QStringLiteral("quarvel-cli " QUARVEL_VERSION);
}

namespace {

// One option of the help text: how it is written and what it does.
struct THelpRow {
    // Read as Latin-1. Options without a short form begin with four spaces, so that the long names
    // line up below those with one.
    const char* Option;
    QString Text;
};

// The rows in two columns: options from column 2, their texts from column 24, words wrapped
// before column 80.
QString HelpColumns(const std::vector<THelpRow>& rows) {
    constexpr int TextColumn = 24;
    constexpr int Width = 79;
    QString text;
    for (const THelpRow& row : rows) {
        QString line = QStringLiteral("  ") + QString::fromLatin1(row.Option);
        // An option that would leave fewer than two blanks before the text column gets a line of
        // its own. "-r, --rotate DEGREES" has 20 characters, 22 with the indent, and still shares
        // its line; "    --tiff-compression METHOD" does not.
        if (line.size() > TextColumn - 2) {
            text += line + u'\n';
            line.clear();
        }
        line = line.leftJustified(TextColumn, u' ');
        // The column reached so far. While it equals TextColumn the line has no word yet, which
        // tells the loop to add no space before the next one.
        qsizetype used = TextColumn;
        for (const QString& word : row.Text.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word: from column 70 a word of 8 letters ends at 79
            // and fits, one of 9 wraps. The first test keeps a word wider than the column from
            // being moved to an equally narrow new line; it simply runs over.
            if (used > TextColumn && used + 1 + word.size() > Width) {
                text += line + u'\n';
                line = QString(TextColumn, u' ');
                used = TextColumn;
            }
            if (used > TextColumn) {
                line += u' ';
                ++used;
            }
            line += word;
            used += word.size();
        }
        // Writes the line still being filled, since the loop only writes those that are full.
        text += line + u'\n';
    }
    return text;
}

} // namespace

QString CliUsage() {
    // Rows are printed in the order given. Apart from the format list, the ranges and defaults in
    // these rows are plain text that nothing compares with the code reading the options, so both
    // have to be changed together.
    const std::vector<THelpRow> made{
        {"-f, --format FORMAT",
         QStringLiteral("output format: %1 (default bmp)").arg(FormatList())},
        {"-r, --rotate DEGREES",
         "turn the picture counter-clockwise by 0 (default), 90, 180 or 270"},
        {"    --fit WxH",
         "scale the picture, keeping its proportions, so that its longer side equals the "
         "smaller of W and H (whole numbers from 1 to 30000); the scaling comes before the turn"},
        {"    --resize MODE:ARGS",
         "resize the picture as shown (after its EXIF orientation), before the turn: "
         "long:N, short:N, width:N or height:N (that side becomes N, proportions kept), "
         "percent:P (1 to 1000), fit:WxH (within the box), fill:WxH[:ANCHOR] (covers the box, "
         "cropped at ANCHOR: nw, n, ne, w, centre, e, sw, s, se; default centre), "
         "pad:WxH[:COLOUR] (fitted, centred on a WxH canvas of COLOUR: #RGB, #RRGGBB, "
         "#AARRGGBB or a name; default white), exact:WxH (proportions not kept), classic:WxH "
         "(as --fit); sides from 1 to 30000; not with --fit"},
        {"    --no-enlarge",
         "never make a picture larger: a smaller one keeps its size (fill crops it, pad puts it "
         "on the canvas unscaled, exact keeps each side that would grow)"},
        {"    --filter FILTER",
         "lanczos (default), bicubic (Catmull-Rom), bilinear (area-averaging when shrinking) or "
         "nearest (exact pixel copies, for pixel art)"},
        {"    --sharpen", "sharpen lightly after a reduction to less than half in both directions"},
        {"    --linear-light", "scale in linear light (gamma-correct; slower)"},
        {"-q, --quality N", "JPEG and WebP quality, 1 to 100 (default 75)"},
        {"    --jpeg-quality N", "JPEG quality, 1 to 100; wins over -q"},
        {"    --subsampling 420|444",
         "JPEG colour at half the resolution both ways (420, the default) or at full (444)"},
        {"    --progressive", "write JPEG in progressive scans"},
        {"    --png-level N",
         "PNG compression level, 0 (stored, fastest) to 12 (smallest, slowest); default 6"},
        {"    --tiff-compression METHOD", "TIFF compression: lzw (the default), deflate or none"},
        {"    --webp-quality N", "WebP quality, 1 to 100; wins over -q"},
        {"    --webp-lossless",
         "write WebP losslessly: every visible pixel kept exactly (the quality is not used)"},
        {"    --no-dither",
         "GIF of more than 256 colours: each colour becomes its nearest palette colour, without "
         "dithering"},
        {"    --background COLOR",
         "the colour transparency is laid over where the format has no place for it (JPEG, and "
         "GIF's partly transparent pixels): #RGB, #RRGGBB, #AARRGGBB (the alpha is not used) or "
         "a colour name such as white (the default)"},
        {"    --keep-dates", "give each output the modification and access time of its source"},
        {"    --strip-metadata", "write no EXIF, IPTC or XMP data of the source"},
        {"    --avif-quality N",
         "AVIF quality, 0 to 100 (default 65); the alpha channel is always kept exactly"},
        {"    --avif-speed N", "AVIF encoder speed, 0 (smallest, slowest) to 10 (default 7)"},
        {"    --jxl-distance D",
         "JPEG XL visual distance, 0.1 (nearly lossless) to 15 (default 2.5; 1 is visually "
         "lossless)"},
        {"    --jxl-effort N", "JPEG XL effort, 1 (fastest) to 9 (smallest), default 7"},
        {"    --jxl-lossless", "write JPEG XL losslessly: every pixel kept exactly"},
        {"    --no-jxl-lossless-jpeg",
         "encode a JPEG source into JPEG XL from its pixels; by default (--jxl-lossless-jpeg) a "
         "JPEG that is neither fitted nor turned, its metadata kept, is repacked without loss "
         "(djxl gives the JPEG back byte for byte)"},
        {"    --max-bytes N[K|M]",
         "JPEG, WebP, AVIF and JPEG XL: at most N bytes per output (K = 1024, M = 1024 K): the "
         "highest quality from 10 to 100 that fits, the picture reduced in steps of 0.8 when even "
         "10 does not; the quality reached is reported. Refused for other formats"},
        {"    --keep-smaller-original",
         "copy the source instead when the output would be larger than a source of the same "
         "format and nothing else is asked (no --fit, no -r, metadata kept)"},
    };
    const std::vector<THelpRow> where{
        {"-o, --output-dir DIR",
         "write into the existing folder DIR instead of beside each source"},
        {"    --keep-structure",
         "with -o: keep each source's folders below DIR (made as needed, never outside DIR): "
         "a FILE keeps the folders of its name as given, without a leading / and without .., "
         "a picture found with -R the folders below the folder given"},
        {"    --overwrite", "replace an output that exists (the default)"},
        {"    --skip-existing",
         "keep an output that exists and is not older than its source; the entry counts as "
         "skipped"},
        {"    --delete-originals", "delete each source once its converted picture is written"},
    };
    // "--" has a row here but no declaration above, because QCommandLineParser handles it itself.
    const std::vector<THelpRow> which{
        {"    --files-from LIST",
         "read more names from the file LIST (- for standard input), one per line; an empty "
         "list converts nothing, one with a name longer than 4096 bytes is refused"},
        {"-0, --null", "the names in LIST end in NUL bytes (as find -print0 writes them)"},
        {"-R, --recursive",
         "a folder stands for the pictures below it (by their extensions, in name order; names "
         "starting with . and linked folders are left out)"},
        {"--", "what follows is a FILE even when it starts with -"},
    };
    const std::vector<THelpRow> presets{
        {"    --preset NAME|FILE",
         "start from a preset: a built-in one (its name or web, thumbnails, archive, email), one "
         "saved under NAME, or a preset FILE (a name with / or ending in .ini); every option given "
         "on the command line wins over the preset's"},
        {"    --preset-hex HEX",
         "the same as --preset NAME for a preset saved under NAME, with NAME given as the "
         "hexadecimal digits of its UTF-8 bytes (file-manager entries use it for names with %)"},
        {"    --save-preset NAME",
         "save the options given (over --preset, if any) as the preset NAME in "
         "$XDG_CONFIG_HOME/Quarvel/presets/NAME.ini; without FILEs nothing is converted"},
        {"    --list-presets", "list the built-in presets and those saved"},
        {"    --notify",
         "when the run is over, say how many files were converted and which failed in a desktop "
         "notification (org.freedesktop.Notifications on the session bus); without a bus or a "
         "notification service nothing is shown and the exit status is the same"},
        {"    --watch DIR",
         "convert every picture that appears in DIR once it is closed or moved in, with the "
         "options given (usually --preset), until stopped (SIGTERM, Ctrl+C); outputs written "
         "into DIR are left alone, and a DIR removed and made anew is watched again"},
    };
    const std::vector<THelpRow> raw{
        {"    --raw-preview",
         "camera RAW files (DNG, CR2, CR3, NEF, ARW, ORF, RW2, RAF, ...): use the camera's own "
         "JPEG preview instead of developing the sensor's data when the preview is no smaller "
         "than the output (with no --fit: when it is the full picture); faster, the camera's "
         "own rendering"},
    };
    // The limit of --max-pixels is inserted from MaxDecodePixels, so the help and the check in
    // ParseCliArguments agree.
    const std::vector<THelpRow> run{
        {"    --report json",
         "print one JSON object per FILE on standard output (source, output, status converted, "
         "skipped, read-failed or write-failed, reason, width, height, bytes, ms) and a summary "
         "object last; the plain lines go to standard error then (--report text: the default). "
         "A name that is not valid UTF-8 shows its bad bytes as U+FFFD and is also given "
         "exactly, as base64 of its bytes, in source_base64 or output_base64"},
        {"    --jobs N",
         "convert at most N files at once (default 2 on two or more cores, else 1)"},
        {"    --max-pixels N",
         QStringLiteral("refuse to decode a picture of more than N pixels (width times height), "
                        "naming the limit; N from 1 to %1 (the default)")
             .arg(MaxDecodePixels)},
        {"-h, --help", "show this text"},
        {"    --version", "show the version"},
    };
    // Joins the groups under their headings; a new group of rows shows only once it is added here.
    // The closing paragraphs do not pass through HelpColumns, so their line breaks are set by hand
    // and have to be kept below 80 columns when the text changes.
    return QStringLiteral("Usage: quarvel-cli [OPTION]... FILE...\n"
                          "       quarvel-cli [OPTION]... --files-from LIST [FILE]...\n"
                          "       quarvel-cli --preset NAME [OPTION]... --watch DIR\n"
                          "Converts each FILE into the chosen format.\n"
                          "\nWhat is made:\n") +
           HelpColumns(made) + QStringLiteral("\nWhere it goes:\n") + HelpColumns(where) +
           QStringLiteral("\nWhich files:\n") + HelpColumns(which) +
           QStringLiteral("\nPresets:\n") + HelpColumns(presets) +
           QStringLiteral("\nCamera RAW:\n") + HelpColumns(raw) + QStringLiteral("\nThe run:\n") +
           HelpColumns(run) +
           QStringLiteral(
               "\n"
               "An output never replaces a file written earlier in the same run or another\n"
               "FILE; it is then named \"name (2).ext\", \"name (3).ext\", ... An output\n"
               "name that is a symbolic link is replaced itself, never written through. With\n"
               "--keep-structure, pictures of one folder that share a name (a.jpg, a.png) are\n"
               "named from that folder's contents, so that processes given different parts of\n"
               "one list never write the same name.\n"
               "Prints \"SOURCE -> OUTPUT\" for each converted file and \"SOURCE: reason\" on\n"
               "standard error for each failure; on a terminal a progress bar stays on standard\n"
               "error. Exit status: 0 all converted or skipped, 1 some failed (or standard\n"
               "output could not be written), 2 usage error.\n"
               "Messages are in English whatever the desktop's language, so that scripts can\n"
               "read them; the window (quarvel) speaks the desktop's language.\n");
}
