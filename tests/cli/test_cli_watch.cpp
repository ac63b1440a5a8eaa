// quarvel-cli --watch, the built program on a real folder, and its decisions driven directly. The
// tests never wait for time to pass: the built program's tests wait for the watcher's own lines
// (bounded only so that a hang fails instead of hanging), and because the watcher takes the
// pictures in the order their events came, the line of a later file shows that every earlier event
// has been handled. The tests of TFolderWatcher give it the times themselves.
#include "CliWatch.h"
#include "FormatTable.h"
#include "NativeNames.h"
#include "Presets.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTextStream>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

QByteArray Encoded(unsigned seed, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PhotoLike(64, 48, seed).save(&buffer, format);
    return bytes;
}

QByteArray Jpeg(unsigned seed) {
    return Encoded(seed, "JPG");
}

// A file named by its bytes, which Qt may not be able to spell.
bool WriteBytes(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

QByteArray ReadBytes(const QByteArray& name) {
    QByteArray bytes;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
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
    // Watches P("in") with `options` added.
    bool StartWatching(const QStringList& options) {
        if (!QDir().mkpath(P("in")))
            return false;
        Watcher.start(QStringLiteral(QUARVEL_CLI_PATH), QStringList{"--watch", P("in")} + options);
        return Watcher.waitForStarted() && WaitFor("watching " + P("in") + "\n");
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

// An output never takes the name of a picture the watcher has seen in the folder, whether it was
// there when the watch began (c.jpg), has been converted (a.jpg, whose own output is numbered) or
// not: it takes the next numbered name.
TEST_F(CliWatchTest, AnOutputNeverReplacesAPictureSeenAsASource) {
    ASSERT_TRUE(QDir().mkpath(P("in")));
    const QByteArray a = Jpeg(1);
    const QByteArray c = Jpeg(2);
    ASSERT_TRUE(WriteFile(P("in/c.jpg"), c));
    ASSERT_TRUE(StartWatching({"-f", "jpg"})) << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/a.jpg"), a));
    ASSERT_TRUE(WaitFor(Line("a.jpg", "a (2).jpg"))) << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/a.png"), Encoded(3, "PNG")));
    ASSERT_TRUE(WriteFile(P("in/c.png"), Encoded(4, "PNG")));
    ASSERT_TRUE(WaitFor(P("in/c.png") + " -> ")) << Out.toStdString();
    EXPECT_EQ(Out.count(Line("a.png", "a (3).jpg")), 1) << Out.toStdString();
    EXPECT_EQ(Out.count(Line("c.png", "c (2).jpg")), 1) << Out.toStdString();
    EXPECT_EQ(ReadFile(P("in/a.jpg")), a);
    EXPECT_EQ(ReadFile(P("in/c.jpg")), c);
    EXPECT_EQ(Out.count(" -> "), 3) << Out.toStdString();
}

// Two sources of one name in different formats: the second output takes a name of its own
// instead of replacing the first, whose source is already deleted.
TEST_F(CliWatchTest, AnOutputNeverReplacesAnotherSourcesOutput) {
    ASSERT_TRUE(QDir().mkpath(P("in")));
    ASSERT_TRUE(QDir().mkpath(P("out")));
    ASSERT_TRUE(StartWatching({"-f", "png", "-o", P("out"), "--delete-originals"}))
        << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/a.jpg"), Jpeg(1)));
    ASSERT_TRUE(WaitFor(P("in/a.jpg") + " -> " + P("out/a.png") + "\n")) << Out.toStdString();
    const QByteArray first = ReadFile(P("out/a.png"));
    ASSERT_TRUE(WriteFile(P("in/a.bmp"), Encoded(2, "BMP")));
    ASSERT_TRUE(WaitFor(P("in/a.bmp") + " -> ")) << Out.toStdString();
    EXPECT_EQ(Out.count(P("in/a.bmp") + " -> " + P("out/a (2).png") + "\n"), 1)
        << Out.toStdString();
    EXPECT_EQ(ReadFile(P("out/a.png")), first);
    EXPECT_EQ(QDir(P("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{"a (2).png", "a.png"}));
}

// -o names the watched folder through a symbolic link: the outputs land in the folder and are
// still known as the watcher's own (before, each output was converted again, without end).
TEST_F(CliWatchTest, OutputsReachedThroughALinkAreNotConvertedAgain) {
    ASSERT_TRUE(QDir().mkpath(P("in")));
    ASSERT_TRUE(QFile::link(P("in"), P("link")));
    ASSERT_TRUE(StartWatching({"-f", "png", "-o", P("link")})) << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/a.jpg"), Jpeg(1)));
    ASSERT_TRUE(WaitFor(P("in/a.jpg") + " -> " + P("link/a.png") + "\n")) << Out.toStdString();
    ASSERT_TRUE(WriteFile(P("in/b.jpg"), Jpeg(2)));
    ASSERT_TRUE(WaitFor(P("in/b.jpg") + " -> " + P("link/b.png") + "\n")) << Out.toStdString();
    EXPECT_EQ(Out.count(" -> "), 2) << Out.toStdString();
    EXPECT_EQ(QDir(P("in")).entryList(QDir::Files, QDir::Name),
              (QStringList{"a.jpg", "a.png", "b.jpg", "b.png"}));
}

// A name that is not UTF-8 (byte 0xFF) is converted like any other, its output named with the
// same bytes.
TEST_F(CliWatchTest, ANameThatIsNotUtf8IsConverted) {
    ASSERT_TRUE(StartWatching({"-f", "png"})) << Out.toStdString();
    const QByteArray source = NativeName(P("in")) + "/x\xFF.jpg";
    const QByteArray output = NativeName(P("in")) + "/x\xFF.png";
    // QTemporaryDir cannot remove what Qt cannot name.
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> removed(
        &output, [](const QByteArray* name) { ::unlink(name->constData()); });
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> removedSource(
        &source, [](const QByteArray* name) { ::unlink(name->constData()); });
    ASSERT_TRUE(WriteBytes(source, Jpeg(1)));
    ASSERT_TRUE(WriteFile(P("in/z.jpg"), Jpeg(2)));
    ASSERT_TRUE(WaitFor(Line("z.jpg", "z.png"))) << Out.toStdString();
    EXPECT_EQ(Out.count(" -> "), 2) << Out.toStdString();
    EXPECT_EQ(QImage::fromData(ReadBytes(output)).size(), QSize(64, 48));
    EXPECT_EQ(QString::fromUtf8(Watcher.readAllStandardError()), QString());
}

// TFolderWatcher on a real folder with real events and conversions, given the times by the test.
class FolderWatcherTest : public TTempFolderTest {
protected:
    struct TInotify {
        int Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        TInotify() = default;
        TInotify(const TInotify&) = delete;
        TInotify& operator=(const TInotify&) = delete;
        ~TInotify() {
            if (Fd >= 0)
                ::close(Fd);
        }
    };

    TCliCommand Command;
    TInotify Inotify;
    QString OutText, ErrText;
    QTextStream Out{&OutText}, Err{&ErrText};
    std::vector<QString> Taken; // the sources given to Convert, in order
    TConvertFunction Convert = [this](const QString& source, const TConvertOptions& options,
                                      TOutputPlanner* planner) {
        Taken.push_back(QFileInfo(source).fileName());
        return ConvertOneImage(source, options, planner);
    };
    const TWatchClock::time_point T0{};

    void SetUp() override {
        TTempFolderTest::SetUp();
        ASSERT_GE(Inotify.Fd, 0);
        ASSERT_TRUE(QDir().mkpath(P("in")));
        Command.WatchDir = P("in");
        Command.Options.FormatIndex = OutputFormatIndex(OutputFormatByCliName(u"png"));
    }
};

// A picture is taken only when it has been left alone for the settle interval after its writer
// closed it: an open, a write or another close begins the wait anew, and a file found changed at
// the end of the wait waits again. Its original is deleted, so a first piece taken would lose the
// whole picture.
TEST_F(FolderWatcherTest, APictureIsTakenOnlyOnceItHasSettled) {
    struct TCase {
        const char* What;
        // Opened again and its events read before the first wait is over, then written after it;
        // else written before it without its events read.
        bool SeenOpened;
    };
    const TCase cases[] = {{"opened again by its writer", true},
                           {"written again, its events not read yet", false}};
    Command.Options.DeleteOriginals = true;
    int seed = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TInotify inotify;
        TFolderWatcher watcher(Command, Out, Err, Convert, inotify.Fd, -1, 1000ms);
        ASSERT_TRUE(watcher.Start());
        Taken.clear();
        const QString name = QStringLiteral("p%1.jpg").arg(seed);
        const QByteArray whole = Jpeg(unsigned(seed++));
        QFile writer(P("in/" + name));
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        ASSERT_EQ(writer.write(whole.left(whole.size() / 2)), whole.size() / 2);
        writer.close();
        ASSERT_TRUE(watcher.Serve(T0));
        ASSERT_TRUE(writer.open(QIODevice::Append));
        auto writeTheRest = [&] {
            ASSERT_EQ(writer.write(whole.mid(whole.size() / 2)), whole.size() - whole.size() / 2);
            ASSERT_TRUE(writer.flush());
        };
        if (c.SeenOpened) {
            ASSERT_TRUE(watcher.Serve(T0 + 500ms));
        } else {
            writeTheRest();
        }
        ASSERT_TRUE(watcher.TakeDue(T0 + 1000ms));
        EXPECT_TRUE(Taken.empty());
        ASSERT_TRUE(watcher.NextDue());
        if (c.SeenOpened)
            writeTheRest();
        writer.close();
        ASSERT_TRUE(watcher.Serve(T0 + 1200ms));
        ASSERT_TRUE(watcher.TakeDue(T0 + 2199ms));
        EXPECT_TRUE(Taken.empty());
        ASSERT_TRUE(watcher.TakeDue(T0 + 2200ms));
        EXPECT_EQ(Taken, std::vector<QString>{name});
        EXPECT_EQ(ReadImage(P("in/" + QFileInfo(name).completeBaseName() + ".png")).size(),
                  QSize(64, 48));
        EXPECT_FALSE(QFile::exists(P("in/" + name)));
        ASSERT_TRUE(watcher.Serve(T0 + 3000ms)); // the watcher's own reading and writing
        ASSERT_TRUE(watcher.TakeDue(T0 + 10000ms));
        EXPECT_EQ(Taken.size(), 1u);
    }
    // With no settle interval, a picture is taken at the time its writer closed it.
    TFolderWatcher watcher(Command, Out, Err, Convert, Inotify.Fd, -1, 0ms);
    ASSERT_TRUE(watcher.Start());
    Taken.clear();
    ASSERT_TRUE(WriteFile(P("in/now.jpg"), Jpeg(9)));
    ASSERT_TRUE(watcher.Serve(T0));
    ASSERT_TRUE(watcher.TakeDue(T0));
    EXPECT_EQ(Taken, std::vector<QString>{"now.jpg"});
    EXPECT_EQ(ErrText, QString());
}

// A stop signal that comes during a conversion ends the watch after that picture, however many
// wait behind it.
TEST_F(FolderWatcherTest, AStopSignalEndsTheWatchAfterThePictureInHand) {
    const TWatchStopSignals stop;
    ASSERT_GE(stop.Fd(), 0);
    int calls = 0;
    const TConvertFunction signalling = [&](const QString& source, const TConvertOptions& options,
                                            TOutputPlanner* planner) {
        if (++calls == 1)
            std::raise(SIGTERM);
        return ConvertOneImage(source, options, planner);
    };
    TFolderWatcher watcher(Command, Out, Err, signalling, Inotify.Fd, stop.Fd(), 0ms);
    ASSERT_TRUE(watcher.Start());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(WriteFile(P(QStringLiteral("in/%1.jpg").arg(i, 2, 10, QChar(u'0'))), Jpeg(1)));
    ASSERT_TRUE(watcher.Serve(T0));
    EXPECT_FALSE(watcher.TakeDue(T0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(OutText.count(" -> "), 1) << OutText.toStdString();
    EXPECT_TRUE(watcher.NextDue()); // the rest still wait
}

// When the kernel's queue overflowed, the folder is looked through: every picture not converted
// yet is taken, while the pictures there at the start, the converted ones and the outputs are not.
TEST_F(FolderWatcherTest, AnOverflowedQueueTakesEveryPictureNotConvertedYet) {
    const QByteArray old = Jpeg(1);
    ASSERT_TRUE(WriteFile(P("in/old.jpg"), old));
    TFolderWatcher watcher(Command, Out, Err, Convert, Inotify.Fd, -1, 1000ms);
    ASSERT_TRUE(watcher.Start());
    ASSERT_TRUE(WriteFile(P("in/a.jpg"), Jpeg(2)));
    ASSERT_TRUE(watcher.Serve(T0));
    ASSERT_TRUE(watcher.TakeDue(T0 + 1000ms));
    ASSERT_EQ(Taken, std::vector<QString>{"a.jpg"});
    // Events lost: their pictures are in the folder, the queue holds nothing of them.
    for (const char* name : {"c.jpg", "b.jpg", ".hidden.jpg", "notes.txt"})
        ASSERT_TRUE(WriteFile(P("in/") + name, Jpeg(3)));
    ASSERT_TRUE(watcher.Handle(-1, IN_Q_OVERFLOW, {}, T0 + 2000ms));
    ASSERT_TRUE(watcher.TakeDue(T0 + 3000ms));
    EXPECT_EQ(Taken, (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg"}));
    ASSERT_TRUE(watcher.Handle(-1, IN_Q_OVERFLOW, {}, T0 + 4000ms));
    ASSERT_TRUE(watcher.TakeDue(T0 + 5000ms));
    EXPECT_EQ(Taken.size(), 3u);
    EXPECT_EQ(ReadFile(P("in/old.jpg")), old);
    EXPECT_FALSE(QFile::exists(P("in/old.png")));
}

} // namespace
