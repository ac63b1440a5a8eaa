#include "MainWindowRules.h"

#include "CodePage1251.h"
#include "ConvertImage.h"
#include "Formats.h"
#include "NativeNames.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>

// QUARVEL_HOME_PAGE and QUARVEL_SUPPORT_MAIL come from the build settings.

bool IsRejectedDimensionCode(unsigned char c) {
    return (c >= 32 && c <= 38) || (c >= 40 && c <= 43) || (c >= 45 && c <= 47) || c == 58 ||
           c == 59 || c == 61 || (c >= 63 && c <= 123) || c == 125 || c == 126 || c == 168 ||
           c == 184 || c == 185 || c >= 192;
}

bool AcceptsDimensionChar(QChar ch) {
    return !IsRejectedDimensionCode(ToCodePage1251(ch));
}

std::optional<QString> ClampedDimension(const QString& text) {
    int v = 0;
    try {
        v = StrToInt(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    if (v > kDimensionMax)
        return QString::number(kDimensionMax);
    if (v <= 0)
        return QStringLiteral("1");
    return std::nullopt;
}

bool HasAcceptedDropExtension(const QString& path) {
    return HasReadableExtension(path);
}

namespace {

// Name order as file managers show it: runs of digits compare by their value, the rest without
// regard to case, and names equal so far by their code units.
bool NameBefore(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Without leading zeros the longer run is the larger number.
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x[0] == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y[0] == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

// The pictures in `folder` and below, in name order, appended to `found`.
void CollectPictures(const QString& folder, QStringList& found) {
    QDir dir(folder);
    QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return NameBefore(a.fileName(), b.fileName());
    });
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                CollectPictures(entry.filePath(), found);
        } else if (HasReadableExtension(entry.fileName())) {
            found << entry.filePath();
        }
    }
}

} // namespace

QString LocalFileOf(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    // QUrl keeps bytes that are no UTF-8 percent-encoded; toLocalFile() would turn them into
    // U+FFFD, which names no file.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return NameFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList DroppedPictures(const QStringList& paths, int& refused) {
    QStringList found;
    refused = 0;
    for (const QString& path : paths) {
        if (IsFolderNamed(path))
            CollectPictures(path, found);
        else if (HasReadableExtension(path))
            found << path;
        else
            ++refused;
    }
    return found;
}

QString RefusedDropText(int refused) {
    if (refused <= 0)
        return {};
    return QStringLiteral("Не добавлено файлов неизвестного формата: %1").arg(refused);
}

QStringList FileArguments(const QStringList& arguments, const QString& workingDir,
                          QStringList& missing) {
    QStringList files;
    const QDir base(workingDir);
    for (const QString& argument : arguments) {
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            path = LocalFileOf(QUrl(argument));
        const QString full = path.isEmpty() ? QString() : base.absoluteFilePath(path);
        if (full.isEmpty() || !IsRegularFileNamed(full)) {
            missing << argument;
            continue;
        }
        files << QDir::cleanPath(full);
    }
    return files;
}

QString NoSuchFileText(const QString& argument) {
    return QStringLiteral("нет такого файла: %1").arg(argument);
}

QString NoRunningInstanceText() {
    return QStringLiteral("запущенная программа не отвечает, файлы не переданы");
}

QString OutputDirText(const QString& chosenFolder) {
    if (chosenFolder.endsWith(QLatin1Char('/')))
        return chosenFolder;
    return chosenFolder + QLatin1Char('/');
}

namespace {

// Every readable extension, in lower and in upper case: the dialog's patterns heed the case of
// letters on Linux, and cameras write upper-case names.
QString AllPicturesFilter() {
    QStringList patterns;
    for (const QString& ext : ReadableExtensions())
        patterns << QStringLiteral("*.") + ext;
    for (const QString& ext : ReadableExtensions())
        patterns << QStringLiteral("*.") + ext.toUpper();
    return QStringLiteral("Все поддерживаемые (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

QString OpenDialogFilters() {
    // Qt reads a filter's patterns from the parentheses, separated by blanks.
    const QStringList filters = {
        AllPicturesFilter(),
        QStringLiteral("BMP - Windows or OS/2 Bitmap (*.bmp)"),
        QStringLiteral("JPG - JPEG/JIFF Image (*.jpg)"),
        QStringLiteral("PNG - Portable Network Graphics (*.png)"),
        QStringLiteral("GIF - Compuserve Graphics Interchange (*.gif)"),
        QStringLiteral("TIFF - Tagged Image Format File (*.tif)"),
    };
    return filters.join(QStringLiteral(";;"));
}

QString TotalPanelText(int total) {
    return QStringLiteral("Всего: %1").arg(total);
}

QString ProcessedPanelText(int processed, int total) {
    return QStringLiteral("Обработано: %1 \\ %2").arg(processed).arg(total);
}

QString DefaultSettingsFile(const QString& programDir) {
    const QFileInfo dir(programDir);
    if (dir.isDir() && dir.isWritable())
        return programDir + QStringLiteral("/Settings.ini");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/Quarvel");
    QDir().mkpath(config);
    return config + QStringLiteral("/Settings.ini");
}

QString HelpFilePath(const QString& programDir) {
    QStringList candidates = {programDir + QStringLiteral("/Help.chm"),
                              programDir + QStringLiteral("/Help.html"),
                              programDir + QStringLiteral("/../share/quarvel/Help.html")};
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << data + QStringLiteral("/quarvel/Help.html");
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return QString();
}

QString HomePageAddress() {
    return QStringLiteral(QUARVEL_HOME_PAGE);
}

QString SupportMailLink() {
    return QStringLiteral("mailto:") + QStringLiteral(QUARVEL_SUPPORT_MAIL) +
           QStringLiteral("?Subject=Quarvel");
}

QString AboutText() {
    const QStringList lines = {
        QStringLiteral("Quarvel"),
        QString(),
        QStringLiteral("Программа для удобной и быстрой конвертации изображений"),
        QStringLiteral("Поддерживаемые форматы: BMP, JPG, PNG, GIF, TIFF"),
        QString(),
        QStringLiteral("Домашняя страница: ") + HomePageAddress(),
        QStringLiteral("Поддержка: ") + QStringLiteral(QUARVEL_SUPPORT_MAIL),
    };
    return lines.join(QLatin1Char('\n'));
}

namespace {

bool HaveTahoma() {
    const QString family = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return true;
    // Debian's fonts-wine keeps its fonts out of the system's font folders.
    static const bool loaded = [] {
        bool any = false;
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
            any |= QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/") +
                                                     QLatin1String(file)) >= 0;
        return any;
    }();
    return loaded && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

QFont WindowFont() {
    if (HaveTahoma()) {
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPixelSize(11); // 8 pt at 96 dots per inch
        return tahoma;
    }
    return FallbackWindowFont();
}

QFont FallbackWindowFont() {
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    sans.setPixelSize(11);
    return sans;
}
