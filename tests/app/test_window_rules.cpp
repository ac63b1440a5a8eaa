// Rules of the main window that need no widget: the key filter of the size fields over code page
// 1251, their limits, the extension test of dropped files, the output-folder text, the texts of
// the status bar and the About box, and the place of the settings file.
#include "FormatTable.h"
#include "Formats.h"
#include "MainWindowRules.h"
#include "NativeNames.h"
#include "TestFiles.h"
#include "WindowSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TKeyCase {
    char16_t ch;
    bool accepted;
};

TEST(DimensionKeys, FilterFollowsCodePage1251) {
    const TKeyCase cases[] = {
        {u'0', true},   {u'9', true},  {u'\b', true}, {0x16, true}, // Backspace, Ctrl+V
        {u'\'', true},  {u',', true},  {u'<', true},  {u'>', true},
        {u'|', true},   {0x7F, true},  {u' ', false}, {u'-', false},
        {u'+', false},  {u'.', false}, {u'/', false}, {u':', false},
        {u'=', false},  {u'?', false}, {u'a', false}, {u'Z', false},
        {u'{', false},  {u'}', false}, {u'~', false}, {u'&', false},
        {u'(', false},  {u'Ё', false}, {u'ё', false}, {u'№', false},
        {u'А', false},  {u'я', false}, {u'€', true},  {u'©', true},
        {u'Ђ', true},   {u'»', true},  // 136, 169, 128, 187
        {u'中', false}, {u'é', false}, // not in the code page: "?"
    };
    for (const TKeyCase& c : cases)
        EXPECT_EQ(AcceptsDimensionChar(QChar(c.ch)), c.accepted)
            << "U+" << std::hex << static_cast<int>(c.ch);
}

TEST(DimensionLimits, ClampOnlyNumbersBeyondTheLimits) {
    const struct {
        const char* text;
        const char* clamped; // nullptr: left as it is
    } cases[] = {
        {"800", nullptr},   {"1", nullptr},   {"30000", nullptr},  {"30001", "30000"},
        {"99999", "30000"}, {"0", "1"},       {"-5", "1"},         {"", nullptr},
        {"abc", nullptr},   {"1,5", nullptr}, {"123456", "30000"},
    };
    for (const auto& c : cases) {
        const auto result = ClampedDimension(QString::fromUtf8(c.text));
        if (c.clamped) {
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(*result, QString::fromUtf8(c.clamped)) << c.text;
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
}

TEST(DroppedFiles, ExtensionTest) {
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/home/u/photo.JPG", true}, {"/home/u/scan.Tif", true}, {"/a/b.bmp", true},
        {"/a/b.png", true},          {"/a/b.GIF", true},         {"/a/notes.txt", false},
        {"/a/b.jpeg", true},         {"/a/b.tiff", true},        {"/a/b.jpe", true},
        {"/a/IMG_1.HEIC", true},     {"/a/b.avif", true},        {"/a/b.Jxl", true},
        {"/a/b.webp", true},         {"/a/b.tga", true},         {"/a/b.svg", true},
        {"/a/b.ico", true},          {"/a/b.pnm", true},         {"/a/b.ppm", true},
        {"/a/b.psd", false},         {"/a/b.webp~", false},      {"/a/b.İco", false},
        {"/a/noext", false},         {"/a.jpg/noext", false},    {"/a/.png", true},
        {"/a/x.png.txt", false},     {"/a/x.txt.png", true},     {"/a/b.jpg ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasAcceptedDropExtension(QString::fromUtf8(c.path)), c.accepted) << c.path;
}

TEST(CommandLine, FileArgumentsBecomeFullPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    for (const char* name : {"a.jpg", "sub/b c.png", "Фото 100%.tif"})
        ASSERT_TRUE(WriteFile(dir.filePath(QString::fromUtf8(name)), "x"));
    const QString photo = dir.filePath(QString::fromUtf8("Фото 100%.tif"));
    QStringList missing;
    const QStringList files = FileArguments({"a.jpg", "./sub/../sub/b c.png", photo,
                                             QUrl::fromLocalFile(photo).toString(), "gone.png",
                                             "sub/", "", "https://example.org/x.png",
                                             QUrl::fromLocalFile(dir.filePath("a.jpg")).toString()},
                                            dir.path(), missing);
    // A folder is taken as a drop takes it (the window then adds the pictures inside).
    EXPECT_EQ(files, QStringList({dir.filePath("a.jpg"), dir.filePath("sub/b c.png"), photo, photo,
                                  dir.filePath("sub"), dir.filePath("a.jpg")}));
    EXPECT_EQ(missing, QStringList({"gone.png", "", "https://example.org/x.png"}));
    EXPECT_EQ(RefusedArgumentText("gone.png", dir.path()), "нет такого файла: gone.png");

    // A FIFO is there, but no file to convert: it is refused with the reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0600), 0);
    missing.clear();
    EXPECT_TRUE(FileArguments({"pipe.jpg"}, dir.path(), missing).isEmpty());
    EXPECT_EQ(missing, QStringList{"pipe.jpg"});
    EXPECT_EQ(RefusedArgumentText("pipe.jpg", dir.path()),
              "не обычный файл (канал, устройство или сокет): pipe.jpg");
}

// A name whose bytes are not UTF-8 (an old archive's "café" in Latin-1) keeps its bytes from the
// command line, a file:// address and a drop, so that the file is found and can be converted.
TEST(CommandLine, NamesThatAreNotUtf8KeepTheirBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9 \xFF.jpg";
    {
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString name = NameFromNative(bytes);
    const QString address = QString::fromLatin1("file://" + bytes.toPercentEncoding("/"));
    EXPECT_EQ(NativeName(LocalFileOf(QUrl(address))), bytes);
    EXPECT_EQ(LocalFileOf(QUrl(QStringLiteral("https://example.org/x.jpg"))), QString());

    QStringList missing;
    const QStringList files = FileArguments({name, address}, dir.path(), missing);
    ASSERT_EQ(files.size(), 2) << missing.join(u',').toStdString();
    EXPECT_EQ(NativeName(files[0]), bytes);
    EXPECT_EQ(NativeName(files[1]), bytes);

    int refused = -1;
    const QStringList dropped = DroppedPictures({LocalFileOf(QUrl(address))}, refused);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(NativeName(dropped[0]), bytes);
    EXPECT_EQ(refused, 0);
}

// A dropped folder gives its pictures and those of its sub-folders in name order (numbers by
// value, case aside); files of other kinds inside it pass without a count, dropped ones are
// counted.
TEST(DroppedFiles, FoldersGiveTheirPicturesInNameOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("drop"));
    for (const char* name : {"IMG_10.HEIC", "IMG_2.jpg", "b/inner.webp", "B2/x.tga", "a.txt",
                             "c/deeper/z.SVG", "c/deeper/notes.md", "empty/.keep"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteFile(path, "x"));
    }
    // A link back up the tree is not followed.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/c/loop")));

    int refused = -1;
    const QStringList found = DroppedPictures(
        {dir.filePath(QStringLiteral("single.PNG")), root, dir.filePath(QStringLiteral("x.doc"))},
        refused);
    const QString r = root + QLatin1Char('/');
    EXPECT_EQ(found, QStringList({dir.filePath(QStringLiteral("single.PNG")), r + "b/inner.webp",
                                  r + "B2/x.tga", r + "c/deeper/z.SVG", r + "IMG_2.jpg",
                                  r + "IMG_10.HEIC"}));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(RefusedDropText(refused),
              QString::fromUtf8("Не добавлено файлов неизвестного формата: 1"));
    EXPECT_EQ(RefusedDropText(0), QString());
}

TEST(OutputFolder, TextEndsInSlash) {
    EXPECT_EQ(OutputDirText("/home/u/Photos"), "/home/u/Photos/");
    EXPECT_EQ(OutputDirText("/"), "/");
    EXPECT_EQ(OutputDirText("/mnt/d/"), "/mnt/d/");
}

TEST(Texts, StatusBarAndAbout) {
    EXPECT_EQ(TotalPanelText(0), QString::fromUtf8("Всего: 0"));
    EXPECT_EQ(ProcessedPanelText(3, 10), QString::fromUtf8("Обработано: 3 \\ 10"));

    const QStringList about = AboutText().split(QLatin1Char('\n'));
    ASSERT_GE(about.size(), 6);
    EXPECT_EQ(about[0], "Quarvel");
    EXPECT_EQ(about[1], "");
    EXPECT_EQ(about[2],
              QString::fromUtf8("Программа для удобной и быстрой конвертации изображений"));
    // Every format written and read, by the tables the engine uses.
    const QString written = about.filter(QString::fromUtf8("Записывает: ")).value(0);
    for (int i = 0; i < OutputFormatCount(); ++i)
        EXPECT_TRUE(written.contains(QLatin1String(OutputFormat(i)->Name), Qt::CaseInsensitive))
            << OutputFormat(i)->Name;
    const QString read = about.filter(QString::fromUtf8("Читает: ")).value(0);
    for (const TReadableFormat& format : ReadableFormats())
        EXPECT_TRUE(read.contains(format.Name)) << format.Name.toStdString();
    // The fit of "Обрезать" as it is: its default mode's rule, and small pictures enlarged only
    // as the chosen mode and the no-enlarge switch have it.
    EXPECT_TRUE(AboutText().contains(QString::fromUtf8("меньшему из двух чисел")));
    EXPECT_TRUE(AboutText().contains(QString::fromUtf8("«Как раньше: длинная сторона»")));
    EXPECT_TRUE(AboutText().contains(QString::fromUtf8(
        "увеличиваются, если этого требует способ и не включено «Не увеличивать»")));
    EXPECT_TRUE(AboutText().contains(QString::fromUtf8("Удалять метаданные")));
}

TEST(Texts, BatchEndBox) {
    struct TCase {
        int processed, failed, total;
        bool stopped;
        const char* text;
        bool warning;
    };
    const TCase cases[] = {
        {8, 0, 8, false, "Успешно выполнено!", false},
        {6, 2, 8, false, "Выполнено с ошибками: 2", true},
        {3, 0, 8, true, "Остановлено. Выполнено: 3 из 8", false},
        {3, 1, 8, true, "Остановлено. Выполнено: 3 из 8, с ошибками: 1", true},
        {0, 0, 8, true, "Остановлено. Выполнено: 0 из 8", false},
        // Stopped after the last entry had started: nothing was left out.
        {8, 0, 8, true, "Успешно выполнено!", false},
        {7, 1, 8, true, "Выполнено с ошибками: 1", true},
    };
    for (const TCase& c : cases) {
        const TBatchEndBox box = BatchEndBox(c.processed, c.failed, c.total, c.stopped);
        EXPECT_EQ(box.Text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.Warning, c.warning) << c.text;
    }
}

TEST(DimensionLimits, ProblemNamesTheFieldAndTheRange) {
    const QString width = QString::fromUtf8("Ширина должна быть целым числом от 1 до 30000.");
    const QString height = QString::fromUtf8("Высота должна быть целым числом от 1 до 30000.");
    struct TCase {
        const char* x;
        const char* y;
        QString expected;
    };
    const TCase cases[] = {
        {"800", "600", {}},    {"1", "30000", {}},    {"", "600", width},   {"800", "", height},
        {"", "", width},       {"5,5", "600", width}, {"800", "'", height}, {"0", "600", width},
        {"30001", "1", width}, {"800", "-4", height}, {" ", "600", width},
    };
    for (const TCase& c : cases) {
        const auto problem = DimensionProblem(QString::fromUtf8(c.x), QString::fromUtf8(c.y));
        EXPECT_EQ(problem.value_or(QString()), c.expected) << c.x << " x " << c.y;
    }
}

TEST(Texts, OpenDialogFilters) {
    const QStringList filters = OpenDialogFilters().split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 1 + static_cast<qsizetype>(ReadableFormats().size()));
    // "Label (patterns)", as Qt reads a filter; the label is short and holds no pattern.
    const auto label = [](const QString& filter) {
        return filter.left(filter.lastIndexOf(QStringLiteral(" (")));
    };
    const auto patterns = [](const QString& filter) {
        return filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1).split(u' ');
    };
    EXPECT_EQ(label(filters[0]), QString::fromUtf8("Все изображения"));
    for (const QString& filter : filters) {
        ASSERT_TRUE(filter.endsWith(QLatin1Char(')'))) << filter.toStdString();
        EXPECT_FALSE(label(filter).contains(QLatin1Char('*'))) << filter.toStdString();
        EXPECT_LE(label(filter).size(), 40) << filter.toStdString();
    }
    // Every extension read, as camera and web names spell it, in the first item and in the item
    // of exactly one format.
    EXPECT_EQ(patterns(filters[0]).size(), 2 * ReadableExtensions().size());
    for (const QString& ext : ReadableExtensions()) {
        for (const QString& pattern :
             {QStringLiteral("*.") + ext, QStringLiteral("*.") + ext.toUpper()}) {
            EXPECT_TRUE(patterns(filters[0]).contains(pattern)) << pattern.toStdString();
            int items = 0;
            for (qsizetype i = 1; i < filters.size(); ++i)
                items += patterns(filters[i]).contains(pattern) ? 1 : 0;
            EXPECT_EQ(items, 1) << pattern.toStdString();
        }
    }
    for (const char* ext : {"jpeg", "tiff", "webp", "heic", "avif", "jxl", "svg", "tga", "ico"})
        EXPECT_TRUE(ReadableExtensions().contains(QLatin1String(ext))) << ext;
    // Each format's item names its extensions.
    EXPECT_EQ(label(filters[1]), QStringLiteral("JPEG (.jpg, .jpeg, .jpe, .jfif)"));
}

// The window's settings survive a save and a load with an output folder whose name is not UTF-8,
// and a FIFO in the place of the file gives the defaults at once instead of waiting for a writer.
TEST(SettingsFile, KeepsAFolderThatIsNotUtf8AndIgnoresAFifo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    TWindowSettings settings;
    settings.OutputDir = NameFromNative(QFile::encodeName(dir.path()) + "/caf\xE9/");
    settings.SaveToDir = true;
    ASSERT_TRUE(SaveWindowSettings(file, settings));
    const TWindowSettings loaded = LoadWindowSettings(file, TWindowSettings{}, 6, 4);
    EXPECT_EQ(NativeName(loaded.OutputDir), NativeName(settings.OutputDir));
    EXPECT_TRUE(loaded.SaveToDir);

    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TWindowSettings defaults;
    defaults.X = QStringLiteral("1234");
    EXPECT_EQ(LoadWindowSettings(fifo, defaults, 6, 4).X, "1234");
}

TEST(SettingsFile, BesideTheProgramOrInTheUsersConfig) {
    QTemporaryDir programDir, configHome;
    ASSERT_TRUE(programDir.isValid() && configHome.isValid());
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    EXPECT_EQ(DefaultSettingsFile(programDir.path()), programDir.path() + "/Settings.ini");

    // A folder that cannot hold the file (here: no folder at all) sends it to the user's config.
    const QString notAFolder = programDir.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(WriteFile(notAFolder, {}));
    EXPECT_EQ(DefaultSettingsFile(notAFolder), configHome.path() + "/Quarvel/Settings.ini");
    EXPECT_TRUE(QDir(configHome.filePath(QStringLiteral("Quarvel"))).exists());
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
