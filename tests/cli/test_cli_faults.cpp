// quarvel-cli itself under faults: stopped by SIGTERM or SIGINT while it writes (no hidden ".part"
// file stays, exit 143 or 130, no original deleted), a full disk (a file-size limit on the child,
// which every user may set), a name that is not UTF-8 on its command line, and the reasons it
// prints for sources it cannot open.
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Cli = QStringLiteral(QUARVEL_CLI_PATH);

class CliFaultTest : public TTempFolderTest {
protected:
    QStringList Leftovers() const {
        QStringList found;
        for (const QString& name : FolderEntries(Dir.path()))
            if (name.contains(QStringLiteral(".part")))
                found << name;
        return found;
    }
    // Starts quarvel-cli (or `program`) with English system messages.
    void Start(QProcess& process, const QStringList& arguments,
               const QString& program = Cli) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
};

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// A stop signal while an output is being written: the temporary file in hand is removed, the
// process ends with 128 + the signal, and no original is deleted after the stop.
TEST_F(CliFaultTest, StopSignalsRemoveTheFileInHand) {
    ASSERT_TRUE(PhotoLike(2000, 1500).save(P("big.png"), "PNG"));
    const QByteArray source = FileHash(P("big.png"));
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QProcess process;
        Start(process, {"-f", "tif", "--delete-originals", P("big.png")});
        // Waits until the output's temporary file exists: the picture is being written.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Leftovers().isEmpty() && process.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(Leftovers().isEmpty()) << "the write was never seen";
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(FileHash(P("big.png")), source);
        EXPECT_FALSE(QFileInfo::exists(P("big.tif")));
    }
}

// A full disk, as a file-size limit shows it: the write fails with the system's reason, nothing
// is left behind, the original stays although its deletion was asked for, the exit status is 1.
TEST_F(CliFaultTest, FullDiskFailsTheWriteAndKeepsTheOriginal) {
    ASSERT_TRUE(PhotoLike(400, 300).save(P("photo.png"), "PNG"));
    const QByteArray source = FileHash(P("photo.png"));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of a signal
    });
    Start(process, {"-f", "bmp", "--delete-originals", P("photo.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(
        QStringLiteral("could not write %1: %2").arg(P("photo.bmp"), SystemText(EFBIG))))
        << err.toStdString();
    EXPECT_EQ(FileHash(P("photo.png")), source);
    EXPECT_EQ(FolderEntries(Dir.path()), QStringList{"photo.png"});
}

// A file name that is not valid UTF-8 given on the command line is converted under its own bytes.
TEST_F(CliFaultTest, NameThatIsNotUtf8IsConverted) {
    const QByteArray folder = QFile::encodeName(Dir.path()) + '/';
    const QByteArray source = folder + "a\xFF" + "b.png";
    const QByteArray output = folder + "a\xFF" + "b.jpg";
    ASSERT_TRUE(PhotoLike(40, 30).save(P("plain.png"), "PNG"));
    ASSERT_EQ(::rename((folder + "plain.png").constData(), source.constData()), 0);
    // The shell builds the argument's bytes; QProcess would pass text.
    QProcess shell;
    shell.setWorkingDirectory(Dir.path());
    shell.start(QStringLiteral("/bin/sh"),
                {"-c", "exec \"$0\" -f jpg --delete-originals \"$(printf 'a\\377b.png')\"", Cli});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    struct stat st {};
    EXPECT_EQ(::stat(output.constData(), &st), 0);
    EXPECT_NE(::stat(source.constData(), &st), 0) << "the original was deleted as asked";
    ::unlink(output.constData()); // Qt's clean-up of the folder cannot name it
}

// The JSON report of an entry whose name is not UTF-8 carries its numbers and its exact name.
TEST_F(CliFaultTest, ReportOfANameThatIsNotUtf8) {
    const QByteArray folder = QFile::encodeName(Dir.path()) + '/';
    ASSERT_TRUE(PhotoLike(40, 30).save(P("plain.png"), "PNG"));
    ASSERT_EQ(
        ::rename((folder + "plain.png").constData(), (folder + "a\xFF" + "b.png").constData()), 0);
    QProcess shell;
    shell.setWorkingDirectory(Dir.path());
    shell.start(QStringLiteral("/bin/sh"),
                {"-c", "exec \"$0\" -f png --report json \"$(printf 'a\\377b.png')\"", Cli});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QJsonObject entry =
        QJsonDocument::fromJson(shell.readAllStandardOutput().split('\n').first()).object();
    EXPECT_EQ(entry["width"].toInt(), 40);
    EXPECT_EQ(entry["height"].toInt(), 30);
    EXPECT_GT(entry["bytes"].toInt(), 0);
    EXPECT_EQ(QByteArray::fromBase64(entry["source_base64"].toString().toLatin1()),
              QByteArray("a\xFF"
                         "b.png"));
    EXPECT_EQ(QByteArray::fromBase64(entry["output_base64"].toString().toLatin1()),
              QByteArray("a\xFF"
                         "b (2).png"));
    ::unlink((folder + "a\xFF" + "b.png").constData()); // Qt's clean-up of the folder cannot name
    ::unlink((folder + "a\xFF" + "b (2).png").constData());
}

// The reason printed for a source that cannot be opened is the one of the failing call: a link
// loop is no "no such file", a file without read permission no "not a picture".
TEST_F(CliFaultTest, ReasonsComeFromTheFailingCall) {
    ASSERT_EQ(::symlink("loop.png", QFile::encodeName(P("loop.png")).constData()), 0);
    ASSERT_TRUE(PhotoLike(40, 30).save(P("secret.png"), "PNG"));
    ASSERT_TRUE(QFile::setPermissions(P("secret.png"), QFileDevice::Permissions()));
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0); // "nobody" may look in
    // A copy of the program beside the files, since "nobody" may not reach the build folder (a
    // checkout in a private temporary folder).
    const QString cli = P("quarvel-cli");
    ASSERT_TRUE(QFile::copy(Cli, cli));
    QProcess process;
    if (::geteuid() == 0) // root reads anything: the check runs as "nobody"
        process.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    Start(process, {"-f", "bmp", P("loop.png"), P("secret.png")}, cli);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_NE(process.exitCode(), 99) << "could not become another user";
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(P("loop.png") + ": could not read: " + SystemText(ELOOP)))
        << err.toStdString();
    EXPECT_TRUE(err.contains(P("secret.png") + ": could not read: " + SystemText(EACCES)))
        << err.toStdString();
}

// Under a file-size limit with SIGXFSZ at its default (as a shell's ulimit -f leaves it), the
// write past the limit fails its entry with the system's reason and leaves no partial file; the
// entries after it are converted and the exit status is 1.
TEST_F(CliFaultTest, FileSizeLimitFailsTheEntryNotTheBatch) {
    ASSERT_TRUE(PhotoLike(400, 300).save(P("big.png"), "PNG"));
    ASSERT_TRUE(PhotoLike(20, 10).save(P("small.png"), "PNG"));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    });
    Start(process, {"-f", "bmp", "--jobs", "1", P("big.png"), P("small.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("%1: could not write %2: %3")
                                 .arg(P("big.png"), P("big.bmp"), SystemText(EFBIG))))
        << err.toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()),
              P("small.png") + " -> " + P("small.bmp") + "\n");
    EXPECT_EQ(FolderEntries(Dir.path()), (QStringList{"big.png", "small.bmp", "small.png"}));
}

// Standard output into a pipe whose reader has gone (SIGPIPE at its default, as under a shell):
// every output is still written, and the exit status says that not all went well.
TEST_F(CliFaultTest, ClosedStandardOutputStillWritesEveryOutput) {
    ASSERT_TRUE(PhotoLike(40, 30).save(P("a.png"), "PNG"));
    ASSERT_TRUE(PhotoLike(30, 20).save(P("b.png"), "PNG"));
    for (const char* report : {"text", "json"}) {
        SCOPED_TRACE(report);
        QFile::remove(P("a.jpg"));
        QFile::remove(P("b.jpg"));
        QProcess process;
        process.setChildProcessModifier([] {
            // Standard output: a pipe nobody reads any more.
            int ends[2];
            if (::pipe(ends) != 0)
                ::_exit(99);
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[1]);
            ::signal(SIGPIPE, SIG_DFL);
        });
        Start(process, {"-f", "jpg", "--report", report, P("a.png"), P("b.png")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(process.readAllStandardError().contains("could not write to standard output"));
        EXPECT_EQ(ReadImage(P("a.jpg")).size(), QSize(40, 30));
        EXPECT_EQ(ReadImage(P("b.jpg")).size(), QSize(30, 20));
    }
}
