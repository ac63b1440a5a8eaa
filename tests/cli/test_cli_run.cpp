// quarvel-cli from its arguments to its printed lines and exit status, on real files (one of them
// failing through an exception); and the built program itself.
#include "BatchRun.h"
#include "CliInputs.h"
#include "CliRun.h"
#include "TestPictures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <new>

#include <utime.h>

namespace {

class CliRunTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Out;
    QString Err;
    QString P(const QString& name) const { return Dir.path() + u'/' + name; }
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QuadrantImage(40, 20).save(P("good.png")));
        ASSERT_TRUE(WriteFile(P("broken.png"), "\x89PNG\r\n\x1A\n garbage"));
    }
    int Run(const QStringList& args, bool progress = false,
            const TConvertFunction& convert = ConvertOneImage) {
        Out.clear();
        Err.clear();
        QTextStream out(&Out);
        QTextStream err(&Err);
        EnsureApplication(); // the batch goes on while the program serves its events
        return RunCli(args, out, err, progress, convert);
    }
};

} // namespace

TEST_F(CliRunTest, ReportsEachFileAndExitsOneWhenAnyFailed) {
    EXPECT_EQ(Run({"-f", "jpg", "-r", "90", P("good.png"), P("broken.png"), P("missing.png")}), 1);
    EXPECT_EQ(Out, P("good.png") + " -> " + P("good.jpg") + "\n");
    const QStringList errors = Err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 2) << Err.toStdString();
    EXPECT_TRUE(errors[0].startsWith(P("broken.png") + ": could not read")) << Err.toStdString();
    EXPECT_TRUE(errors[1].startsWith(P("missing.png") + ": could not read")) << Err.toStdString();
    EXPECT_FALSE(Err.contains(u'\r'));
    EXPECT_EQ(ReadImage(P("good.jpg")).size(), QSize(20, 40));
    EXPECT_FALSE(QFileInfo::exists(P("broken.bmp")));
    EXPECT_FALSE(QFileInfo::exists(P("broken.jpg")));
}

TEST_F(CliRunTest, AnExceptionFailsOnlyItsFile) {
    // The middle file runs out of memory: it is reported and counted, the others are converted and
    // reported in the order given.
    ASSERT_TRUE(QuadrantImage(30, 10).save(P("other.png")));
    const QStringList files{P("good.png"), P("broken.png"), P("other.png")};
    const int status =
        Run({"-f", "bmp", files[0], files[1], files[2]}, false,
            [&](const QString& source, const TConvertOptions& options, TOutputPlanner* planner) {
                if (source == files[1])
                    throw std::bad_alloc();
                return ConvertOneImage(source, options, planner);
            });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Out,
              files[0] + " -> " + P("good.bmp") + "\n" + files[2] + " -> " + P("other.bmp") + "\n");
    EXPECT_EQ(Err, files[1] + ": error: std::bad_alloc\n");
    EXPECT_EQ(ReadImage(P("other.bmp")).size(), QSize(30, 10));
    EXPECT_FALSE(QFileInfo::exists(P("broken.bmp")));
}

TEST_F(CliRunTest, AllConvertedIntoAFolderWithFitAndDeletion) {
    QDir().mkpath(P("out"));
    QDir().mkpath(P("sub"));
    ASSERT_TRUE(QuadrantImage(400, 100).save(P("sub/good.png")));
    EXPECT_EQ(Run({"--fit", "100x100", "-f", "gif", "-o", P("out"), "--delete-originals",
                   P("good.png"), P("sub/good.png")}),
              0);
    EXPECT_EQ(Out, P("good.png") + " -> " + P("out/good.gif") + "\n" + P("sub/good.png") + " -> " +
                       P("out/good (2).gif") + "\n");
    EXPECT_TRUE(Err.isEmpty()) << Err.toStdString();
    EXPECT_EQ(ReadImage(P("out/good.gif")).size(), QSize(100, 50)); // enlarged
    EXPECT_EQ(ReadImage(P("out/good (2).gif")).size(), QSize(100, 25));
    EXPECT_FALSE(QFileInfo::exists(P("good.png")));
    EXPECT_FALSE(QFileInfo::exists(P("sub/good.png")));
}

TEST_F(CliRunTest, UsageErrorsAndHelp) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(Out.startsWith("Usage: quarvel-cli"));
    EXPECT_TRUE(Err.isEmpty());

    EXPECT_EQ(Run({"-r", "45", P("good.png")}), 2);
    EXPECT_TRUE(Out.isEmpty());
    EXPECT_TRUE(Err.startsWith("quarvel-cli: ")) << Err.toStdString();
    EXPECT_TRUE(Err.contains("--help"));

    // A missing output folder is refused before any file is touched.
    EXPECT_EQ(Run({"-o", P("nowhere"), "--delete-originals", P("good.png")}), 2);
    EXPECT_TRUE(Err.contains(P("nowhere"))) << Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(P("good.png")));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(Run({"-o", P("good.png"), P("good.png")}), 2); // a file is no folder
}

// The resize options: a bad value is a usage error (exit 2, nothing written); good ones give
// their sizes, and a percent that leaves a side of 0 fails that file with the reason.
TEST_F(CliRunTest, ResizeOptionsAndTheirErrors) {
    for (const char* bad : {"long:0", "fill:10x10:middle", "percent:5000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run({"--resize", bad, "-f", "png", P("good.png")}), 2);
        EXPECT_TRUE(Err.startsWith("quarvel-cli: resize '")) << Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(P("good (2).png")));
    }
    EXPECT_EQ(Run({"--filter", "sharp", P("good.png")}), 2);
    EXPECT_EQ(Run({"--fit", "10x10", "--resize", "long:5", P("good.png")}), 2);

    EXPECT_EQ(
        Run({"-f", "bmp", "--resize", "pad:50x50:#8000ff00", "-o", Dir.path(), P("good.png")}), 0);
    EXPECT_EQ(ReadImage(P("good.bmp")).size(), QSize(50, 50));
    EXPECT_EQ(Run({"-f", "tif", "--resize", "width:8", "--filter", "bilinear", P("good.png")}), 0);
    EXPECT_EQ(ReadImage(P("good.tif")).size(), QSize(8, 4));
    EXPECT_EQ(Run({"-f", "gif", "--resize", "percent:1", P("good.png")}), 1);
    EXPECT_TRUE(
        Err.contains(P("good.png") + ": could not read: the resize gives a side of 0 pixels"))
        << Err.toStdString();
}

TEST_F(CliRunTest, ProgressLineStaysOnStandardError) {
    EXPECT_EQ(Run({"-f", "png", P("good.png"), P("broken.png")}, true), 1);
    // The bar is wiped before each report, so reports stay whole lines, and at the end.
    const QString wipe = QStringLiteral("\r\033[K");
    EXPECT_TRUE(Err.startsWith(wipe + "[....................]  0/2  good.png" + wipe))
        << Err.toStdString();
    // The engine says why it refused the file before any reader saw it.
    EXPECT_TRUE(Err.contains(P("broken.png") + ": could not read: PNG chunk \"bage\" at byte 8"))
        << Err.toStdString();
    EXPECT_TRUE(Err.endsWith("past the end of the file (16 bytes)\n")) << Err.toStdString();
    // The original is kept, so its own output takes the next free name.
    EXPECT_EQ(Out, P("good.png") + " -> " + P("good (2).png") + "\n");
}

TEST_F(CliRunTest, TheBuiltProgram) {
    QProcess process;
    process.start(QStringLiteral(QUARVEL_CLI_PATH), {"-f", "tif", P("good.png"), P("broken.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              P("good.png") + " -> " + P("good.tif") + "\n");
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.startsWith(P("broken.png") + ": ")) << err.toStdString();
    EXPECT_FALSE(err.contains(u'\r')); // not a terminal: no progress line
    EXPECT_EQ(ReadImage(P("good.tif")).size(), QSize(40, 20));
}

// --max-pixels lowers the limit of every reader: a picture above it fails with a reason that names
// the limit, one at the limit converts. Each format through its own reader (the built program,
// so that the limit is set in a process of its own).
TEST_F(CliRunTest, MaxPixelsRefusesPicturesAboveIt) {
    const QImage picture = QuadrantImage(40, 20); // 800 pixels
    QStringList files;
    for (const char* format : {"png", "jpg", "tif", "bmp", "gif", "webp"}) {
        const QString path = P(QStringLiteral("p%1.%1").arg(QLatin1String(format)));
        if (picture.save(path))
            files << path;
    }
    ASSERT_GE(files.size(), 5);
    { // TGA, which Qt does not write: a plain 24-bit one by hand, rows from the top
        QByteArray tga(18, '\0');
        tga[2] = 2;
        tga[12] = 40;
        tga[14] = 20;
        tga[16] = 24;
        tga[17] = 0x20;
        tga += QByteArray(40 * 20 * 3, '\x80');
        files << P("p.tga");
        ASSERT_TRUE(WriteFile(files.back(), tga));
    }
    const QString outDir = P("out");
    ASSERT_TRUE(QDir().mkpath(outDir));
    for (const int limit : {799, 800}) {
        SCOPED_TRACE(limit);
        QProcess process;
        process.start(QStringLiteral(QUARVEL_CLI_PATH),
                      QStringList{"-f", "png", "-o", outDir, "--max-pixels", QString::number(limit),
                                  "--fit", "10x10"} +
                          files);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), limit < 800 ? 1 : 0);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        for (const QString& file : files) {
            const QString reason =
                file + ": could not read: too large to decode (40 x 20 pixels, above the limit "
                       "of 799)";
            EXPECT_EQ(err.contains(reason), limit < 800) << err.toStdString();
        }
        if (limit == 800) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
}

namespace {

QJsonObject JsonLine(const QString& line) {
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return object;
}

// Every file below a folder with its bytes' hash, by its path below the folder.
std::map<QString, QByteArray> Tree(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(folder.size() + 1)] = FileHash(path);
    }
    return files;
}

// Sets a file's modification time, seconds from now.
void Age(const QString& path, int seconds) {
    const time_t when = time(nullptr) + seconds;
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// -q reaches the JPEG encoder (ImageMagick reads the quality back); without it the bytes are
// those of quality 75.
TEST_F(CliRunTest, QualityReachesTheJpegFile) {
    ASSERT_TRUE(PhotoLike(96, 64).save(P("photo.png")));
    QDir().mkpath(P("q75"));
    QDir().mkpath(P("q30"));
    QDir().mkpath(P("plain"));
    EXPECT_EQ(Run({"-f", "jpg", "-q", "75", "-o", P("q75"), P("photo.png")}), 0);
    EXPECT_EQ(Run({"--format=jpeg", "--quality=30", "-o", P("q30"), P("photo.png")}), 0);
    EXPECT_EQ(Run({"-f", "jpg", "-o", P("plain"), P("photo.png")}), 0);
    EXPECT_EQ(MagickFormat(P("q30/photo.jpg"), "%Q"), "30");
    EXPECT_EQ(MagickFormat(P("plain/photo.jpg"), "%Q"), "75");
    EXPECT_EQ(FileHash(P("plain/photo.jpg")), FileHash(P("q75/photo.jpg")));
}

// The format options reach the files the run writes: the specific JPEG quality over -q, a stored
// PNG, an uncompressed TIFF (ImageMagick reads quality and compression back). A bad value is a
// usage error (exit status 2) before anything is written.
TEST_F(CliRunTest, EncoderOptionsReachTheFiles) {
    ASSERT_TRUE(PhotoLike(96, 64).save(P("photo.png")));
    for (const char* folder : {"jpg", "png0", "png", "tif"})
        QDir().mkpath(P(folder));
    EXPECT_EQ(
        Run({"-f", "jpg", "-q", "30", "--jpeg-quality", "90", "-o", P("jpg"), P("photo.png")}), 0);
    EXPECT_EQ(MagickFormat(P("jpg/photo.jpg"), "%Q"), "90");
    EXPECT_EQ(Run({"-f", "png", "--png-level", "0", "-o", P("png0"), P("photo.png")}), 0);
    EXPECT_EQ(Run({"-f", "png", "-o", P("png"), P("photo.png")}), 0);
    EXPECT_GT(QFileInfo(P("png0/photo.png")).size(), QFileInfo(P("png/photo.png")).size());
    EXPECT_EQ(MaxDifference(MagickDecode(P("png0/photo.png")), MagickDecode(P("png/photo.png"))),
              0);
    EXPECT_EQ(Run({"-f", "tif", "--tiff-compression", "none", "-o", P("tif"), P("photo.png")}), 0);
    EXPECT_EQ(MagickFormat(P("tif/photo.tif"), "%C"), "None");

    EXPECT_EQ(Run({"-f", "png", "--png-level", "99", P("good.png")}), 2);
    EXPECT_TRUE(Out.isEmpty());
    EXPECT_TRUE(Err.startsWith("quarvel-cli: ")) << Err.toStdString();
    EXPECT_TRUE(Err.contains("png-level '99'")) << Err.toStdString();
    EXPECT_EQ(Run({"-f", "jpg", "--background", "sky", P("good.png")}), 2);
    EXPECT_TRUE(Err.contains("background 'sky'")) << Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(P("good.jpg")));
}

// --keep-dates gives the output its source's modification time, so that a later run with
// --skip-existing finds it up to date.
TEST_F(CliRunTest, KeptDatesAndSkipExisting) {
    Age(P("good.png"), -400 * 24 * 3600);
    QDir().mkpath(P("out"));
    EXPECT_EQ(Run({"-f", "png", "--keep-dates", "-o", P("out"), P("good.png")}), 0);
    EXPECT_EQ(QFileInfo(P("out/good.png")).lastModified(), QFileInfo(P("good.png")).lastModified());
    EXPECT_EQ(
        Run({"-f", "png", "--skip-existing", "--report", "json", "-o", P("out"), P("good.png")}),
        0);
    EXPECT_EQ(JsonLine(Out.section(u'\n', 0, 0))["status"].toString(), "skipped");
}

// A second run with --skip-existing keeps the outputs that are not older than their sources and
// converts the rest; skipped entries are no failures. The JSON report tells each entry.
TEST_F(CliRunTest, SkipExistingAndTheJsonReport) {
    ASSERT_TRUE(QuadrantImage(30, 10).save(P("other.png")));
    QDir().mkpath(P("out"));
    const QStringList args{"-f",   "png",         "-o",           P("out"),       "--report",
                           "json", P("good.png"), P("other.png"), P("broken.png")};
    EXPECT_EQ(Run(args), 1);
    QStringList lines = Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << Out.toStdString();
    QJsonObject good = JsonLine(lines[0]);
    EXPECT_EQ(good["source"].toString(), P("good.png"));
    EXPECT_EQ(good["output"].toString(), P("out/good.png"));
    EXPECT_EQ(good["status"].toString(), "converted");
    EXPECT_TRUE(good["reason"].isNull());
    EXPECT_EQ(good["width"].toInt(), 40);
    EXPECT_EQ(good["height"].toInt(), 20);
    EXPECT_EQ(good["bytes"].toInteger(), QFileInfo(P("out/good.png")).size());
    EXPECT_GE(good["ms"].toInteger(), 0);
    const QJsonObject broken = JsonLine(lines[2]);
    EXPECT_EQ(broken["status"].toString(), "read-failed");
    EXPECT_TRUE(broken["reason"].toString().startsWith("could not read"));
    EXPECT_TRUE(broken["output"].isNull());
    const QJsonObject summary = JsonLine(lines[3])["summary"].toObject();
    EXPECT_EQ(summary["entries"].toInt(), 3);
    EXPECT_EQ(summary["converted"].toInt(), 2);
    EXPECT_EQ(summary["read-failed"].toInt(), 1);
    // The plain lines went to standard error.
    EXPECT_TRUE(Err.contains(P("good.png") + " -> " + P("out/good.png") + "\n"));

    // good.png is changed after its output was written: it alone is converted again.
    Age(P("out/good.png"), -100);
    Age(P("out/other.png"), -100);
    Age(P("good.png"), -50);
    Age(P("other.png"), -200);
    const QByteArray otherBefore = FileHash(P("out/other.png"));
    EXPECT_EQ(Run(QStringList{"--skip-existing"} + args.mid(0, 8)), 0);
    lines = Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << Out.toStdString();
    EXPECT_EQ(JsonLine(lines[0])["status"].toString(), "converted");
    const QJsonObject other = JsonLine(lines[1]);
    EXPECT_EQ(other["status"].toString(), "skipped");
    EXPECT_EQ(other["output"].toString(), P("out/other.png"));
    EXPECT_EQ(other["width"].toInt(), 30);
    EXPECT_EQ(JsonLine(lines[2])["summary"].toObject()["skipped"].toInt(), 1);
    EXPECT_EQ(FileHash(P("out/other.png")), otherBefore);
    EXPECT_GT(QFileInfo(P("out/good.png")).lastModified(), QFileInfo(P("good.png")).lastModified());

    // Without --skip-existing (or with --overwrite) every output is written again.
    Age(P("out/other.png"), -100);
    EXPECT_EQ(Run({"--overwrite", "-f", "png", "-o", P("out"), P("other.png")}), 0);
    EXPECT_EQ(Out, P("other.png") + " -> " + P("out/other.png") + "\n");
    EXPECT_GT(QFileInfo(P("out/other.png")).lastModified().secsTo(QDateTime::currentDateTime()),
              -5);
    EXPECT_LT(QFileInfo(P("out/other.png")).lastModified().secsTo(QDateTime::currentDateTime()),
              50);
}

// Names from a list (lines or NUL-separated) and from folders walked with -R; with
// --keep-structure the outputs keep the folders, and a name with ".." stays inside the output
// folder.
TEST_F(CliRunTest, ListsFoldersAndKeptStructure) {
    ASSERT_TRUE(QDir().mkpath(P("tree/a/b")));
    ASSERT_TRUE(QDir().mkpath(P("out")));
    ASSERT_TRUE(QuadrantImage(8, 8).save(P("tree/a/b/deep.png")));
    ASSERT_TRUE(QuadrantImage(6, 6).save(P("tree/a/top.tif")));
    ASSERT_TRUE(WriteFile(P("tree/a/readme.txt"), "not a picture"));
    ASSERT_TRUE(
        WriteFile(P("list.txt"), (P("good.png") + "\n\n" + P("tree/a/top.tif") + "\n").toUtf8()));
    ASSERT_TRUE(WriteFile(P("list0"), (P("tree/a/b/deep.png") + QChar(0)).toUtf8()));
    ASSERT_TRUE(WriteFile(P("empty.txt"), ""));

    EXPECT_EQ(Run({"-f", "png", "-o", P("out"), "--files-from", P("list.txt")}), 0);
    EXPECT_EQ(Out, P("good.png") + " -> " + P("out/good.png") + "\n" + P("tree/a/top.tif") +
                       " -> " + P("out/top.png") + "\n");
    EXPECT_EQ(Run({"-f", "png", "-o", P("out"), "--files-from", P("list0"), "-0"}), 0);
    EXPECT_EQ(Out, P("tree/a/b/deep.png") + " -> " + P("out/deep.png") + "\n");
    // An empty list converts nothing and is no failure; a list that cannot be read is.
    EXPECT_EQ(Run({"-o", P("out"), "--files-from", P("empty.txt")}), 0);
    EXPECT_TRUE(Out.isEmpty() && Err.isEmpty());
    EXPECT_EQ(Run({"--files-from", P("missing.txt")}), 2);
    EXPECT_TRUE(Err.contains(P("missing.txt")));

    // A folder without -R is a failure that says what to do.
    EXPECT_EQ(Run({"-f", "png", P("tree")}), 1);
    EXPECT_TRUE(Err.contains("-R")) << Err.toStdString();

    ASSERT_TRUE(QDir(P("out")).removeRecursively() && QDir().mkpath(P("out")));
    EXPECT_EQ(Run({"-R", "--keep-structure", "-f", "bmp", "-o", P("out"), P("tree")}), 0);
    EXPECT_EQ(Out, P("tree/a/b/deep.png") + " -> " + P("out/a/b/deep.bmp") + "\n" +
                       P("tree/a/top.tif") + " -> " + P("out/a/top.bmp") + "\n");
    EXPECT_EQ(ReadImage(P("out/a/b/deep.bmp")).size(), QSize(8, 8));

    // Relative names keep their folders; ".." and a leading "/" never lead outside.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(P("tree/a/b")));
    const int status = Run({"--keep-structure", "-f", "png", "-o", P("out"), "deep.png",
                            "../top.tif", "../../a/b/deep.png", P("good.png")});
    QDir::setCurrent(cwd);
    EXPECT_EQ(status, 0) << Err.toStdString();
    const QString kept = KeptFolderOf(P("good.png")); // the absolute name without its "/"
    EXPECT_EQ(Out, "deep.png -> " + P("out/deep.png") + "\n../top.tif -> " + P("out/top.png") +
                       "\n../../a/b/deep.png -> " + P("out/a/b/deep.png") + "\n" + P("good.png") +
                       " -> " + P("out/") + kept + "good.png\n");
    EXPECT_EQ(FolderEntries(Dir.path()), (QStringList{"broken.png", "empty.txt", "good.png",
                                                      "list.txt", "list0", "out", "tree"}));
}

// With --keep-structure too, an output name that is a symbolic link to a file outside the output
// folder is replaced itself: the file it led to keeps its bytes.
TEST_F(CliRunTest, KeptStructureNeverWritesThroughALinkedOutput) {
    ASSERT_TRUE(QDir().mkpath(P("in/sub")));
    ASSERT_TRUE(QDir().mkpath(P("out/sub")));
    ASSERT_TRUE(QDir().mkpath(P("elsewhere")));
    ASSERT_TRUE(QuadrantImage(10, 8).save(P("in/sub/photo.png")));
    ASSERT_TRUE(WriteFile(P("elsewhere/important.txt"), "keep me"));
    ASSERT_TRUE(QFile::link(P("elsewhere/important.txt"), P("out/sub/photo.jpg")));
    EXPECT_EQ(Run({"-R", "--keep-structure", "-f", "jpg", "-o", P("out"), P("in")}), 0)
        << Err.toStdString();
    EXPECT_EQ(ReadFile(P("elsewhere/important.txt")), "keep me");
    EXPECT_FALSE(QFileInfo(P("out/sub/photo.jpg")).isSymLink());
    EXPECT_EQ(ReadImage(P("out/sub/photo.jpg")).size(), QSize(10, 8));
}

// A list holding a name longer than any path (PATH_MAX) is refused as a whole, as an argument
// error, with nothing converted; /dev/zero (one endless name) is refused without reading on.
TEST_F(CliRunTest, ListWithANameLongerThanAnyPathIsRefused) {
    ASSERT_TRUE(WriteFile(P("long.txt"), P("good.png").toUtf8() + "\n" + QByteArray(4097, 'n') +
                                             "\n" + P("good.png").toUtf8() + "\n"));
    for (const QString& list : {P("long.txt"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_EQ(Run({"-f", "jpg", "--files-from", list}), 2);
        EXPECT_TRUE(Err.contains("cannot read the list '" + list +
                                 "': a name in it is longer than 4096 bytes"))
            << Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(P("good.jpg")));
    }
    // With -0, /dev/zero is an endless run of empty names: refused too, without reading on.
    EXPECT_EQ(Run({"-f", "jpg", "--files-from", "/dev/zero", "-0"}), 2);
    EXPECT_TRUE(Err.contains("more than 65536 empty names in a row")) << Err.toStdString();
}

// Two runs over the halves of a list write what one run over the whole list writes, also for
// pictures of one folder whose names differ only by extension.
TEST_F(CliRunTest, HalvesOfAListWriteWhatOneRunWrites) {
    ASSERT_TRUE(QDir().mkpath(P("in/sub")));
    QStringList names;
    for (const char* name : {"in/a.png", "in/a.tif", "in/a (2).bmp", "in/b.png", "in/sub/a.png"}) {
        ASSERT_TRUE(QuadrantImage(12 + int(names.size()), 10).save(P(name)));
        names << P(name);
    }
    for (const char* out : {"one", "split"})
        ASSERT_TRUE(QDir().mkpath(P(out)));
    // As a list made with "find . -type f" in the source folder and split, next to one run.
    const QStringList common{"--keep-structure", "-f", "png", "-R"};
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(P("in")));
    const int whole = Run(common + QStringList{"-o", P("one"), "."});
    // The halves in the other order, as a second machine might finish first.
    const int second = Run(common + QStringList{"-o", P("split"), "b.png", "a.tif", "sub/a.png"});
    const int first = Run(common + QStringList{"-o", P("split"), "a.png", "a (2).bmp"});
    QDir::setCurrent(cwd);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    const auto one = Tree(P("one"));
    EXPECT_EQ(one.size(), 5u);
    EXPECT_EQ(Tree(P("split")), one);
    EXPECT_EQ(ReadImage(P("one/a (3).png")).width(), 13); // a.tif comes after "a (2).bmp" and a.png
}

// --files-from - reads standard input; --version and the long forms in the built program.
TEST_F(CliRunTest, TheBuiltProgramReadsAListFromStandardInput) {
    QProcess process;
    process.start(QStringLiteral(QUARVEL_CLI_PATH),
                  {"--format", "gif", "--files-from", "-", "--null", "--report", "json"});
    ASSERT_TRUE(process.waitForStarted());
    process.write((P("good.png") + QChar(0) + P("missing.png") + QChar(0)).toUtf8());
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(JsonLine(lines[0])["output"].toString(), P("good.gif"));
    EXPECT_EQ(JsonLine(lines[1])["status"].toString(), "read-failed");
    EXPECT_EQ(JsonLine(lines[2])["summary"].toObject()["converted"].toInt(), 1);

    process.start(QStringLiteral(QUARVEL_CLI_PATH), {"--version"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("quarvel-cli 0."));
}

// The engine's reason reaches the printed line and the JSON report in the same words.
TEST_F(CliRunTest, TheEnginesReasonIsPrintedAndReported) {
    QImage wide(65536, 1, QImage::Format_RGB32); // wider than GIF stores
    wide.fill(Qt::gray);
    ASSERT_TRUE(wide.save(P("wide.png")));
    EXPECT_EQ(Run({"-f", "gif", "--report", "json", P("wide.png")}), 1);
    const QString reason = "could not write " + P("wide.gif") + ": too large for this format";
    EXPECT_EQ(Err, P("wide.png") + ": " + reason + "\n");
    const QJsonObject entry = QJsonDocument::fromJson(Out.section(u'\n', 0, 0).toUtf8()).object();
    EXPECT_EQ(entry.value("status").toString(), "write-failed");
    EXPECT_EQ(entry.value("reason").toString(), reason);
}

// --max-bytes: every output within the target, the quality reached in the report; a size target
// for PNG is a usage error; --keep-smaller-original copies a source that is smaller.
TEST_F(CliRunTest, SizeTargetAndTheSmallerOriginal) {
    ASSERT_TRUE(PhotoLike(1600, 1200, 5).save(P("big.png")));
    QDir().mkpath(P("plain"));
    QDir().mkpath(P("sized"));
    EXPECT_EQ(Run({"-f", "jpg", "-q", "95", "-o", P("plain"), P("big.png")}), 0);
    ASSERT_GT(QFileInfo(P("plain/big.jpg")).size(), 200 * 1024); // the target makes a difference
    EXPECT_EQ(Run({"-f", "jpg", "-q", "95", "--max-bytes", "200K", "--report", "json", "-o",
                   P("sized"), P("big.png")}),
              0);
    QStringList lines = Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << Out.toStdString();
    QJsonObject entry = JsonLine(lines[0]);
    const qint64 bytes = QFileInfo(P("sized/big.jpg")).size();
    EXPECT_LE(bytes, 200 * 1024);
    EXPECT_EQ(entry["bytes"].toInteger(), bytes);
    const int quality = entry["quality"].toInt(-1);
    EXPECT_GE(quality, 10);
    EXPECT_LT(quality, 95);
    EXPECT_EQ(MagickFormat(P("sized/big.jpg"), "%Q"), QString::number(quality));
    EXPECT_TRUE(entry["reason"].toString().contains(QStringLiteral("quality %1").arg(quality)));
    EXPECT_TRUE(Err.contains(QStringLiteral("quality %1").arg(quality)));

    EXPECT_EQ(Run({"-f", "png", "--max-bytes", "200K", "-o", P("sized"), P("big.png")}), 2);
    EXPECT_TRUE(Err.contains("--max-bytes")) << Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(P("sized/big.png")));

    // A JPEG of low quality, asked for at a high one: the source is copied, and said so.
    ASSERT_TRUE(PhotoLike(300, 200).save(P("low.jpg"), "JPEG", 30));
    EXPECT_EQ(Run({"-f", "jpg", "-q", "98", "--keep-smaller-original", "--report", "json", "-o",
                   P("sized"), P("low.jpg")}),
              0);
    lines = Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << Out.toStdString();
    entry = JsonLine(lines[0]);
    EXPECT_TRUE(entry["original_copied"].toBool());
    EXPECT_FALSE(entry.contains("quality"));
    EXPECT_TRUE(entry["reason"].toString().startsWith("original kept"));
    EXPECT_EQ(FileHash(P("sized/low.jpg")), FileHash(P("low.jpg")));
}

// With --delete-originals a source the output does not hold in full stays: the entry says why
// once, and the JSON report names it in source_kept. A sound JPEG still goes, without the field.
TEST_F(CliRunTest, SourceKeptWhateverTheOptionsIsReported) {
    ASSERT_TRUE(PhotoLike(160, 120).save(P("sound.jpg"), "JPEG", 90));
    const QByteArray sound = ReadFile(P("sound.jpg"));
    ASSERT_TRUE(WriteFile(P("cut.jpg"), sound.left(sound.size() / 5)));
    ASSERT_TRUE(QDir().mkpath(P("out")));
    // Arithmetic coded: libjxl does not repack it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARVEL_CORPUS_DIR "/jpeg/libjpeg-turbo/testimgari.jpg"),
                            P("ari.jpg")));
    EXPECT_EQ(Run({"-f", "jxl", "--delete-originals", "--report", "json", "-o", P("out"),
                   P("sound.jpg"), P("cut.jpg"), P("ari.jpg")}),
              0);
    const QStringList lines = Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << Out.toStdString();
    const QJsonObject sent = JsonLine(lines[0]);
    const QJsonObject cut = JsonLine(lines[1]);
    const QJsonObject ari = JsonLine(lines[2]);
    EXPECT_EQ(ari["source_kept"].toString(), "jpeg-not-repacked");
    EXPECT_TRUE(QFileInfo::exists(P("ari.jpg")));
    EXPECT_FALSE(sent.contains("source_kept"));
    EXPECT_FALSE(QFileInfo::exists(P("sound.jpg")));
    EXPECT_EQ(cut["status"].toString(), "converted");
    EXPECT_EQ(cut["source_kept"].toString(), "damaged");
    EXPECT_FALSE(cut["reason"].toString().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(P("cut.jpg")));
    EXPECT_EQ(Err.count(P("cut.jpg") + ": "), 1) << Err.toStdString();
}
