/*
 * Holds decisions of the main window that need no widget: which characters and sizes a dimension
 * field takes, which files a drop or a command line brings in, what the messages say, where
 * settings and help lie, and which font is used. Input comes as arguments, and the answer is
 * mostly a text, a list or an optional. FileArguments and RefusedArgumentText both resolve an
 * argument through ArgumentPath, so a refusal is explained by the same path that was tested.
 * Format names and extensions are read from the format tables, so the dialog filters and the about
 * text follow those tables.
 */
#include "MainWindowRules.h"

#include "CodePage1251.h"
#include "ConvertImage.h"
#include "FileStreamW.h"
#include "FormatTable.h"
#include "Formats.h"
#include "NativeNames.h"
#include "ResizeChoices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

// QUARVEL_HOME_PAGE and QUARVEL_SUPPORT_MAIL come from the build settings.

bool IsRejectedDimensionCode(unsigned char c) {
    // Lists the refused codes of code page 1251, so what remains is more than the digits: control
    // codes below 32 (Backspace is 8), the apostrophe (39) and the comma (44) pass as well.
    // Refused are the minus (45), Latin letters (65–90, 97–122) and Russian ones (192 and up, with
    // 168 and 184 for Ё and ё). A text of accepted characters can still be no number;
    // IsValidDimension decides that.
    return (c >= 32 && c <= 38) || (c >= 40 && c <= 43) || (c >= 45 && c <= 47) || c == 58 ||
           c == 59 || c == 61 || (c >= 63 && c <= 123) || c == 125 || c == 126 || c == 168 ||
           c == 184 || c == 185 || c >= 192;
}

bool AcceptsDimensionChar(QChar ch) {
    // The test works on code page 1251, so the UTF-16 character is converted first.
    return !IsRejectedDimensionCode(ToCodePage1251(ch));
}

// No value means that the text can stay: it is in range, or StrToInt refuses it and there is no
// number to clamp. "0" and "-5" become "1", and a number above kDimensionMax becomes that maximum.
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

// Both ends of the range are valid. Text that is no number gives false here, while
// ClampedDimension leaves it alone, so a field can pass the clamp and still fail this test.
bool IsValidDimension(const QString& text) {
    try {
        const int v = StrToInt(text);
        return v >= 1 && v <= kDimensionMax;
    } catch (const EConvertError&) {
        return false;
    }
}

// The width is tested first, so when both are wrong the message speaks of the width. No value
// means that both are valid.
std::optional<QString> DimensionProblem(const QString& widthText, const QString& heightText) {

    if (!IsValidDimension(widthText))
        return QCoreApplication::translate("ResizeChoices",
                                           "Ширина должна быть целым числом от 1 до %1.")
            .arg(kDimensionMax);
    if (!IsValidDimension(heightText))
        return QCoreApplication::translate("ResizeChoices",
                                           "Высота должна быть целым числом от 1 до %1.")
            .arg(kDimensionMax);
    return std::nullopt;
}

// The same test as in DroppedPictures, so a path accepted here is not counted as refused there.
bool HasAcceptedDropExtension(const QString& path) {
    return HasReadableExtension(path);
}

namespace {

// Name order as file managers show it: runs of digits compare by their value, the rest without
// regard to case, and names equal so far by their code units.
bool NameBefore(const QString& a, const QString& b) {
    // Two positions are needed because equal numbers can differ in length: after "a007" and "a7",
    // i is 4 and j is 2. "img2" comes before "img10", since the runs "2" and "10" have one and two
    // digits.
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
            // One digit is kept, so "000" becomes "0" and not an empty run. Comparing lengths and
            // then digits needs no conversion to a number, so a run of forty digits cannot
            // overflow.
            while (x.size() > 1 && x[0] == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y[0] == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            // The runs are equally long here, so comparing them as text gives the order of the
            // numbers. Equal ones let the loop go on behind both runs.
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
    // At least one name has ended. The one with less left comes first, so "pic" precedes "pic1".
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names that differ just in case or in leading zeros get a fixed order here: "a007" precedes
    // "a7". Identical names give false, as std::sort demands of its comparison.
    return a < b;
}

// The pictures in `folder` and below, in name order, appended to `found`.
void CollectPictures(const QString& folder, QStringList& found) {
    QDir dir(folder);
    // Hidden entries are read too. A folder that cannot be read gives an empty list and adds
    // nothing.
    QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Folders and files are sorted together, so the pictures of a subfolder stand in the result
    // where its name falls.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return NameBefore(a.fileName(), b.fileName());
    });
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // Linked folders are not entered: a link to a parent folder would lead the recursion
            // round in a circle. Links to files are taken like files.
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

// Keeps the order of the drop and puts a folder's pictures where the folder stood. `refused` is
// set anew and counts dropped paths alone: files of another kind inside a dropped folder are left
// out without being counted. A path given twice is returned twice.
QStringList DroppedPictures(const QStringList& paths, int& refused) {
    QStringList found;
    refused = 0;
    for (const QString& path : paths) {
        // The folder test comes first, so a folder named "trip.jpg" is searched and not taken for
        // a picture.
        if (IsFolderNamed(path))
            CollectPictures(path, found);
        else if (HasReadableExtension(path))
            found << path;
        else
            ++refused;
    }
    return found;
}

// An empty text means that there is nothing to report.
QString RefusedDropText(int refused) {
    if (refused <= 0)
        return {};
    return QCoreApplication::translate("MainWindowRules",
                                       "Не добавлено файлов неизвестного формата: %1")
        .arg(refused);
}

namespace {

// The full path an argument names (a path, relative ones to `workingDir`, or a file:// address);
// empty when it names none.
QString ArgumentPath(const QString& argument, const QString& workingDir) {
    // A plain path goes on unchanged, so a percent sign in a file name is not decoded; that
    // happens to "file:" addresses only.
    const QString path = argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                             ? LocalFileOf(QUrl(argument))
                             : argument;
    // An absolute path stays, and "a.png" with the working folder "/home/u" becomes
    // "/home/u/a.png". The empty case is kept apart because absoluteFilePath would turn it into
    // the working folder itself.
    return path.isEmpty() ? QString() : QDir(workingDir).absoluteFilePath(path);
}

} // namespace

// Regular files and folders are returned; the rest goes to `missing` as it was given, in the form
// RefusedArgumentText takes. `missing` is appended to and not cleared. Extensions are not looked
// at here.
QStringList FileArguments(const QStringList& arguments, const QString& workingDir,
                          QStringList& missing) {
    QStringList files;
    for (const QString& argument : arguments) {
        const QString full = ArgumentPath(argument, workingDir);
        if (full.isEmpty() || !(IsRegularFileNamed(full) || IsFolderNamed(full))) {
            missing << argument;
            continue;
        }
        // Takes "." and ".." out of the text once the path has been tested: "/a/./b.png" becomes
        // "/a/b.png".
        files << QDir::cleanPath(full);
    }
    return files;
}

QString NoSuchFileText(const QString& argument) {
    return QCoreApplication::translate("MainWindowRules", "нет такого файла: %1").arg(argument);
}

// Expects an argument that FileArguments put in `missing`, with the same working folder. As that
// was neither a regular file nor a folder, a stat that succeeds leaves pipes, devices and sockets.
// stat follows links, so a link to nothing counts as no such file.
QString RefusedArgumentText(const QString& argument, const QString& workingDir) {
    const QString full = ArgumentPath(argument, workingDir);
    struct stat st {};
    if (!full.isEmpty() && ::stat(NativeName(full).constData(), &st) == 0)
        return QCoreApplication::translate("MainWindowRules",
                                           "не обычный файл (канал, устройство или сокет): %1")
            .arg(argument);
    return NoSuchFileText(argument);
}

namespace {

// Gives a phrase without a path, which FailureText sets into its sentence. NotARegularFile shares
// the switch with the errno values, so it must not equal one of those listed.
QString SystemErrorText(int errorNumber) {
    // The text arrives here in a variable, where lupdate cannot read it; QT_TRANSLATE_NOOP around
    // the literals below marks them for translation and leaves them unchanged.
    const auto t = [](const char* text) {
        return QCoreApplication::translate("MainWindowRules", text);
    };
    switch (errorNumber) {
    case NotARegularFile:
        return t(
            QT_TRANSLATE_NOOP("MainWindowRules", "не обычный файл (канал, устройство или сокет)"));
    case ENOENT:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "нет такого файла или папки"));
    case EACCES:
    case EPERM:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "нет доступа"));
    case ENOSPC:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "на диске нет места"));
    case EDQUOT:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "превышена дисковая квота"));
    case EROFS:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "диск доступен только для чтения"));
    case EISDIR:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "это папка"));
    case ENOTDIR:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "часть пути — не папка"));
    case ELOOP:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "слишком много символических ссылок"));
    case ENAMETOOLONG:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "слишком длинное имя"));
    case EFBIG:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "файл слишком велик"));
    case EIO:
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "ошибка ввода-вывода"));
    default:
        return SystemReason(errorNumber);
    }
}

} // namespace

// Picks the reason from the cause, then sets it into one of two sentences: a write failure names
// the path, a read failure does not. Ok and Failed leave early with the engine's own text, without
// either sentence.
QString FailureText(const TConvertOutcome& outcome) {
    const auto t = [](const char* text) {
        return QCoreApplication::translate("MainWindowRules", text);
    };
    const bool writing = outcome.Result == TConvertResult::WriteFailed;
    QString why;
    switch (outcome.Cause) {
    case TResultStatus::Undecodable:
        why = t(QT_TRANSLATE_NOOP("MainWindowRules", "формат не распознан или файл повреждён"));
        break;
    case TResultStatus::Refused:
        why = t(QT_TRANSLATE_NOOP("MainWindowRules",
                                  "данные файла не могут быть тем, что сказано в его заголовке"));
        break;
    case TResultStatus::OutOfMemory:
        why = t(QT_TRANSLATE_NOOP("MainWindowRules", "недостаточно памяти"));
        break;
    case TResultStatus::TooLarge:
        why = writing ? t(QT_TRANSLATE_NOOP("MainWindowRules",
                                            "изображение слишком велико для этого формата"))
                      : t(QT_TRANSLATE_NOOP("MainWindowRules", "изображение слишком велико"));
        break;
    case TResultStatus::SystemError:
        why = SystemErrorText(outcome.ErrorNumber);
        break;
    case TResultStatus::Ok:
    case TResultStatus::Failed:
        // No kind the window knows: the engine's words.
        return outcome.Reason.isEmpty() ? outcome.Error : outcome.Reason;
    }
    // arg with two strings replaces %1 and %2 in one pass, so a path such as "50%2.png" keeps its
    // characters; two chained calls would put the reason into the path.
    if (writing)
        return t(QT_TRANSLATE_NOOP("MainWindowRules", "не удалось записать %1: %2"))
            .arg(outcome.FailedPath, why);
    return t(QT_TRANSLATE_NOOP("MainWindowRules", "не удалось прочитать: %1")).arg(why);
}

QString NoRunningInstanceText() {
    return QCoreApplication::translate("MainWindowRules",
                                       "запущенная программа не отвечает, файлы не переданы");
}

// "/out" gives "/out/", while "/out/" and "/" stay as they are, so a file name can be appended
// directly.
QString OutputDirText(const QString& chosenFolder) {
    if (chosenFolder.endsWith(QLatin1Char('/')))
        return chosenFolder;
    return chosenFolder + QLatin1Char('/');
}

namespace {

// "Label (*.a *.b *.A *.B)": the dialog's patterns heed the case of letters on Linux, and cameras
// write upper-case names.
QString DialogFilter(const QString& label, const QStringList& extensions) {
    // The extensions "jpg" and "png" give "*.jpg *.png *.JPG *.PNG".
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext.toUpper();
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

} // namespace

// The entry for all readable formats comes first, then one per format. A label shows plain
// extensions such as ".jpg, .jpeg" to the reader, and DialogFilter adds the patterns in a second
// pair of brackets. QFileDialog splits the filters at ";;".
QString OpenDialogFilters() {
    QStringList filters = {DialogFilter(
        QCoreApplication::translate("MainWindowRules", "Все изображения"), ReadableExtensions())};
    for (const TReadableFormat& format : ReadableFormats()) {
        QStringList shown;
        for (const QString& ext : format.Extensions)
            shown << QLatin1Char('.') + ext;
        filters << DialogFilter(
            QStringLiteral("%1 (%2)").arg(format.Name, shown.join(QStringLiteral(", "))),
            format.Extensions);
    }
    return filters.join(QStringLiteral(";;"));
}

QString TotalPanelText(int total) {
    return QCoreApplication::translate("MainWindowRules", "Всего: %1").arg(total);
}

QString ProcessedPanelText(int processed, int total) {
    return QCoreApplication::translate("MainWindowRules", "Обработано: %1 \\ %2")
        .arg(processed)
        .arg(total);
}

// `processed` does not include the failed entries: the two are added to see whether something was
// left undone. With 3, 1 and 10 after a stop, the text says 3 of 10 and adds one error. With 9, 1
// and 10 nothing was left, so the stop goes unmentioned and one error is reported.
TBatchEndBox BatchEndBox(int processed, int failed, int total, bool stopped) {
    TBatchEndBox box;
    box.Warning = failed > 0;
    // A stop that came after the last entry had started changed nothing.
    if (stopped && processed + failed < total) {
        box.Text =
            QCoreApplication::translate("MainWindowRules", "Остановлено. Выполнено: %1 из %2")
                .arg(processed)
                .arg(total);
        if (failed > 0)
            box.Text +=
                QCoreApplication::translate("MainWindowRules", ", с ошибками: %1").arg(failed);
    } else if (failed > 0) {
        box.Text =
            QCoreApplication::translate("MainWindowRules", "Выполнено с ошибками: %1").arg(failed);
    } else {
        box.Text = QCoreApplication::translate("MainWindowRules", "Успешно выполнено!");
    }
    return box;
}

// A writable program folder wins, and the settings then lie beside the program. Otherwise they go
// to the user's configuration folder, usually ~/.config/Quarvel. The folder is tested, not the
// file.
QString DefaultSettingsFile(const QString& programDir) {
    const QFileInfo dir(programDir);
    if (dir.isDir() && dir.isWritable())
        return programDir + QStringLiteral("/Settings.ini");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/Quarvel");
    // Asking for the name already creates the folder, so this function can write to the disk.
    QDir().mkpath(config);
    return config + QStringLiteral("/Settings.ini");
}

// Returns the first candidate that is a file, or an empty string. The page is the outer loop: one
// in the wanted language in a distant data folder goes before the other language's page right
// beside the program.
QString HelpFilePath(const QString& programDir, const QString& language) {
    // The Russian page for a Russian window, the English one for any other language; the other
    // page when the one of the language is missing.
    QStringList pages = {QStringLiteral("Help.html"), QStringLiteral("Help.en.html")};
    if (language != QLatin1String("ru"))
        std::swap(pages[0], pages[1]);
    // Help.chm beside the program is tried before the pages, whatever the language.
    QStringList candidates = {programDir + QStringLiteral("/Help.chm")};
    for (const QString& page : pages) {
        candidates << programDir + QLatin1Char('/') + page
                   << programDir + QStringLiteral("/../share/quarvel/") + page;
        for (const QString& data :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            candidates << data + QStringLiteral("/quarvel/") + page;
    }
    // cleanPath takes out the ".." of the share folder: "/usr/bin/../share/quarvel/Help.html" is
    // returned as "/usr/share/quarvel/Help.html".
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return QString();
}

// The build settings used here and in SupportMailLink must be string literals, since
// QStringLiteral takes nothing else.
QString HomePageAddress() {
    return QStringLiteral(QUARVEL_HOME_PAGE);
}

QString SupportMailLink() {
    return QStringLiteral("mailto:") + QStringLiteral(QUARVEL_SUPPORT_MAIL) +
           QStringLiteral("?Subject=Quarvel");
}

namespace {

// The name of an output format as a person reads it: the reading table's spelling where the two
// name the same format ("WebP"), else the output table's ("JPG").
QString ShownFormatName(const TOutputFormat& format) {
    const QString name = QString::fromLatin1(format.Name);
    for (const TReadableFormat& read : ReadableFormats())
        if (read.Name.compare(name, Qt::CaseInsensitive) == 0)
            return read.Name;
    return name;
}

// "A, B и C".
QString Enumeration(const QStringList& names) {
    // Covers a single name, which needs no "и", and an empty list, for which names.back() below
    // must not be called.
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
           QCoreApplication::translate("MainWindowRules", " и ") + names.back();
}

} // namespace

QString OutputFormatNames() {
    QStringList names;
    // The result of OutputFormat is used without a null test because i stays below
    // OutputFormatCount().
    for (int i = 0; i < OutputFormatCount(); ++i)
        names << ShownFormatName(*OutputFormat(i));
    return names.join(QStringLiteral(", "));
}

// Builds its format lists from the tables, so a format added there appears here without a change
// to the text.
QString AboutText() {
    QStringList read;
    for (const TReadableFormat& format : ReadableFormats())
        read << format.Name;
    QStringList withMetadata;
    for (int i = 0; i < OutputFormatCount(); ++i)
        if (OutputFormat(i)->CarriesMetadata)
            withMetadata << ShownFormatName(*OutputFormat(i));
    // The names of the group and the switch are looked up in the context "TForm1", and the mode's
    // name comes from ResizeModeChoices. The sentence describes the first entry of that list:
    // another mode moved to the front would get a description that does not fit it.
    const QStringList lines = {
        QStringLiteral("Quarvel"),
        QString(),
        QCoreApplication::translate("MainWindowRules",
                                    "Программа для удобной и быстрой конвертации изображений"),
        QCoreApplication::translate("MainWindowRules", "Читает: %1")
            .arg(read.join(QStringLiteral(", "))),
        QCoreApplication::translate("MainWindowRules", "Записывает: %1").arg(OutputFormatNames()),
        QString(),
        // The mode's and the switch's names as the window shows them.
        QCoreApplication::translate(
            "MainWindowRules",
            "«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не "
            "отрезает края: длинная сторона изображения становится равной меньшему из двух "
            "чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного "
            "размера увеличиваются, если этого требует способ и не включено «%3».")
            .arg(QCoreApplication::translate("TForm1", "Изменение размера"),
                 ChoiceText(ResizeModeChoices().front()),
                 QCoreApplication::translate("TForm1", "Не увеличивать")),
        QCoreApplication::translate(
            "MainWindowRules",
            "Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не "
            "включено «Удалять метаданные (EXIF, GPS) из изображений».")
            .arg(Enumeration(withMetadata)),
        QString(),
        QCoreApplication::translate("MainWindowRules", "Домашняя страница: %1")
            .arg(HomePageAddress()),
        QCoreApplication::translate("MainWindowRules", "Поддержка: %1")
            .arg(QStringLiteral(QUARVEL_SUPPORT_MAIL)),
    };
    return lines.join(QLatin1Char('\n'));
}

QString HelpNotOpenedText(const QString& helpFile) {
    return QCoreApplication::translate(
               "MainWindowRules", "Не удалось открыть справку: в системе не найдена программа для "
                                  "просмотра веб-страниц.\nФайл справки: %1")
        .arg(helpFile);
}

QString FolderNotOpenedText(const QString& folder) {
    return QCoreApplication::translate(
               "MainWindowRules", "Не удалось открыть папку: в системе не найдена программа для "
                                  "просмотра папок.\nПапка: %1")
        .arg(folder);
}

namespace {

// Asks the installed fonts first. Failing that, the initialiser of `loaded` tries the font files
// once per process, and later calls reuse its result.
bool HaveTahoma() {
    const QString family = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return true;
    // Debian's fonts-wine keeps its fonts out of the system's font folders.
    static const bool loaded = [] {
        // The loop does not stop at a success, so the bold face is loaded as well as the regular
        // one. addApplicationFont gives -1 on failure, and one loaded file is enough for true.
        bool any = false;
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
            any |= QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/") +
                                                     QLatin1String(file)) >= 0;
        return any;
    }();
    // A file that loads does not prove the family's name, so the list is asked again.
    return loaded && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

// 8 * 96 / 72 is 10.67, rounded to 11. A size in pixels does not change with the screen's dots per
// inch. QFontDatabase needs a QGuiApplication, so this must be called after that exists.
QFont WindowFont() {
    if (HaveTahoma()) {
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPixelSize(11); // 8 pt at 96 dots per inch
        return tahoma;
    }
    return FallbackWindowFont();
}

// Takes the family from the desktop and keeps the 11 pixels of WindowFont, so a missing Tahoma
// changes the letter shapes but not the nominal size.
QFont FallbackWindowFont() {
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    sans.setPixelSize(11);
    return sans;
}
