// The file managers' menus as installed (dist/filemanager): each lists the built-in presets by
// their names, and each Exec line runs: a preset's line converts the selection as
// "quarvel-cli --preset ID" does and sends one desktop notification (to a notification service
// of the test's own on a private session bus), and still converts without any bus; the window's
// line hands the files to the running instance.
#include "Languages.h"
#include "PresetChoices.h"
#include "Presets.h"
#include "SingleInstance.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

using TGroups = std::map<QString, std::map<QString, QString>>;

// The groups and keys of a desktop-entry-like file.
TGroups ReadGroups(const QString& path) {
    TGroups groups;
    QString group;
    for (const QString& line : QString::fromUtf8(ReadFile(path)).split(u'\n')) {
        // For "[Nemo Action]" the bracket closes at 12, so mid(1, 11) gives "Nemo Action". Other
        // lines split at their first '=' alone, so a value keeps any later one. Lines with neither
        // are dropped, and a repeated key keeps its last value.
        if (line.startsWith(u'['))
            group = line.mid(1, line.indexOf(u']') - 1);
        else if (line.contains(u'='))
            groups[group][line.section(u'=', 0, 0)] = line.section(u'=', 1);
    }
    return groups;
}

QString DistFile(const QString& name) {
    return QStringLiteral(QUARVEL_DIST_DIR "/filemanager/") + name;
}

} // namespace

// The desktop's notification service, as far as quarvel-cli uses it.
class TFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Grows while RunExec turns the event loop; presetLinesConvertAndNotify compares its size
    // before and after each run.
    QStringList Summaries;
public slots:
    // QtDBus picks the slot by its argument types, so the unnamed parameters have to stay. The id
    // returned is the count after adding, so the first one is 1.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
                const QStringList&, const QVariantMap&, int) {
        Summaries << summary;
        return uint(Summaries.size());
    }
};

class TestFileManagerActions : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QProcess FBus;
    QString FBusAddress;
    // Registered on the bus by address, so it has to live as long as the connection that
    // cleanupTestCase closes.
    TFakeNotifications FNotifications;

    // Runs an Exec line with `files` for %F, as the file manager would, until it ends.
    int RunExec(const QString& exec, const QStringList& files, const QString& busAddress) {
        // Plain splitting at blanks, with no quoting: an Exec line may hold only simple words. The
        // files go in afterwards, each as one argument, so a path with blanks stays whole.
        // "quarvel-cli --preset ID %F" with two files becomes five words.
        QStringList words = exec.split(u' ', Qt::SkipEmptyParts);
        const qsizetype at = words.indexOf(QStringLiteral("%F"));
        if (at >= 0) {
            words.removeAt(at);
            for (qsizetype i = 0; i < files.size(); ++i)
                words.insert(at + i, files[i]);
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        // Settings come from the test's own folder, not the user's. The runtime folder is the one
        // windowLineHandsTheFilesOver sets for this process, so the program and the test's server
        // share it.
        env.insert("XDG_CONFIG_HOME", FDir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        // The programs are found on the PATH, as the file manager finds the installed ones.
        process.start(QStringLiteral(QUARVEL_BIN_DIR "/") + words.takeFirst(), words);
        // Callers compare the result with 0, so -1 fails the test, both here and for a crash
        // below.
        if (!process.waitForStarted())
            return -1;
        // The test's notification service answers while the program waits.
        QDeadlineTimer hang(120000);
        // Notify runs in this thread, from this loop. A blocking waitForFinished would leave the
        // program's D-Bus call unanswered.
        while (process.state() != QProcess::NotRunning && !hang.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Two pictures in a folder of their own.
    QStringList Pictures(const QString& folder) {
        // The same two pictures are drawn anew for each folder. The byte-by-byte comparison
        // between folders in presetLinesConvertAndNotify rests on that.
        QDir().mkpath(FDir.filePath(folder));
        const QStringList files{FDir.filePath(folder + "/a.png"), FDir.filePath(folder + "/b.png")};
        PhotoLike(300, 200, 1).save(files[0]);
        QuadrantImage(2000, 100).save(files[1]);
        return files;
    }

private slots:
    // Qt Test calls these two by name, first and last, and runs the other slots in the order
    // declared.
    void initTestCase();
    void cleanupTestCase();
    void menusListTheBuiltInPresets();
    void presetLinesConvertAndNotify();
    void windowLineHandsTheFilesOver();
};

void TestFileManagerActions::initTestCase() {
    QVERIFY(FDir.isValid());
    QDir().mkpath(FDir.filePath("runtime"));
    // The XDG rules want a runtime folder that only its owner can enter.
    QFile::setPermissions(FDir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With --nofork the daemon stays a direct child, which cleanupTestCase can end. It prints its
    // address on standard output, where the loop below waits for a whole line.
    FBus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (!FBus.waitForStarted())
        QSKIP("dbus-daemon is not installed");
    while (!FBus.canReadLine() && FBus.waitForReadyRead(60000)) {
    }
    // If the daemon printed nothing, the line is empty and the check below stops the run.
    FBusAddress = QString::fromUtf8(FBus.readLine()).trimmed();
    QVERIFY(!FBusAddress.isEmpty());
    // A connection of its own, by name, so the service never appears on the user's session bus.
    QDBusConnection bus = QDBusConnection::connectToBus(FBusAddress, "notifications");
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerService("org.freedesktop.Notifications"));
    QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &FNotifications,
                               QDBusConnection::ExportAllSlots));
}

void TestFileManagerActions::cleanupTestCase() {
    QDBusConnection::disconnectFromBus("notifications");
    FBus.terminate();
    FBus.waitForFinished();
}

void TestFileManagerActions::menusListTheBuiltInPresets() {
    const TGroups menu = ReadGroups(DistFile("org.example.quarvel.servicemenu.desktop"));
    QStringList ids;
    for (const TPreset& preset : BuiltInPresets()) {
        ids << preset.Id;
        // at() throws when a group or key is absent, so a menu without the preset's item fails
        // here too.
        const auto dolphin = menu.at("Desktop Action " + preset.Id);
        QCOMPARE(dolphin.at("Name[ru]"), preset.Name);
        QCOMPARE(dolphin.at("Exec"), "quarvel-cli --notify --preset " + preset.Id + " -- %F");
        const TGroups nemo =
            ReadGroups(DistFile("org.example.quarvel." + preset.Id + ".nemo_action"));
        QCOMPARE(nemo.at("Nemo Action").at("Name[ru]"), "Quarvel → " + preset.Name);
        QCOMPARE(nemo.at("Nemo Action").at("Exec"), dolphin.at("Exec"));
    }
    // Order counts: the presets as BuiltInPresets gives them, then the window's item. Ids p and q
    // would give "p;q;window;".
    QCOMPARE(menu.at("Desktop Entry").at("Actions"), ids.join(';') + ";window;");
    QCOMPARE(menu.at("Desktop Action window").at("Name[ru]"), QString("Открыть в окне"));

    // Every item in every language the window speaks, by the window's own translations (English
    // as the name without a language).
    for (const TLanguage& language : ShippedLanguages()) {
        const QString code = QString::fromLatin1(language.Code);
        // Has to come before PresetShownName and translate, which answer in the language set now.
        ApplyLanguage(code);
        const QString key = code == u"en" ? QStringLiteral("Name") : "Name[" + code + "]";
        for (const TPreset& preset : BuiltInPresets()) {
            const QString shown = PresetShownName(preset);
            QCOMPARE(menu.at("Desktop Action " + preset.Id).at(key), shown);
            const TGroups nemo =
                ReadGroups(DistFile("org.example.quarvel." + preset.Id + ".nemo_action"));
            QCOMPARE(nemo.at("Nemo Action").at(key), "Quarvel → " + shown);
        }
        const QString window = QCoreApplication::translate("FileManagerMenus", "Открыть в окне");
        QCOMPARE(menu.at("Desktop Action window").at(key), window);
        QCOMPARE(ReadGroups(DistFile("org.example.quarvel.window.nemo_action"))
                     .at("Nemo Action")
                     .at(key),
                 "Quarvel → " + window);
    }
    // The language holds for the whole process, so it is put back for the tests that follow.
    ApplyLanguage(QStringLiteral("ru"));
}

void TestFileManagerActions::presetLinesConvertAndNotify() {
    struct TMenu {
        const char* File;
        const char* Group;
    };
    // %1 stands for the preset's id, in the group for one menu and in the file name for the other.
    // Where it is absent, replace changes nothing.
    const TMenu menus[] = {{"org.example.quarvel.servicemenu.desktop", "Desktop Action %1"},
                           {"org.example.quarvel.%1.nemo_action", "Nemo Action"}};
    for (const TPreset& preset : BuiltInPresets()) {
        // What the preset itself makes of the pictures.
        const QStringList given = Pictures(preset.Id + "-given");
        QCOMPARE(
            RunExec("quarvel-cli --preset " + preset.Id + " %F", given, "unix:path=/nonexistent"),
            0);
        const QStringList made =
            QDir(FDir.filePath(preset.Id + "-given")).entryList({"*"}, QDir::Files, QDir::Name);
        // The two originals and one result for each. As the originals are in the list, the
        // comparison below also shows that the menu's line leaves them as the plain preset does.
        QCOMPARE(made.size(), 4);
        for (const TMenu& m : menus) {
            const QString file = QString::fromLatin1(m.File).replace("%1", preset.Id);
            const QString exec = ReadGroups(DistFile(file))
                                     .at(QString::fromLatin1(m.Group).replace("%1", preset.Id))
                                     .at("Exec");
            for (const bool bus : {true, false}) {
                // A fresh folder for each run, so results of an earlier one can't be mistaken for
                // this one's.
                const QString folder = preset.Id + "-" + file + (bus ? "-bus" : "-nobus");
                const qsizetype before = FNotifications.Summaries.size();
                QCOMPARE(
                    RunExec(exec, Pictures(folder), bus ? FBusAddress : "unix:path=/nonexistent"),
                    0);
                for (const QString& name : made)
                    QVERIFY2(ReadFile(FDir.filePath(folder + "/" + name)) ==
                                 ReadFile(FDir.filePath(preset.Id + "-given/" + name)),
                             qPrintable(folder + "/" + name));
                // An exact count: a second notification fails, and so does one that arrives in the
                // run without a bus.
                QCOMPARE(FNotifications.Summaries.size(), before + (bus ? 1 : 0));
                if (bus)
                    QCOMPARE(FNotifications.Summaries.last(), QString("Quarvel: 2 converted"));
            }
        }
    }
}

void TestFileManagerActions::windowLineHandsTheFilesOver() {
    // Set before the lock and the server, so that they use the same runtime folder as the program
    // RunExec starts.
    qputenv("XDG_RUNTIME_DIR", FDir.filePath("runtime").toUtf8());
    // Makes this test the running instance that the window's line should find.
    QVERIFY(TakeSingleInstanceLock());
    TInstanceServer server;
    QVERIFY(server.Listen());
    QSignalSpy arrived(&server, &TInstanceServer::FilesArrived);
    const QStringList files = Pictures("window");
    const TGroups nemo = ReadGroups(DistFile("org.example.quarvel.window.nemo_action"));
    const TGroups dolphin = ReadGroups(DistFile("org.example.quarvel.servicemenu.desktop"));
    for (const QString& exec :
         {nemo.at("Nemo Action").at("Exec"), dolphin.at("Desktop Action window").at("Exec")}) {
        // Both menus' lines report to one spy; clearing it makes the count of 1 belong to this
        // line alone.
        arrived.clear();
        QCOMPARE(RunExec(exec, files, FBusAddress), 0);
        // The files may have arrived during RunExec or may still be on their way, so this waits
        // with the event loop running.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 60000);
        QCOMPARE(arrived.first().first().toStringList(), files);
    }
}

// The classes with Q_OBJECT are declared in this .cpp, so moc's output has to be included after
// them.
QTEST_MAIN(TestFileManagerActions)
#include "test_file_manager_actions.moc"
