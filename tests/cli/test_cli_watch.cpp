// quarvel-cli --watch, the built program on a real folder. The test never waits for time to pass:
// it waits for the watcher's own lines (bounded only so that a hang fails instead of hanging), and
// because the watcher handles the folder's events in order, the line of a later file shows that
// every earlier event has been handled.
#include "FormatTable.h"
#include "Presets.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QByteArray Jpeg(unsigned seed) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PhotoLike(64, 48, seed).save(&buffer, "JPG");
    return bytes;
}

class CliWatchTest : public TTempFolderTest {
protected:
    QProcess Watcher;
    QString Out;

    // Reads the watcher's standard output until `text` occurs `times` times in all it printed.
    bool WaitFor(const QString& text, int times = 1) {
        const QDeadlineTimer hang(120000);
        while (Out.count(text) < times) {
            if (Watcher.state() != QProcess::Running && Watcher.bytesAvailable() == 0)
                return false;
            if (!Watcher.waitForReadyRead(int(hang.remainingTime())) && hang.hasExpired())
                return false;
            Out += QString::fromUtf8(Watcher.readAllStandardOutput());
        }
        return true;
    }
    QString Line(const QString& source, const QString& output) const {
        return P("in/" + source) + " -> " + P("in/" + output) + "\n";
    }
};

TEST_F(CliWatchTest, ConvertsEachPictureOnceIgnoresItsOutputsAndSurvivesTheFolder) {
    // PNG beside each source: every output lands in the watched folder itself.
    TConvertOptions png;
    png.FormatIndex = OutputFormatIndex(OutputFormatByCliName(u"png"));
    QString error;
    ASSERT_TRUE(WritePresetFile(P("png.ini"), png, error)) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(P("in")));
    ASSERT_TRUE(QDir().mkpath(P("elsewhere")));
    Watcher.start(QStringLiteral(QUARVEL_CLI_PATH), {"--watch", P("in"), "--preset", P("png.ini")});
    ASSERT_TRUE(Watcher.waitForStarted());
    ASSERT_TRUE(WaitFor("watching " + P("in") + "\n")) << Out.toStdString();

    // a.jpg is written in two pieces through one handle; b.jpg is written whole in between, and
    // its line shows that the first piece of a.jpg was seen and left alone.
    const QByteArray a = Jpeg(1);
    QFile slow(P("in/a.jpg"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    ASSERT_EQ(slow.write(a.left(a.size() / 2)), a.size() / 2);
    ASSERT_TRUE(slow.flush());
    ASSERT_TRUE(WriteFile(P("in/b.jpg"), Jpeg(2)));
    ASSERT_TRUE(WaitFor(Line("b.jpg", "b.png"))) << Out.toStdString();
    ASSERT_EQ(slow.write(a.mid(a.size() / 2)), a.size() - a.size() / 2);
    slow.close();
    ASSERT_TRUE(WaitFor(Line("a.jpg", "a.png"))) << Out.toStdString();
    // Not a picture, and a picture moved in from elsewhere.
    ASSERT_TRUE(WriteFile(P("in/notes.txt"), "text"));
    ASSERT_TRUE(WriteFile(P("elsewhere/c.jpg"), Jpeg(3)));
    ASSERT_TRUE(QFile::rename(P("elsewhere/c.jpg"), P("in/c.jpg")));
    ASSERT_TRUE(WaitFor(Line("c.jpg", "c.png"))) << Out.toStdString();
    // Opened for writing and closed unchanged: not converted again; d.jpg shows it was handled.
    {
        QFile touch(P("in/a.jpg"));
        ASSERT_TRUE(touch.open(QIODevice::Append));
    }
    ASSERT_TRUE(WriteFile(P("in/d.jpg"), Jpeg(4)));
    ASSERT_TRUE(WaitFor(Line("d.jpg", "d.png"))) << Out.toStdString();

    EXPECT_EQ(Out.count(" -> "), 4) << Out.toStdString();
    EXPECT_EQ(Out.count(Line("a.jpg", "a.png")), 1);
    EXPECT_EQ(QDir(P("in")).entryList(QDir::Files, QDir::Name),
              (QStringList{"a.jpg", "a.png", "b.jpg", "b.png", "c.jpg", "c.png", "d.jpg", "d.png",
                           "notes.txt"}));
    EXPECT_EQ(ReadImage(P("in/a.png")).size(), QSize(64, 48));

    // The folder removed and made anew: watched again, and the same names convert again.
    ASSERT_TRUE(QDir(P("in")).removeRecursively());
    ASSERT_TRUE(WaitFor("is gone")) << Out.toStdString();
    ASSERT_TRUE(QDir().mkpath(P("in")));
    ASSERT_TRUE(WaitFor("watching " + P("in") + "\n", 2)) << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/a.jpg"), Jpeg(5)));
    ASSERT_TRUE(WaitFor(Line("a.jpg", "a.png"), 2)) << Out.toStdString();

    // SIGTERM ends it cleanly.
    Watcher.terminate();
    ASSERT_TRUE(Watcher.waitForFinished(120000));
    Out += QString::fromUtf8(Watcher.readAllStandardOutput());
    EXPECT_EQ(Watcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Watcher.exitCode(), 0);
    EXPECT_TRUE(Out.endsWith("stopped\n")) << Out.toStdString();
    EXPECT_EQ(QString::fromUtf8(Watcher.readAllStandardError()), QString());
    EXPECT_EQ(Out.count(" -> "), 5) << Out.toStdString();
}

TEST_F(CliWatchTest, AFolderThatIsNotThereIsAUsageError) {
    Watcher.start(QStringLiteral(QUARVEL_CLI_PATH), {"--watch", P("missing"), "--preset", "web"});
    ASSERT_TRUE(Watcher.waitForFinished(120000));
    EXPECT_EQ(Watcher.exitCode(), 2);
    EXPECT_TRUE(Watcher.readAllStandardError().contains("does not exist"));
}

} // namespace
