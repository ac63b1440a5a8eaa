// A later start of the program while a window runs: the real executable hands the files of its
// command line to the running window over the local socket and ends with exit code 0; without
// files it only brings the window to the front. The running window is this test's own.
#include "WindowFixture.h"

#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

namespace {

QStringList Paths(const TForm1& form) {
    QStringList paths;
    for (int i = 0; i < form.EntryCount(); ++i)
        paths << form.EntryPath(i);
    return paths;
}

} // namespace

class TestSecondStart : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<TForm1> FForm;

    QString RuntimeDir() const { return FDir.filePath(QStringLiteral("runtime")); }

    // Runs the real program in `workingDir` with `arguments` until it ends; the window is served
    // meanwhile.
    int StartAgain(const QStringList& arguments, QByteArray* errors = nullptr) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The messages checked below are the Russian ones: a Russian desktop, whatever this one is.
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(FDir.path());
        process.start(QStringLiteral(QUARVEL_EXECUTABLE), arguments);
        if (!process.waitForStarted())
            return -1;
        // Serve the window while the program waits for its answer.
        QDeadlineTimer deadline(20000);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir().mkdir(RuntimeDir()));
        QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", RuntimeDir().toUtf8());
        // A socket file left behind by an instance that crashed does not stop the next one.
        QVERIFY(WriteFile(InstanceSocketPath(), "stale"));
        FForm = std::make_unique<TForm1>(TForm1Options{SettingsPath(FDir), true});
        QVERIFY(!FForm->StoppedByGuard());
        ShowActive(*FForm);
        QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("album")));
        for (const char* name :
             {"c.jpg", "d e.png", "Фото.gif", "notes.txt", "album/x.webp", "album/list.txt"})
            QVERIFY(WriteFile(FDir.filePath(QString::fromUtf8(name)), "picture"));
    }

    // Names are taken as a drop takes them: a folder gives its pictures, a file of another kind
    // is refused.
    void filesJoinTheRunningWindow() {
        QByteArray errors;
        const QString absolute = FDir.filePath(QStringLiteral("d e.png"));
        QCOMPARE(StartAgain({QStringLiteral("c.jpg"), absolute, QStringLiteral("missing.gif"),
                             QUrl::fromLocalFile(FDir.filePath(QString::fromUtf8("Фото.gif")))
                                 .toString(QUrl::FullyEncoded),
                             QStringLiteral("album"), QStringLiteral("notes.txt")},
                            &errors),
                 0);
        QCOMPARE(Paths(*FForm), QStringList({FDir.filePath(QStringLiteral("c.jpg")), absolute,
                                             FDir.filePath(QString::fromUtf8("Фото.gif")),
                                             FDir.filePath(QStringLiteral("album/x.webp"))}));
        QCOMPARE(FForm->PanelText(0), QString::fromUtf8("Всего: 4"));
        QCOMPARE(FForm->RefusedNoteText(),
                 QString::fromUtf8("Не добавлено файлов неизвестного формата: 1"));
        QVERIFY2(
            QString::fromUtf8(errors).contains(QString::fromUtf8("нет такого файла: missing.gif")),
            errors.constData());
    }

    void withoutFilesTheWindowComesToTheFront() {
        const int before = FForm->EntryCount();
        FForm->showMinimized();
        QTRY_VERIFY(FForm->isMinimized());
        QCOMPARE(StartAgain({}), 0);
        QTRY_VERIFY(!FForm->isMinimized());
        QTRY_VERIFY(FForm->isActiveWindow());
        QCOMPARE(FForm->EntryCount(), before);
    }

    void aStrangerOnTheSocketChangesNothing() {
        const int before = FForm->EntryCount();
        QLocalSocket stranger;
        stranger.connectToServer(InstanceSocketPath());
        QVERIFY(stranger.waitForConnected(5000));
        stranger.write("GET / HTTP/1.0\r\n\r\n");
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(FForm->EntryCount(), before);
        // The next start is still served.
        QCOMPARE(StartAgain({QStringLiteral("c.jpg")}), 0);
        QCOMPARE(FForm->EntryCount(), before + 1);
    }

    void cleanupTestCase() { FForm.reset(); }
};

QTEST_MAIN(TestSecondStart)
#include "test_second_start.moc"
