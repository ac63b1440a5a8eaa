// "Добавить в меню файлового менеджера": the window writes each file manager's per-user entries,
// and every entry of a saved preset, run as its file manager runs it, converts the selection as
// "quarvel-cli --preset NAME" does, also for a name that needs quoting; the user's own Thunar
// actions are kept, and a second run replaces its entries instead of adding them again.
#include "FileManagerMenus.h"
#include "Presets.h"
#include "TestPictures.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kName = QStringLiteral("Мой 'набор' $HOME \"x\" 100%");

// Runs a program with arguments until it ends; its exit code.
int Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A command line as a POSIX shell (and GLib's parser) reads it, with the files for %F.
int RunShellCommand(QString command, const QStringList& files) {
    QStringList quoted;
    for (const QString& file : files)
        quoted << ShellQuoted(file);
    command.replace(QStringLiteral("%F"), quoted.join(u' '));
    return Run(QStringLiteral("/bin/sh"), {"-c", command});
}

// A desktop entry's Exec value as its rules read it: the value's escapes, then words with
// double-quoted parts whose \", \`, \$ and \\ stand for the character; %F the files.
int RunDesktopExec(const QString& value, const QStringList& files) {
    QString exec;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            exec += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
        } else
            exec += value[i];
    }
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u' ') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    QStringList arguments;
    for (const QString& w : words)
        if (w == u"%F")
            arguments += files;
        else
            arguments << QString(w).replace(QStringLiteral("%%"), QStringLiteral("%"));
    const QString program = arguments.takeFirst();
    return Run(program, arguments);
}

QString KeyOf(const QString& file, const QString& group, const QString& key) {
    QString current;
    for (const QString& line : QString::fromUtf8(ReadFile(file)).split(u'\n')) {
        if (line.startsWith(u'['))
            current = line.mid(1, line.indexOf(u']') - 1);
        else if (current == group && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestFileManagerMenus : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString P(const QString& name) const { return FDir.filePath(name); }
    QStringList Pictures(const QString& folder) const {
        QDir().mkpath(P(folder));
        const QStringList files{P(folder + "/a b.png"), P(folder + "/c.png")};
        PhotoLike(120, 80, 3).save(files[0]);
        QuadrantImage(60, 90).save(files[1]);
        return files;
    }
    void SameAsPreset(const QString& folder) const {
        for (const char* name : {"a b.jpg", "c.jpg"}) {
            const QByteArray made = ReadFile(P(folder + "/" + QString::fromUtf8(name)));
            QVERIFY2(!made.isEmpty(), qPrintable(folder + "/" + QString::fromUtf8(name)));
            QVERIFY2(made == ReadFile(P(QStringLiteral("direct/") + QString::fromUtf8(name))),
                     qPrintable(folder + "/" + QString::fromUtf8(name)));
        }
    }

private slots:
    void everyEntryConvertsAsThePreset();
};

void TestFileManagerMenus::everyEntryConvertsAsThePreset() {
    qputenv("XDG_CONFIG_HOME", P("config").toUtf8());
    qputenv("XDG_DATA_HOME", P("data").toUtf8());
    // The programs are found on the PATH, as a file manager finds the installed ones.
    qputenv("PATH", QByteArray(QUARVEL_BIN_DIR ":") + qgetenv("PATH"));
    TConvertOptions options;
    options.FormatIndex = 1; // jpg
    options.Resize = true;
    options.ResizeSpec.Mode = TResizeMode::Long;
    options.ResizeSpec.Width = 50;
    QString error;
    QVERIFY2(SaveUserPreset(kName, options, error), qPrintable(error));
    QVERIFY(QDir().mkpath(P("config/Thunar")));
    QVERIFY(WriteFile(P("config/Thunar/uca.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action><name>Mine"
                      "</name><unique-id>1-2</unique-id><command>true %F</command></action>\n"
                      "</actions>\n"));
    QCOMPARE(
        Run(QStringLiteral("quarvel-cli"), QStringList{"--preset", kName} + Pictures("direct")), 0);
    QVERIFY(QFileInfo::exists(P("direct/c.jpg")));

    TSeamsScope seams;
    QTemporaryDir settings;
    auto form = MakeForm(settings);
    form->FileManagerMenus->trigger();
    form->FileManagerMenus->trigger(); // a second time replaces, never adds
    QCOMPARE(seams.Fake.Boxes.size(), 2);
    QCOMPARE(seams.Fake.Boxes.last().Icon, TMessageIcon::Information);

    // Nautilus: a script per preset and one for the window, run with the selection.
    const QDir scripts(P("data/nautilus/scripts/Quarvel"));
    QCOMPARE(scripts.entryList(QDir::Files).size(), int(BuiltInPresets().size()) + 2);
    const QString script = scripts.filePath(kName);
    QVERIFY(QFileInfo(script).isExecutable());
    QCOMPARE(Run(script, Pictures("nautilus")), 0);
    SameAsPreset("nautilus");

    // Thunar: the user's action kept, each of ours once, the preset's command run.
    QDomDocument uca;
    QFile ucaFile(P("config/Thunar/uca.xml"));
    QVERIFY(ucaFile.open(QIODevice::ReadOnly));
    QVERIFY(uca.setContent(&ucaFile));
    QString command;
    QStringList names;
    for (QDomElement a = uca.documentElement().firstChildElement("action"); !a.isNull();
         a = a.nextSiblingElement("action")) {
        names << a.firstChildElement("name").text();
        if (a.firstChildElement("name").text() == "Quarvel → " + kName)
            command = a.firstChildElement("command").text();
    }
    QCOMPARE(names.count("Mine"), 1);
    QCOMPARE(names.count("Quarvel → " + kName), 1);
    QCOMPARE(names.size(), 1 + int(BuiltInPresets().size()) + 2);
    QCOMPARE(RunShellCommand(command, Pictures("thunar")), 0);
    SameAsPreset("thunar");

    // Dolphin: the user's service menu, valid as far as a desktop validator knows service menus.
    const QString serviceMenu = P("data/kio/servicemenus/org.example.quarvel.user.desktop");
    QVERIFY(QFileInfo(serviceMenu).isExecutable());
    QCOMPARE(KeyOf(serviceMenu, "Desktop Action user-1", "Name"), kName);
    QCOMPARE(
        RunDesktopExec(KeyOf(serviceMenu, "Desktop Action user-1", "Exec"), Pictures("dolphin")),
        0);
    SameAsPreset("dolphin");
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {serviceMenu});
        QVERIFY(validate.waitForFinished(60000));
        const QStringList said =
            QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError())
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : said)
            QVERIFY2(line.contains("but the type is \"Service\""), qPrintable(line));
    }

    // Nemo: the user's action.
    const QString nemo = P("data/nemo/actions/org.example.quarvel.user-1.nemo_action");
    QCOMPARE(KeyOf(nemo, "Nemo Action", "Name"), "Quarvel → " + kName);
    QCOMPARE(RunShellCommand(KeyOf(nemo, "Nemo Action", "Exec"), Pictures("nemo")), 0);
    SameAsPreset("nemo");

    // With no preset of the user's left, their Dolphin and Nemo entries go.
    QVERIFY(DeleteUserPreset(kName, error));
    form->FileManagerMenus->trigger();
    QVERIFY(!QFileInfo::exists(serviceMenu));
    QVERIFY(!QFileInfo::exists(nemo));
    QVERIFY(!QFileInfo::exists(script));
}

QTEST_MAIN(TestFileManagerMenus)
#include "test_file_manager_menus.moc"
