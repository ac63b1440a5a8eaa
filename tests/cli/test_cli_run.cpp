// quarvel-cli from its arguments to its printed lines and exit status, on real files (one of them
// failing through an exception); and the built program itself.
#include "CliRun.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>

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

TEST_F(CliRunTest, ProgressLineStaysOnStandardError) {
    EXPECT_EQ(Run({"-f", "png", P("good.png"), P("broken.png")}, true), 1);
    // Each progress line is wiped before the next report, so reports stay whole lines.
    const QString wipe = QStringLiteral("\r\033[K");
    EXPECT_TRUE(Err.startsWith(wipe + "[1/2] " + P("good.png") + wipe)) << Err.toStdString();
    EXPECT_TRUE(Err.endsWith(wipe + "[2/2] " + P("broken.png") + wipe + P("broken.png") +
                             ": could not read: not a picture it can decode\n"))
        << Err.toStdString();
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
