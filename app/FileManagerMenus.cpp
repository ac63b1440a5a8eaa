#include "FileManagerMenus.h"

#include "DesktopEntry.h"

#include "PresetChoices.h"
#include "Presets.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kAppId = QStringLiteral("org.example.quarvel");
const QString kUniquePrefix = QStringLiteral("quarvel-");

QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base;
}

// One menu item: what it shows and the preset it names on quarvel-cli's command line (empty for
// the window's item).
struct TItem {
    QString Label;
    QString Preset;
};

QList<TItem> Items(bool builtIn, bool user) {
    QList<TItem> items;
    if (builtIn)
        for (const TPreset& preset : BuiltInPresets())
            items.push_back({PresetShownName(preset), preset.Id});
    if (user)
        for (const QString& name : UserPresetNames())
            if (!BuiltInPreset(name))
                items.push_back({name, name});
    return items;
}

bool Write(const QString& path, const QByteArray& bytes, bool executable, QString& error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = path;
        return false;
    }
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// A label as a file name: "/" has no place in one.
QString FileLabel(const QString& label) {
    QString name = label;
    name.replace(u'/', u'∕');
    return name;
}

// Thunar's command: run by "sh -c" after its "%" codes are expanded ("%%" is a "%"), each word
// quoted for the shell and the selection's names at the end. (The window takes every argument
// for a file; quarvel-cli is given "--" before them.)
QString ThunarCommand(const QStringList& words) {
    QStringList quoted;
    for (const QString& word : words)
        quoted << ShellQuoted(word).replace(u'%', QStringLiteral("%%"));
    return quoted.join(u' ') + QStringLiteral(" %F");
}

// A Nemo action's command, before the key file's escapes: Nemo replaces "%F", "%f", "%U", "%P"
// and its other codes wherever they stand (it knows no "%%") and splits the result into words as
// a shell would, running no shell. A preset name holding a "%" goes as its bytes in hexadecimal.
QString NemoCommand(const QString& cli, const QString& preset) {
    const QString presetWords =
        preset.contains(u'%')
            ? QStringLiteral("--preset-hex ") + QString::fromLatin1(preset.toUtf8().toHex())
            : QStringLiteral("--preset ") + ShellQuoted(preset);
    return ShellQuoted(cli) + QStringLiteral(" --notify ") + presetWords + QStringLiteral(" -- %F");
}

bool WriteNautilus(const TMenuPrograms& programs, QString& error) {
    const QString folder = UserDataFolder() + QStringLiteral("/nautilus/scripts/Quarvel");
    QDir(folder).removeRecursively();
    for (const TItem& item : Items(true, true)) {
        const QString script =
            QStringLiteral("#!/bin/sh\n# Quarvel: the pictures selected in Nautilus, converted "
                           "with a preset.\nexec %1 --notify --preset %2 -- \"$@\"\n")
                .arg(ShellQuoted(programs.Cli), ShellQuoted(item.Preset));
        if (!Write(folder + u'/' + FileLabel(item.Label), script.toUtf8(), true, error))
            return false;
    }
    const QString window = QStringLiteral("#!/bin/sh\n# Quarvel: the pictures selected in "
                                          "Nautilus, handed to the window.\nexec %1 \"$@\"\n")
                               .arg(ShellQuoted(programs.Window));
    return Write(folder + u'/' + QCoreApplication::translate("FileManagerMenus", "Открыть в окне"),
                 window.toUtf8(), true, error);
}

void AddThunarAction(QDomDocument& document, QDomElement& actions, const QString& id,
                     const QString& name, const QString& command) {
    QDomElement action = document.createElement(QStringLiteral("action"));
    const auto add = [&](const char* tag, const QString& text) {
        QDomElement element = document.createElement(QString::fromLatin1(tag));
        if (!text.isNull())
            element.appendChild(document.createTextNode(text));
        action.appendChild(element);
    };
    add("icon", kAppId);
    add("name", QStringLiteral("Quarvel → ") + name);
    add("submenu", QString(""));
    add("unique-id", kUniquePrefix + id);
    add("command", command);
    add("description", QString(""));
    add("range", QString(""));
    add("patterns", QStringLiteral("*"));
    add("image-files", QString());
    actions.appendChild(action);
}

bool WriteThunar(const TMenuPrograms& programs, QString& error) {
    const QString path = ConfigFolder() + QStringLiteral("/Thunar/uca.xml");
    QDomDocument document;
    QFile existing(path);
    if (existing.exists()) {
        // A file that cannot be read is the user's: it is never written over.
        if (!existing.open(QIODevice::ReadOnly) || !document.setContent(&existing)) {
            error = path;
            return false;
        }
    } else
        document.setContent(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<actions>\n</actions>\n"));
    QDomElement actions = document.documentElement();
    if (actions.tagName() != QLatin1String("actions")) {
        error = path;
        return false;
    }
    // The actions of an earlier run go; the user's own stay.
    for (QDomElement action = actions.firstChildElement(QStringLiteral("action"));
         !action.isNull();) {
        const QDomElement next = action.nextSiblingElement(QStringLiteral("action"));
        if (action.firstChildElement(QStringLiteral("unique-id")).text().startsWith(kUniquePrefix))
            actions.removeChild(action);
        action = next;
    }
    int number = 0;
    for (const TItem& item : Items(true, true))
        AddThunarAction(
            document, actions, QString::number(++number), item.Label,
            ThunarCommand({programs.Cli, QStringLiteral("--notify"), QStringLiteral("--preset"),
                           item.Preset, QStringLiteral("--")}));
    AddThunarAction(document, actions, QStringLiteral("window"),
                    QCoreApplication::translate("FileManagerMenus", "Открыть в окне"),
                    ThunarCommand({programs.Window}));
    return Write(path, document.toByteArray(1), false, error);
}

// The user's presets in Dolphin and Nemo (the installed menus hold the built-in ones).
bool WriteDolphinAndNemo(const TMenuPrograms& programs, QString& error) {
    const QString serviceMenu = UserDataFolder() + QStringLiteral("/kio/servicemenus/") + kAppId +
                                QStringLiteral(".user.desktop");
    const QDir nemo(UserDataFolder() + QStringLiteral("/nemo/actions"));
    for (const QString& old :
         nemo.entryList({kAppId + QStringLiteral(".user-*.nemo_action")}, QDir::Files))
        QFile::remove(nemo.filePath(old));
    const QList<TItem> items = Items(false, true);
    if (items.isEmpty()) {
        QFile::remove(serviceMenu);
        return true;
    }
    QString desktop = QStringLiteral("[Desktop Entry]\nType=Service\nName=Quarvel\n"
                                     "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                                     "MimeType=image/*;\nX-KDE-Submenu=Quarvel\nIcon=%1\n")
                          .arg(kAppId);
    QStringList ids;
    QString groups;
    int number = 0;
    for (const TItem& item : items) {
        const QString id = QStringLiteral("user-%1").arg(++number);
        ids << id;
        groups += QStringLiteral("\n[Desktop Action %1]\nName=%2\nIcon=%3\nExec=%4 --notify "
                                 "--preset %5 -- %F\n")
                      .arg(id, KeyFileValue(item.Label), kAppId, DesktopExecArgument(programs.Cli),
                           DesktopExecArgument(item.Preset));
        const QString action =
            QStringLiteral("[Nemo Action]\nName=%1\nExec=%2\nIcon-Name=%3\nSelection=notnone\n"
                           "Mimetypes=image/*;\nEscapeSpaces=true\n")
                .arg(KeyFileValue(QStringLiteral("Quarvel → ") + item.Label),
                     KeyFileValue(NemoCommand(programs.Cli, item.Preset)), kAppId);
        if (!Write(nemo.filePath(kAppId + u'.' + id + QStringLiteral(".nemo_action")),
                   action.toUtf8(), false, error))
            return false;
    }
    desktop += QStringLiteral("Actions=%1;\n").arg(ids.join(u';')) + groups;
    // Dolphin runs a user's service menu only when it may be executed.
    return Write(serviceMenu, desktop.toUtf8(), true, error);
}

} // namespace

QString UserDataFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base;
}

QString ShellQuoted(const QString& word) {
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

bool WriteFileManagerMenus(const TMenuPrograms& programs, QString& error) {
    return WriteNautilus(programs, error) && WriteThunar(programs, error) &&
           WriteDolphinAndNemo(programs, error);
}
