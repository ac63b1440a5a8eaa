// One instance per user: the program started while it runs ends at once with exit code 0 and
// shows nothing; once the first has ended, even without cleaning up, a new start runs.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the program in a folder of its own, so that its settings file lands there.
class TSandbox {
public:
    TSandbox() {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir().mkdir(RuntimeDir()));
        QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(QUARVEL_EXECUTABLE), Program()));
    }
    QString Program() const { return FDir.filePath(QStringLiteral("quarvel")); }
    QString RuntimeDir() const { return FDir.filePath(QStringLiteral("runtime")); }
    QString LockFile() const { return RuntimeDir() + QStringLiteral("/Quarvel.lock"); }

    void Start(QProcess& process) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Program(), {});
        QVERIFY(process.waitForStarted());
    }

    // The process id written into the lock file, 0 while there is none.
    qint64 LockHolder() const {
        QFile lock(LockFile());
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine().trimmed().toLongLong();
    }

private:
    QTemporaryDir FDir;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartEndsAtOnce() {
        TSandbox box;
        QProcess first;
        box.Start(first);
        QTRY_COMPARE_WITH_TIMEOUT(box.LockHolder(), first.processId(), 20000);

        QProcess second;
        box.Start(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(box.LockHolder(), first.processId());

        // The first one dies without cleaning up; the next start still runs.
        first.kill();
        QVERIFY(first.waitForFinished(20000));
        QVERIFY(QFile::exists(box.LockFile()));
        QProcess third;
        box.Start(third);
        QTRY_COMPARE_WITH_TIMEOUT(box.LockHolder(), third.processId(), 20000);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        if (!third.waitForFinished(10000)) {
            third.kill();
            third.waitForFinished(10000);
        }
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
