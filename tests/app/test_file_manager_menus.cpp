// "Добавить в меню файлового менеджера": the window writes each file manager's per-user entries,
// and every entry of a saved preset, run as its file manager runs it, converts the selection as
// "quarvel-cli --preset NAME" does, also for a name that needs quoting; the user's own Thunar
// actions are kept, and a second run replaces its entries instead of adding them again. Hostile
// preset names and file names, expanded by each file manager's rules (key files and command lines
// read by GLib itself), run nothing but the converter, which gets the name and the files intact.
#include <glib.h>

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

// Runs a program with arguments until it ends, in `folder` when one is given; its exit code.
int Run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A line split into words by GLib's shell rules, as Nemo and GLib's desktop entries do (no shell
// runs); empty when GLib refuses the line.
QStringList GShellWords(const QString& line) {
    int count = 0;
    gchar** words = nullptr;
    QStringList result;
    if (!g_shell_parse_argv(line.toUtf8().constData(), &count, &words, nullptr))
        return result;
    for (int i = 0; i < count; ++i)
        result << QString::fromUtf8(words[i]);
    g_strfreev(words);
    return result;
}

QString GShellQuoted(const QString& word) {
    gchar* quoted = g_shell_quote(word.toUtf8().constData());
    const QString result = QString::fromUtf8(quoted);
    g_free(quoted);
    return result;
}

// A key's value as GLib's key-file reader gives it (Nemo, GLib's desktop entries); null when the
// file or the value is refused.
QString KeyOf(const QString& file, const QString& group, const QString& key) {
    GKeyFile* keys = g_key_file_new();
    QString value;
    if (g_key_file_load_from_file(keys, QFile::encodeName(file).constData(), G_KEY_FILE_NONE,
                                  nullptr)) {
        if (gchar* text = g_key_file_get_string(keys, group.toUtf8().constData(),
                                                key.toUtf8().constData(), nullptr)) {
            value = QString::fromUtf8(text);
            g_free(text);
        }
    }
    g_key_file_free(keys);
    return value;
}

// The groups of a key file with the given key and value.
QString GroupWith(const QString& file, const QString& key, const QString& value) {
    GKeyFile* keys = g_key_file_new();
    QString found;
    if (g_key_file_load_from_file(keys, QFile::encodeName(file).constData(), G_KEY_FILE_NONE,
                                  nullptr)) {
        gchar** groups = g_key_file_get_groups(keys, nullptr);
        for (gchar** g = groups; *g; ++g)
            if (KeyOf(file, QString::fromUtf8(*g), key) == value)
                found = QString::fromUtf8(*g);
        g_strfreev(groups);
    }
    g_key_file_free(keys);
    return found;
}

// Thunar: its codes expanded in the command (each name quoted for the shell, "%%" a "%", codes it
// does not know dropped), then "sh -c".
int RunThunar(const QString& command, const QStringList& files, const QString& folder = {}) {
    QStringList quoted;
    for (const QString& file : files)
        quoted << GShellQuoted(file);
    QString line;
    for (qsizetype i = 0; i < command.size(); ++i) {
        if (command[i] != u'%' || i + 1 == command.size()) {
            line += command[i];
            continue;
        }
        const QChar code = command[++i];
        if (code == u'%')
            line += u'%';
        else if (code == u'f' || code == u'u')
            line += quoted.value(0);
        else if (code == u'F' || code == u'U')
            line += quoted.join(u' ');
        else if (code == u'n' || code == u'N' || code == u'd' || code == u'D')
            line += quoted.join(u' ');
    }
    return Run(QStringLiteral("/bin/sh"), {"-c", line}, folder);
}

// Nemo: from the first "%" on, each code it knows is replaced by the names (quotes, tabs and
// backslashes escaped, and spaces with EscapeSpaces=true); it stops at a "%" that starts no code
// of its. The line is then split by GLib's shell rules and run without a shell.
int RunNemo(const QString& action, const QStringList& files, const QString& folder = {}) {
    const QString exec = KeyOf(action, "Nemo Action", "Exec");
    if (exec.isNull())
        return -2;
    const bool escapeSpaces = KeyOf(action, "Nemo Action", "EscapeSpaces") == u"true";
    QStringList escaped;
    for (const QString& file : files) {
        QString name;
        for (const QChar c : file) {
            if (c == u'\'' || c == u'"' || c == u'\t' || c == u'\\')
                name += u'\\';
            if (c == u' ' && escapeSpaces)
                name += u'\\';
            name += c;
        }
        escaped << name;
    }
    QString line = exec;
    for (qsizetype at = line.indexOf(u'%'); at >= 0 && at + 1 < line.size();) {
        const QChar code = line[at + 1];
        QString insert;
        if (code == u'F' || code == u'U' || code == u'D')
            insert = escaped.join(u' ');
        else if (code == u'f' || code == u'N' || code == u'P' || code == u'p')
            insert = escaped.value(0);
        else
            break;
        line.replace(at, 2, insert);
        at = line.indexOf(u'%', at + insert.size());
    }
    QStringList words = GShellWords(line);
    if (words.isEmpty())
        return -3;
    const QString program = words.takeFirst();
    return Run(program, words, folder);
}

// A desktop entry's Exec (Dolphin's service menus) as GLib's desktop entries run it: "%f", "%F",
// "%u", "%U" become the names quoted for the shell, "%%" a "%", other codes go; then split into
// words by the shell rules and run without a shell.
int RunDesktopExec(const QString& exec, const QStringList& files, const QString& folder = {}) {
    if (exec.isNull())
        return -2;
    QStringList quoted;
    for (const QString& file : files)
        quoted << GShellQuoted(file);
    QString line;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != u'%' || i + 1 == exec.size()) {
            line += exec[i];
            continue;
        }
        const QChar code = exec[++i];
        if (code == u'%')
            line += u'%';
        else if (code == u'F' || code == u'U')
            line += quoted.join(u' ');
        else if (code == u'f' || code == u'u')
            line += quoted.value(0);
    }
    QStringList words = GShellWords(line);
    if (words.isEmpty())
        return -3;
    const QString program = words.takeFirst();
    return Run(program, words, folder);
}

// The Thunar actions of uca.xml: name -> command.
QMap<QString, QString> ThunarCommands(const QString& file) {
    QMap<QString, QString> commands;
    QDomDocument uca;
    QFile ucaFile(file);
    if (!ucaFile.open(QIODevice::ReadOnly) || !uca.setContent(&ucaFile))
        return commands;
    for (QDomElement a = uca.documentElement().firstChildElement("action"); !a.isNull();
         a = a.nextSiblingElement("action"))
        commands.insert(a.firstChildElement("name").text(), a.firstChildElement("command").text());
    return commands;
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
    void hostileNamesRunOnlyTheConverter();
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
    QCOMPARE(RunThunar(command, Pictures("thunar")), 0);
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
    QCOMPARE(RunNemo(nemo, Pictures("nemo")), 0);
    SameAsPreset("nemo");

    // With no preset of the user's left, their Dolphin and Nemo entries go.
    QVERIFY(DeleteUserPreset(kName, error));
    form->FileManagerMenus->trigger();
    QVERIFY(!QFileInfo::exists(serviceMenu));
    QVERIFY(!QFileInfo::exists(nemo));
    QVERIFY(!QFileInfo::exists(script));
}

void TestFileManagerMenus::hostileNamesRunOnlyTheConverter() {
    qputenv("XDG_CONFIG_HOME", P("hostile/config").toUtf8());
    qputenv("XDG_DATA_HOME", P("hostile/data").toUtf8());
    // Names that once made an entry run a command, split its words or lose its name.
    const QStringList presets{"p%fq%F",         "Quality 100%", "Mom's photos",
                              "back\\slash\\n", "$(touch y)",   "`touch z`",
                              "a;touch x;b",    " spaced ",     "--delete-originals",
                              "%%F %U",         "\"dq\" & <x>"};
    // Names no preset may have: each could start a line, a key or a path of its own.
    const QStringList refused{"nl\nExec=touch pwned\nSelection=any",
                              "tab\there",
                              "cr\rx",
                              "x.ini",
                              "site.INI",
                              QStringLiteral("a\u2028b"),
                              "a/b"};
    const QStringList fileNames{"a;touch x;b.jpg", "$(touch y).jpg", "`touch z`.jpg",
                                "it's.jpg",        "sp ace.jpg",     "--delete-originals.jpg",
                                "pct%F%%.jpg",     "q\"uote.jpg",    "back\\slash.jpg"};
    QVERIFY(QDir().mkpath(P("hostile/files")));
    QVERIFY(QDir().mkpath(P("hostile/cwd")));
    QStringList files;
    for (const QString& name : fileNames) {
        files << P("hostile/files/" + name);
        QVERIFY(WriteFile(files.last(), "x"));
    }
    // The converter and the window stand-ins write their arguments down, one per line of NULs.
    const QString record = P("hostile/record");
    const QString recorder = P("hostile/bin/convert it");
    QVERIFY(QDir().mkpath(P("hostile/bin")));
    QVERIFY(WriteFile(recorder, ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > " +
                                 ShellQuoted(record) + "\n")
                                    .toUtf8()));
    QFile::setPermissions(recorder, QFile::permissions(recorder) | QFile::ExeOwner);
    const auto recorded = [&] {
        QStringList words = QString::fromUtf8(ReadFile(record)).split(QChar(0));
        words.removeLast();
        QFile::remove(record);
        // A name given by its bytes in hexadecimal is read back as quarvel-cli reads it.
        if (words.size() > 2 && words[1] == u"--preset-hex") {
            words[1] = QStringLiteral("--preset");
            words[2] = QString::fromUtf8(QByteArray::fromHex(words[2].toLatin1()));
        }
        return words;
    };

    QString error;
    for (const QString& name : refused) {
        QVERIFY2(!PresetNameProblem(name).isEmpty(), qPrintable(name));
        QVERIFY2(!SaveUserPreset(name, TConvertOptions{}, error), qPrintable(name));
    }
    // A file put into the presets folder by hand under such a name is not offered.
    QVERIFY(QDir().mkpath(PresetFolder()));
    QVERIFY(WriteFile(PresetFile(refused[0]), "[Preset]\n"));
    for (const QString& name : presets)
        QVERIFY2(SaveUserPreset(name, TConvertOptions{}, error), qPrintable(error));
    QCOMPARE(UserPresetNames().size(), presets.size());
    TMenuPrograms programs;
    programs.Cli = recorder;
    programs.Window = recorder;
    QVERIFY2(WriteFileManagerMenus(programs, error), qPrintable(error));

    const QString serviceMenu = P("hostile/data/kio/servicemenus/org.example.quarvel.user.desktop");
    const QMap<QString, QString> thunar = ThunarCommands(P("hostile/config/Thunar/uca.xml"));
    const QDir nemoFolder(P("hostile/data/nemo/actions"));
    QStringList nemoActions;
    for (const QString& file : nemoFolder.entryList({"*.nemo_action"}, QDir::Files))
        nemoActions << nemoFolder.filePath(file);
    QCOMPARE(nemoActions.size(), presets.size());
    for (const QString& name : presets) {
        const QStringList expected = QStringList{"--notify", "--preset", name, "--"} + files;
        // Nautilus runs the script with the selection.
        QCOMPARE(Run(P("hostile/data/nautilus/scripts/Quarvel/" + name), files, P("hostile/cwd")),
                 0);
        QCOMPARE(recorded(), expected);
        QVERIFY2(thunar.contains("Quarvel → " + name), qPrintable(name));
        QCOMPARE(RunThunar(thunar["Quarvel → " + name], files, P("hostile/cwd")), 0);
        QCOMPARE(recorded(), expected);
        const QString group = GroupWith(serviceMenu, "Name", name);
        QVERIFY2(!group.isEmpty(), qPrintable(name));
        QCOMPARE(RunDesktopExec(KeyOf(serviceMenu, group, "Exec"), files, P("hostile/cwd")), 0);
        QCOMPARE(recorded(), expected);
        QString nemo;
        for (const QString& action : nemoActions)
            if (KeyOf(action, "Nemo Action", "Name") == "Quarvel → " + name)
                nemo = action;
        QVERIFY2(!nemo.isEmpty(), qPrintable(name));
        QCOMPARE(RunNemo(nemo, files, P("hostile/cwd")), 0);
        QCOMPARE(recorded(), expected);
    }
    // The window's item hands it the files alone.
    QCOMPARE(RunThunar(thunar[QStringLiteral("Quarvel → Открыть в окне")], files, P("hostile/cwd")),
             0);
    QCOMPARE(recorded(), files);
    // Nothing else ran: no command of a name left a file behind.
    QCOMPARE(QDir(P("hostile/cwd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(P("hostile/files")).entryList(QDir::Files).size(), fileNames.size());
}

QTEST_MAIN(TestFileManagerMenus)
#include "test_file_manager_menus.moc"
