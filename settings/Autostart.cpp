/*
 * Keeps one autostart entry as a desktop file in the user's configuration folder and treats its
 * Exec line as a single stored value. Reading, writing and deleting all take the location from
 * EntryPath(), which works it out on each call, so nothing is cached. Reading gives an empty
 * string when there is no entry and raises EAutostartException when what is there does not parse.
 * ReadValue() returns the Exec text as it stands in the file, so it compares with
 * ExecValue(program), not with the bare program name.
 */
#include "Autostart.h"

#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace Autostart {
namespace {

// A desktop entry is a few hundred bytes; anything far beyond is no entry of ours.
constexpr qint64 MaxEntrySize = 1 << 20;

QString Message(const char* text) {
    return QString::fromLatin1(text).arg(QString::fromLatin1(ValueName));
}

[[noreturn]] void FailWrite() {
    throw EAutostartException(Message("Failed to set data for '%1'.").toStdString());
}

[[noreturn]] void FailRead() {
    throw EAutostartException(Message("Invalid data type for '%1'.").toStdString());
}

QString ConfigFolder() {
    // A relative value is not valid there and counts as unset.
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.config");
}

bool IsKeyName(QStringView key) {
    // Letters, digits and "-", optionally followed by a locale in brackets.
    const qsizetype bracket = key.indexOf(u'[');
    const QStringView name = bracket < 0 ? key : key.left(bracket);
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-')))
            return false;
    // The brackets must hold at least one character: "Name[de]" has 8 characters against 4 + 2 and
    // passes, "Name[]" has 6 and fails.
    return bracket < 0 || (key.endsWith(u']') && key.size() > bracket + 2);
}

// The Exec of the group "Desktop Entry", which must be the first group of the file.
QString ParseExec(const QByteArray& data) {
    // Stateless makes a sequence cut off at the end of the data an error at once, instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (utf8.hasError() || text.contains(QChar(0)))
        FailRead();
    if (text.trimmed().isEmpty())
        return QString(); // an empty entry holds no data
    bool seenGroup = false;
    bool inMain = false;
    bool haveExec = false;
    QString exec;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                FailRead();
            const QString group = trimmed.mid(1, trimmed.size() - 2);
            if (!seenGroup && group != QLatin1String("Desktop Entry"))
                FailRead();
            seenGroup = true;
            inMain = group == QLatin1String("Desktop Entry");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!seenGroup || eq < 0 || !IsKeyName(QStringView(line).left(eq).trimmed()))
            FailRead();
        // The first Exec of the main group wins, and one in a later group is passed over. Cutting
        // at the first "=" keeps further ones: "Exec=a --x=1" gives "a --x=1".
        if (inMain && !haveExec && QStringView(line).left(eq).trimmed() == u"Exec") {
            exec = line.mid(eq + 1).trimmed();
            haveExec = true;
        }
    }
    return exec;
}

} // namespace

QString EntryPath() {
    return ConfigFolder() + QStringLiteral("/autostart/") + QLatin1String(ValueName) +
           QStringLiteral(".desktop");
}

QString ReadValue() {
    const QString path = EntryPath();
    const QFileInfo info(path);
    // exists() follows links, so a dangling link looks absent; isSymLink() catches it, and it then
    // fails the isFile() test below instead of counting as no entry.
    if (!info.exists() && !info.isSymLink())
        return QString();
    QFile file(path);
    if (!info.isFile() || info.size() > MaxEntrySize || !file.open(QIODevice::ReadOnly))
        FailRead();
    // One byte over the limit is asked for, so that a file that grew after the size test is still
    // noticed.
    const QByteArray data = file.read(MaxEntrySize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > MaxEntrySize)
        FailRead();
    return ParseExec(data);
}

QString ExecValue(const QString& program) {
    return DesktopExecArgument(program);
}

void WriteValue(const QString& program) {
    const QString path = EntryPath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        FailWrite();
    const QByteArray data = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=" +
                            QByteArray(ValueName) + "\nExec=" + ExecValue(program).toUtf8() + "\n";
    QSaveFile file(path);
    // Without the fallback a folder that allows no temporary file makes open() fail, rather than
    // the old entry being overwritten in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        FailWrite();
    // Read by the user's session; like any desktop entry, not secret.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (file.write(data) != data.size() || !file.flush() || !file.commit())
        FailWrite();
}

void DeleteValue() {
    QFile::remove(EntryPath());
}

} // namespace Autostart
