// The main window driven as a user would: its layout, the settings file, the output folder and the
// size fields, the image list and the menu. Real widgets offscreen; only the modal boxes, the
// dialogs and the shell are scripted.
#include "WindowFixture.h"

#include "DesktopSeams.h"
#include "IniFile.h"
#include "Limits.h"
#include "MainWindowRules.h"
#include "Pictures.h"
#include "Unit2.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QWindow>

#include <csignal>
#include <sys/resource.h>

namespace {

// The values differ from what a first start shows (format 0, rotation 0, 800 by 600, switches
// off), so a key that was not read is noticed. The text also serves byte for byte as the expected
// file in refusedWritesKeepTheStoredFile, so its order and line ends matter there.
const QByteArray kAllNineKeys = "[Options]\n"
                                "Format=3\n"
                                "Rotate=2\n"
                                "OutPutDir=/stored/folder/\n"
                                "Del=1\n"
                                "SaveToDir=1\n"
                                "OpenOutputDir=1\n"
                                "AutoResize=1\n"
                                "X=1024\n"
                                "Y=768\n";

// Every write to a file fails while this lives, also for root (a file-size limit of 0 bytes).
class TRefusedWrites {
public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process; once it is ignored, a write past the limit fails with an error instead. Just the
    // soft limit is lowered: the hard one stays, which lets a process without privileges raise the
    // soft one again in the destructor.
    TRefusedWrites() {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit none = FOld;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undone in the reverse order: the limit goes up first, so no write can meet it while the old
    // signal handling is back in place.
    ~TRefusedWrites() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another object's life, so copying is ruled out.
    TRefusedWrites(const TRefusedWrites&) = delete;
    TRefusedWrites& operator=(const TRefusedWrites&) = delete;

private:
    // Both fields hold the state of the whole process from before the constructor, not something
    // of this object. Two such objects must therefore end in the reverse order of their making, as
    // nested scopes do.
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

// Whether the settings writer raises when the file system refuses its write.
bool SettingsWriterReportsFailedWrites() {
    // The probe runs once, at the first call, and its answer is kept for the rest of the run. The
    // order inside matters: the folder and the ini object are made while writes still work, and
    // the refusal, declared last, is destroyed first, so the other two clean up without the limit.
    static const bool reports = [] {
        QTemporaryDir dir;
        TIniFile ini(dir.filePath(QStringLiteral("probe.ini")));
        TRefusedWrites refused;
        try {
            ini.WriteString(QStringLiteral("Options"), QStringLiteral("Key"), QStringLiteral("v"));
        } catch (const EIniFileException&) {
            // Other exception types are not caught here, so a writer that raised something else
            // would not be counted as reporting the failure.
            return true;
        }
        return false;
    }();
    return reports;
}

// Types the characters one by one; "\b" is Backspace.
void Type(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        // Three ways to send a character. Backspace needs its key code; ASCII characters go
        // through keyClick, which finds the key for them; others, such as a Cyrillic letter or the
        // euro sign, have no Latin key code and are sent as an unknown key that carries its text.
        if (ch == QLatin1Char('\b'))
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Drops the URLs over the middle of the list, delivered to the window as the platform delivers a
// drop, so that Qt finds the widget that takes it.
void Drop(TForm1& form, const QList<QUrl>& urls) {
    // The native window exists only after the form has been shown, so callers show it first.
    QWindow* window = form.windowHandle();
    QVERIFY(window);
    // The events go to the window, so the middle of the list has to be given in the form's
    // coordinates.
    const QPoint at = form.ImageList->mapTo(&form, form.ImageList->rect().center());
    QMimeData data;
    data.setUrls(urls);
    // The enter event has to come before the drop: Qt picks the receiving widget while the drag
    // enters, and a drop without an accepted enter would reach no one.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

// Takes the list in its visible order, so that a single comparison checks the order, the
// duplicates and the number of entries.
QStringList Paths(const TForm1& form) {
    QStringList paths;
    for (int i = 0; i < form.EntryCount(); ++i)
        paths << form.EntryPath(i);
    return paths;
}

} // namespace

// Each test builds a TForm1 with MakeForm over a temporary folder, acts on its public controls,
// and then reads the controls, the settings file or what the scripted seams recorded. A slot
// ending in _data supplies the rows for the slot of the same name, which fetches its columns by
// name. The seams, the pixel limit, ProgramDir and the environment belong to the whole process, so
// a test that needs a certain value sets it itself.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndListGeometry();
    void widerWindowWidensProgressAndList();
    void firstStartWithoutFile();
    void closeAndDestroyBothSave();
    void loadSettings_data();
    void loadSettings();
    void booleanForms_data();
    void booleanForms();
    void storedPixelLimit_data();
    void storedPixelLimit();
    void storedRawPreview_data();
    void storedRawPreview();
    void storedFolderTurnsSaveToDirOn();
    void chooseOutputFolder();
    void refusedWritesKeepTheStoredFile();
    void settingsDialogSaveWritesTheFile();
    void autoresizeEnablesSizeFields();
    void typedKeys_data();
    void typedKeys();
    void pastedText_data();
    void pastedText();
    void addFiles();
    void dropFiles();
    void deleteEntries();
    void aLongList();
    void deleteKeyRemovesOnce_data();
    void deleteKeyRemovesOnce();
    void menuItems_data();
    void menuItems();
    void helpFile_data();
    void helpFile();
    void homePageAndMail();
    void aboutBox();
    void exitClosesAndSaves();
    void settingsCommandShowsDialog();
    void menuFromTheKeyboard();
    void tabOrderAndTooltips();
    void fontFit();
    void longPathsElidedWithTooltip();
    void fileArgumentsJoinTheList();
    void outputFolderFieldFollowsTheOption();
    void helpWithoutADesktopLauncher();
    void openDialogShowsShortLabels();
};

// Fills one row per named control. The row's name is also the object name that layout() looks up,
// so renaming a row changes which control is tested.
void TestWindow::layout_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");

    struct TRow {
        const char* name;
        const char* parent;
        const char* kind;
        QRect place;
        const char* caption;
    };
    // Places are relative to the parent and hold for a format box 249 pixels wide; layout() shifts
    // them for wider ones. A size of 0 means that layout() takes it from the control. An empty
    // place {} means that just parent, class and caption are compared.
    const TRow rows[] = {
        {"GroupBox1", "Panel", "QGroupBox", {0, 0, 261, 49}, "Конвертировать в формат"},
        {"Format",
         "GroupBox1",
         "QComboBox",
         {8, 16, 249, 22},
         "BMP - Windows or OS/2 Bitmap (*.bmp)"},
        {"GroupBox2", "Panel", "QGroupBox", {264, 0, 221, 49}, "Папка для сохранения"},
        {"OutputDir", "GroupBox2", "QLineEdit", {8, 16, 177, 21}, ""},
        {"change", "GroupBox2", "QToolButton", {192, 17, 22, 20}, "..."},
        {"GroupBox4", "Panel", "QGroupBox", {0, 51, 261, 49}, "Повернуть изображение"},
        {"Rotate", "GroupBox4", "QComboBox", {8, 16, 249, 22}, "Не поворачивать"},
        {"GroupBox3", "Panel", "QGroupBox", {264, 51, 221, 49}, "Обрезать изображение"},
        {"Autoresize", "GroupBox3", "QCheckBox", {8, 19, 73, 17}, "Обрезать"},
        {"Convert", "Panel1", "QToolButton", {3, 7, 121, 25}, "Конвертировать"},
        {"stop", "Panel1", "QToolButton", {3, 7, 121, 25}, "Остановить"},
        {"AddFiles", "Panel1", "QToolButton", {127, 7, 121, 25}, "Добавить файлы"},
        {"DeleteFiles", "Panel1", "QToolButton", {251, 7, 121, 25}, "Удалить файлы"},
        {"Progress", "Panel1", "QProgressBar", {376, 7, 112, 25}, ""},
        // Beside the format box, and the resize group below the four boxes, across both columns
        // (its height is its layout's).
        {"FormatSettings", "GroupBox1", "QPushButton", {261, 16, 0, 22}, "Параметры…"},
        {"GroupBox5", "Panel", "QGroupBox", {0, 102, 485, 0}, "Изменение размера"},
        {"ResizeMode", "GroupBox5", "QComboBox", {}, "Как раньше: длинная сторона"},
        {"Anchor", "GroupBox5", "QComboBox", {}, "По центру"},
        {"PadColour", "GroupBox5", "QToolButton", {}, "Цвет полей…"},
        {"Filter", "GroupBox5", "QComboBox", {}, "Lanczos"},
        {"NoEnlarge", "GroupBox5", "QCheckBox", {}, "Не увеличивать"},
        {"Sharpen", "GroupBox5", "QCheckBox", {}, "Повысить резкость"},
        {"LinearLight", "GroupBox5", "QCheckBox", {}, "Линейный свет"},
    };
    for (const TRow& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.parent) << QString::fromLatin1(r.kind)
                              << r.place << QString::fromUtf8(r.caption);
}

// Finds the control named by the current row, turns the row's base place into the one expected
// with the present font, and compares the two. The amounts are measured on the form itself,
// because the text widths depend on the font in use.
void TestWindow::layout() {
    QFETCH(QString, parent);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // The class is asked by name and subclasses count too, so a control may be a class derived
    // from the one in the table.
    QVERIFY(widget->inherits(kind.toLatin1()));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // The boxes widen until their items fit the font (see fontFit); the left column grows, the
    // right one moves along, and the window with its progress bar widens as much. The button
    // beside the format box widens the left column by its width and a gap of 4 pixels; the
    // rotation box widens along.
    const int grow = form->Format->width() - 249;
    QVERIFY(grow >= 0);
    const int extra = form->FormatSettings->width() + 4;
    QVERIFY(form->FormatSettings->width() >=
            form->FormatSettings->fontMetrics().horizontalAdvance(form->FormatSettings->text()));
    // GroupBox5 is in this list although it lies below: it spans both columns, so it widens by the
    // same amount as the left one.
    if (QStringList({"GroupBox1", "GroupBox4", "Rotate", "Progress", "GroupBox5"}).contains(name))
        place.setWidth(place.width() + grow + extra);
    if (name == QLatin1String("Format"))
        place.setWidth(place.width() + grow);
    // The right column keeps its width and just moves along.
    if (QStringList({"GroupBox2", "GroupBox3"}).contains(name))
        place.translate(grow + extra, 0);
    // The base x of 261 is the format box's left edge 8, its base width 249 and the gap of 4. The
    // button moves with the growth of the box, and extra - 4 is its own measured width.
    if (name == QLatin1String("FormatSettings"))
        place = QRect(place.x() + grow, place.y(), extra - 4, place.height());
    if (name == QLatin1String("GroupBox5")) {
        // Without a height the rectangle would be invalid and the comparison below would be
        // skipped, so the measured height is filled in and then checked against the size hint
        // alone.
        place.setHeight(widget->height());
        QVERIFY(widget->height() >= widget->sizeHint().height());
    }
    // QRect counts an empty or default rectangle as invalid, which is how the {} rows pass by this
    // check.
    if (place.isValid())
        QCOMPARE(widget->geometry(), place);
    QString text;
    // The visible text comes from a different getter in each class. A check box, a push button and
    // a tool button share QAbstractButton; the progress bar matches none of these and leaves the
    // text empty, as its row expects.
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        text = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    QCOMPARE(text, caption);
}

// Covers what the table of layout() leaves out: the window itself, the items of the two boxes, the
// size fields, the list with its columns, and how the areas meet without a gap.
void TestWindow::windowAndListGeometry() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Quarvel"));
    // The size at the first show is also the smallest one allowed;
    // widerWindowWidensProgressAndList relies on the same rule.
    QCOMPARE(form->minimumSize(), form->size());
    QCOMPARE(form->font().pixelSize(), 11);

    // Members are the named controls.
    QCOMPARE(form->Format->objectName(), QStringLiteral("Format"));
    QCOMPARE(form->ImageList->objectName(), QStringLiteral("ImageList"));
    QCOMPARE(form->Status->objectName(), QStringLiteral("Status"));
    QCOMPARE(form->MainMenu1->objectName(), QStringLiteral("MainMenu1"));

    // The order counts as much as the text: Settings.ini stores the index of an item, so moving
    // one would change the meaning of files already saved.
    QStringList formats;
    for (int i = 0; i < form->Format->count(); ++i)
        formats << form->Format->itemText(i);
    QCOMPARE(
        formats,
        QStringList({"BMP - Windows or OS/2 Bitmap (*.bmp)", "JPG - JPEG/JIFF Image (*.jpg)",
                     "PNG - Portable Network Graphics (*.png)",
                     "GIF - Compuserve Graphics Interchange (*.gif)",
                     "TIFF - Tagged Image Format File (*.tif)", "WEBP - WebP Image (*.webp)",
                     "AVIF - AV1 Image File Format (*.avif)", "JPEG XL - JPEG XL Image (*.jxl)"}));
    QStringList rotations;
    for (int i = 0; i < form->Rotate->count(); ++i)
        rotations << form->Rotate->itemText(i);
    QCOMPARE(rotations, QStringList({QString::fromUtf8("Не поворачивать"),
                                     QString::fromUtf8("Повернуть на 90 градусов"),
                                     QString::fromUtf8("Повернуть на 180 градусов"),
                                     QString::fromUtf8("Повернуть на 270 градусов")}));
    // In this state no batch runs and resizing is off: Convert is shown, stop, which shares its
    // place, is hidden, and both size fields are disabled although they already hold 800 and 600.
    QVERIFY(form->OutputDir->isReadOnly());
    QVERIFY(!form->stop->isVisible());
    QVERIFY(form->Convert->isVisible());
    QVERIFY(!form->X->isEnabled() && !form->Y->isEnabled());
    // The size fields: in place, and wide enough to show five digits whole.
    QCOMPARE(form->X->parentWidget(), form->GroupBox3);
    QCOMPARE(form->Y->parentWidget(), form->GroupBox3);
    // QRect::right() is x + width - 1, hence the + 1 here and below. The second field ends at 214
    // inside a group 221 pixels wide, and the first one ends 4 pixels before it, so extra width
    // goes to the left, toward the check box.
    QCOMPARE(form->Y->geometry().right() + 1, 214);
    QCOMPARE(form->X->geometry().right() + 1 + 4, form->Y->x());
    QCOMPARE(form->X->width(), form->Y->width());
    QVERIFY(form->X->width() >= 33);
    QVERIFY(form->X->x() > form->Autoresize->geometry().right());
    for (const QRect& r : {form->X->geometry(), form->Y->geometry()})
        QCOMPARE(QPair(r.top(), r.height()), QPair(17, 21));
    QCOMPARE(form->X->text(), QStringLiteral("800"));
    QCOMPARE(form->Y->text(), QStringLiteral("600"));
    // Five digits inside a frame and the edit's margins of 2 pixels each side.
    QVERIFY(form->X->width() - 8 >= form->X->fontMetrics().horizontalAdvance("30000"));
    QCOMPARE(form->X->maxLength(), 5);
    QCOMPARE(form->Y->maxLength(), 5);

    // Two rows of boxes, the resize group, and 5 pixels to the list.
    QCOMPARE(form->Panel->height(), 102 + form->GroupBox5->height() + 5);
    QCOMPARE(form->Panel1->height(), 37);
    QCOMPARE(form->Status->height(), 19);
    QAbstractItemModel* header = form->ImageList->model();
    QCOMPARE(header->headerData(0, Qt::Horizontal).toString(),
             QString::fromUtf8("Список изображений"));
    QCOMPARE(header->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Статус"));
    QCOMPARE(form->ImageList->columnWidth(0), 380);
    QCOMPARE(form->ImageList->columnWidth(1), 103);
    QCOMPARE(form->ImageList->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 0"));
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 0 \\ 0"));

    // The list fills the space between the two panels.
    const QWidget* central = form->centralWidget();
    // Each edge is compared with its neighbour rather than with a number, so the check holds for
    // any height that the resize group takes. Together the four lines show that the list uses the
    // space from the upper panel to the lower one, across the full width.
    QCOMPARE(form->ImageList->geometry().top(), form->Panel->geometry().bottom() + 1);
    QCOMPARE(form->ImageList->geometry().bottom() + 1, form->Panel1->geometry().top());
    QCOMPARE(form->ImageList->width(), central->width());
    QCOMPARE(form->Panel1->geometry().bottom() + 1, central->height());
}

// Adds 200 by 100 pixels to the window and expects the list to take both amounts, the progress bar
// to take the width, and the upper panel to keep its height.
void TestWindow::widerWindowWidensProgressAndList() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    const QRect progress = form->Progress->geometry();
    const QSize list = form->ImageList->size();
    form->resize(form->width() + 200, form->height() + 100);
    // A resize may reach the child widgets later through the event loop, so the first comparison
    // waits; the ones after it can then read at once.
    QTRY_COMPARE(form->Progress->width(), progress.width() + 200);
    QCOMPARE(form->Progress->pos(), progress.topLeft());
    QCOMPARE(form->ImageList->size(), list + QSize(200, 100));
    QCOMPARE(form->Panel->height(), 102 + form->GroupBox5->height() + 5);
    // Never smaller than its first size.
    form->resize(100, 100);
    // A widget refuses a size below its minimum, so asking for 100 by 100 ends at the first size.
    QCOMPARE(form->size(), form->minimumSize());
}

// Checks the defaults twice: in the controls of a window that found no file, and in the file that
// its close writes. The inner scope destroys the window before the file is read.
void TestWindow::firstStartWithoutFile() {
    QTemporaryDir dir;
    {
        auto form = MakeForm(dir);
        QCOMPARE(form->Format->currentIndex(), 0);
        QCOMPARE(form->Rotate->currentIndex(), 0);
        QCOMPARE(form->OutputDir->text(), QString());
        QVERIFY(!form->Autoresize->isChecked());
        QCOMPARE(form->X->text(), QStringLiteral("800"));
        QCOMPARE(form->Y->text(), QStringLiteral("600"));
        QVERIFY(!form->FSaveToDir && !form->FDeleteOriginals && !form->FOpenOutputDir &&
                !form->FStripMetadata);
        QCOMPARE(Processing, 0);
        QCOMPARE(ProgramDir, QCoreApplication::applicationDirPath());
        QVERIFY(form->acceptDrops());
        // Starting alone writes nothing; the file comes with the first save.
        QVERIFY(!QFile::exists(SettingsPath(dir)));
        form->show();
        form->close();
    }
    // The whole file is compared, so a new key, a changed default or another order shows up here.
    // Keys that are written just when they were set, such as MaxPixels, RawPreview and MaxKB, must
    // be absent from a first file.
    QCOMPARE(ReadFile(SettingsPath(dir)), QByteArray("[Options]\n"
                                                     "Format=0\n"
                                                     "Rotate=0\n"
                                                     "OutPutDir=\n"
                                                     "Del=0\n"
                                                     "SaveToDir=0\n"
                                                     "OpenOutputDir=0\n"
                                                     "AutoResize=0\n"
                                                     "X=800\n"
                                                     "Y=600\n"
                                                     "StripMetadata=0\n"
                                                     "ResizeMode=classic\n"
                                                     "Anchor=centre\n"
                                                     "PadColour=#ffffff\n"
                                                     "NoEnlarge=0\n"
                                                     "Filter=lanczos\n"
                                                     "Sharpen=0\n"
                                                     "LinearLight=0\n"
                                                     "KeepDates=0\n"
                                                     "JpegQuality=75\n"
                                                     "JpegSubsampling=420\n"
                                                     "JpegProgressive=0\n"
                                                     "PngLevel=6\n"
                                                     "TiffCompression=lzw\n"
                                                     "WebpQuality=75\n"
                                                     "WebpLossless=0\n"
                                                     "GifDither=1\n"
                                                     "Background=#ffffff\n"
                                                     "AvifQuality=65\n"
                                                     "AvifSpeed=7\n"
                                                     "JxlDistance=2.5\n"
                                                     "JxlEffort=7\n"
                                                     "JxlLossless=0\n"
                                                     "JxlLosslessJpeg=1\n"));
}

// Saves at two moments with two different formats, 2 and 4, so that the second check cannot be met
// by the first save.
void TestWindow::closeAndDestroyBothSave() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    form->Format->setCurrentIndex(2);
    form->close();
    QVERIFY(ReadFile(SettingsPath(dir)).contains("Format=2\n"));
    // The window is gone from the screen but not destroyed yet; destroying it saves again.
    form->Format->setCurrentIndex(4);
    // Destroys the closed form. The file still said Format=2 until now, and the 4 was set after
    // the close.
    form.reset();
    QVERIFY(ReadFile(SettingsPath(dir)).contains("Format=4\n"));
}

// Each row gives a file's text and what the controls must show after it has been read. The
// defaults for absent keys are format 0, rotation 0, no folder, 800, 600 and no resizing.
void TestWindow::loadSettings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QString>("outputDir");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("autoresize");

    QTest::newRow("all nine keys") << kAllNineKeys << 3 << 2 << "/stored/folder/"
                                   << "1024"
                                   << "768" << true;
    // Each key falls back to its own default alone: a missing or bad rotation leaves the format,
    // the folder and the sizes as stored.
    QTest::newRow("format without rotate")
        << QByteArray("[options]\nformat=2\nOutPutDir=/stored/\nX=1234\nAutoResize=1\n") << 2 << 0
        << "/stored/"
        << "1234"
        << "600" << true;
    // A rotation that is no number gives 0 for itself, while the format before it and the folder
    // after it are still taken.
    QTest::newRow("rotate no integer")
        << QByteArray("[Options]\nFormat=2\nRotate=x\nOutPutDir=/stored/\n") << 2 << 0 << "/stored/"
        << "800"
        << "600" << false;
    // The reverse case: the format falls back to 0 and the rotation of 3 stays.
    QTest::newRow("format no integer")
        << QByteArray("[Options]\nFormat=png\nRotate=3\nOutPutDir=/stored/\nY=480\n") << 0 << 3
        << "/stored/"
        << "800"
        << "480" << false;
    // An index outside a box's items selects its first item (never no item at all).
    // AVIF and JPEG XL, the items after the first six, are kept like the others.
    QTest::newRow("format 6 is AVIF")
        << QByteArray("[Options]\nFormat=6\nRotate=1\n") << 6 << 1 << ""
        << "800"
        << "600" << false;
    // The box has eight items with indexes 0 to 7, so 8 is the first index outside it.
    QTest::newRow("format 8 selects the first item")
        << QByteArray("[Options]\nFormat=8\nRotate=1\n") << 0 << 1 << ""
        << "800"
        << "600" << false;
    // Covers both ends, one index far too large and one negative.
    QTest::newRow("format 99 and rotate -1")
        << QByteArray("[Options]\nFormat=99\nRotate=-1\nOutPutDir=/stored/\n") << 0 << 0
        << "/stored/"
        << "800"
        << "600" << false;
    // The size fields take 1 to 30000, so 99999 ends at the upper bound.
    QTest::newRow("X 99999 clamped")
        << QByteArray("[Options]\nFormat=1\nRotate=0\nX=99999\n") << 1 << 0 << ""
        << "30000"
        << "600" << false;
    // The fields take five characters. Cutting first would give 12345, a believable but wrong
    // number; clamping the whole number first gives 30000. The height of 0 is raised to 1 in the
    // same way.
    QTest::newRow("over-long X clamped, not cut")
        << QByteArray("[Options]\nFormat=1\nRotate=0\nX=123456\nY=0\n") << 1 << 0 << ""
        << "30000"
        << "1" << false;
    // Text that is no number is not replaced by the default: it is shown as stored, and the check
    // after the save in loadSettings() expects it back in the file.
    QTest::newRow("X abc kept") << QByteArray("[Options]\nFormat=1\nRotate=0\nX=abc\n") << 1 << 0
                                << ""
                                << "abc"
                                << "600" << false;
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << ""
                                << "800"
                                << "600" << false;
}

// Writes the row's file, starts a window on it and compares the controls; then it saves at once to
// show that loading and saving agree.
void TestWindow::loadSettings() {
    QFETCH(QByteArray, ini);
    QFETCH(int, format);
    QFETCH(int, rotate);
    QFETCH(QString, outputDir);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, autoresize);
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), ini));
    auto form = MakeForm(dir);
    QCOMPARE(form->Format->currentIndex(), format);
    QCOMPARE(form->Rotate->currentIndex(), rotate);
    QCOMPARE(form->OutputDir->text(), outputDir);
    QCOMPARE(form->X->text(), x);
    QCOMPARE(form->Y->text(), y);
    QCOMPARE(form->Autoresize->isChecked(), autoresize);
    // Loading has to switch the size fields along with the check box, just as a click on it does.
    QCOMPARE(form->X->isEnabled(), autoresize);
    QCOMPARE(form->Y->isEnabled(), autoresize);

    // What was loaded is what the next save writes.
    form->SaveSettings();
    const QByteArray saved = ReadFile(SettingsPath(dir)).toLower();
    // The file was lowered as a whole because one row spells its keys in small letters; this way
    // the comparison does not depend on which spelling the writer keeps.
    QVERIFY(saved.contains("format=" + QByteArray::number(format) + "\n"));
    QVERIFY(saved.contains("rotate=" + QByteArray::number(rotate) + "\n"));
    QVERIFY(saved.contains("x=" + x.toLower().toUtf8() + "\n"));
}

// The before column is what the fields hold when the file is read, the after column what they must
// hold then. A number other than 0 is true, also in hexadecimal (0x10 is 16), and a word such as
// "yes" is no number and changes nothing.
void TestWindow::booleanForms_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("0x10") << QByteArray("0x10") << false << true;
    QTest::newRow("yes keeps true") << QByteArray("yes") << true << true;
    QTest::newRow("yes keeps false") << QByteArray("yes") << false << false;
    // A default QByteArray is null, and booleanForms() takes that as the sign to leave the keys
    // out of the file.
    QTest::newRow("missing keeps true") << QByteArray() << true << true;
}

// Calls LoadSettings() a second time on a living window, so the value already in a field can
// differ from the default. This shows that a bad or absent switch keeps the current value and is
// not set to off.
void TestWindow::booleanForms() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, before);
    QFETCH(bool, after);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    QByteArray ini = "[Options]\nFormat=0\nRotate=0\n";
    if (!stored.isNull())
        ini += "Del=" + stored + "\nOpenOutputDir=" + stored + "\nSaveToDir=" + stored +
               "\nAutoResize=" + stored + "\nStripMetadata=" + stored + "\n";
    // Written after the form was made: the form's own start must not see this file, or its fields
    // would already hold the stored values.
    QVERIFY(WriteFile(SettingsPath(dir), ini));
    // Four fields and the check box get the same value in one go, because the file gives the same
    // text to their five keys.
    form->FDeleteOriginals = form->FOpenOutputDir = form->FSaveToDir = form->FStripMetadata =
        before;
    form->Autoresize->setChecked(before);
    form->LoadSettings();
    QCOMPARE(form->FDeleteOriginals, after);
    QCOMPARE(form->FOpenOutputDir, after);
    QCOMPARE(form->FSaveToDir, after);
    QCOMPARE(form->FStripMetadata, after);
    QCOMPARE(form->Autoresize->isChecked(), after);
    QCOMPARE(form->X->isEnabled(), after);
}

// The number 268435456 is the ceiling itself and the next row is one above it, so the pair tests
// the border. A limit of 0 or "12k" is not used at all: the ceiling applies, not zero pixels and
// not 12.
void TestWindow::storedPixelLimit_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("lowered") << QByteArray("MaxPixels=40000\n") << qint64(40000);
    QTest::newRow("at the ceiling")
        << QByteArray("MaxPixels=268435456\n") << qint64(MaxDecodePixels);
    QTest::newRow("above the ceiling")
        << QByteArray("MaxPixels=268435457\n") << qint64(MaxDecodePixels);
    QTest::newRow("zero") << QByteArray("MaxPixels=0\n") << qint64(MaxDecodePixels);
    QTest::newRow("no number") << QByteArray("MaxPixels=12k\n") << qint64(MaxDecodePixels);
    QTest::newRow("missing") << QByteArray() << qint64(MaxDecodePixels);
}

// The limit of Settings.ini is in force once the window has read its settings, and a close keeps
// it in the file; a bad or missing one leaves the ceiling.
void TestWindow::storedPixelLimit() {
    QFETCH(QByteArray, stored);
    QFETCH(qint64, limit);
    SetPixelLimit(123); // whatever was in force before the window starts
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), "[Options]\nFormat=0\n" + stored));
    {
        auto form = MakeForm(dir);
        QCOMPARE(PixelLimit(), limit);
        // The limit is inclusive and compares width times height: an image of limit by 1 pixels
        // passes, and one pixel more does not.
        QCOMPARE(WithinPixelLimit(limit, 1), true);
        QCOMPARE(WithinPixelLimit(limit + 1, 1), false);
        form->close();
    }
    // The limit belongs to the process and not to the form, so it is put back here; later tests
    // would otherwise run under the 40000 of the first row.
    SetPixelLimit(MaxDecodePixels);
    const QByteArray after = ReadFile(SettingsPath(dir));
    // Compared just for the lowered limit: the other rows do not lay down what the file says after
    // a bad or too large number.
    if (limit != MaxDecodePixels)
        QVERIFY(after.contains("MaxPixels=" + QByteArray::number(limit)));
    if (stored.isEmpty())
        QVERIFY(!after.contains("MaxPixels")); // a file without a limit does not get one
}

// An empty last column means that the key must not be in the file after the close. The first and
// the last row both end switched off, yet just the last, whose file already held the key, writes
// 0.
void TestWindow::storedRawPreview_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("shown");      // what the window reads
    QTest::addColumn<bool>("switchedTo"); // what the settings dialog then saves
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("missing stays missing") << QByteArray() << false << false << QByteArray();
    QTest::newRow("missing, switched on") << QByteArray() << false << true << QByteArray("1");
    QTest::newRow("on") << QByteArray("RawPreview=1\n") << true << true << QByteArray("1");
    QTest::newRow("on, switched off")
        << QByteArray("RawPreview=1\n") << true << false << QByteArray("0");
}

// The camera RAW preview switch: read from Settings.ini (absent is off), shown and saved by the
// settings dialog, handed to the batch's options, and written only once it was ever on.
void TestWindow::storedRawPreview() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, shown);
    QFETCH(bool, switchedTo);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), "[Options]\nFormat=0\n" + stored));
    {
        auto form = MakeForm(dir);
        auto* dialog = new TForm2(form.get(), form->FSaveToDir, form->FDeleteOriginals,
                                  form->FOpenOutputDir, form->FStripMetadata);
        // The constructor gets four switches and not this one; the dialog shows it once the window
        // has been given the dialog, so the check box is read after this call.
        form->SetSettingsDialog(dialog);
        QCOMPARE(form->FRawPreview, shown);
        QCOMPARE(dialog->CheckBox5->isChecked(), shown);
        dialog->CheckBox5->setChecked(switchedTo);
        // Runs the dialog's save, which carries the check box back into the window's field; the
        // close that follows writes it to the file.
        dialog->Button1Click();
        QCOMPARE(form->FRawPreview, switchedTo);
        form->close();
    }
    const QByteArray after = ReadFile(SettingsPath(dir));
    if (written.isEmpty())
        QVERIFY2(!after.contains("RawPreview"), after.constData());
    else
        QVERIFY2(after.contains("RawPreview=" + written + "\n"), after.constData());
}

// A stored folder outweighs a stored SaveToDir=0: the window starts with the option on. The other
// direction, no folder and the option off, is covered by outputFolderFieldFollowsTheOption.
void TestWindow::storedFolderTurnsSaveToDirOn() {
    QTemporaryDir dir;
    QByteArray ini = kAllNineKeys;
    ini.replace("SaveToDir=1", "SaveToDir=0");
    QVERIFY(WriteFile(SettingsPath(dir), ini));
    auto form = MakeForm(dir);
    QCOMPARE(form->OutputDir->text(), QStringLiteral("/stored/folder/"));
    QVERIFY(form->FSaveToDir);
    // Kept from the close on.
    QVERIFY(ReadFile(SettingsPath(dir)).contains("SaveToDir=0\n"));
    // Destroying the window saves. Before this line the file still held the 0, which shows that
    // loading alone does not rewrite it.
    form.reset();
    QVERIFY(ReadFile(SettingsPath(dir)).contains("SaveToDir=1\n"));
}

// Clicks the folder button three times with scripted answers: cancelled, an ordinary folder and
// the root folder. The format is changed at the start so that the saved file can show that the
// other settings are written along with the folder.
void TestWindow::chooseOutputFolder() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->Format->setCurrentIndex(2);

    // Cancelled: nothing changes, nothing is written.
    seams.Fake.FolderAnswer.clear();
    // An empty answer stands for a cancelled dialog. The recorded title proves that the dialog was
    // asked for, so "nothing changed" does not just mean that the click was lost.
    QTest::mouseClick(form->change, Qt::LeftButton);
    QCOMPARE(seams.Fake.DialogTitles,
             QStringList(QString::fromUtf8("Выберите папку для сохранения...")));
    QCOMPARE(form->OutputDir->text(), QString());
    QVERIFY(!form->FSaveToDir);
    QVERIFY(!QFile::exists(SettingsPath(dir)));

    // A folder: its text ends in "/" and the option turns on; the file is written at the close,
    // not on every change.
    seams.Fake.FolderAnswer = dir.path();
    QTest::mouseClick(form->change, Qt::LeftButton);
    QCOMPARE(form->OutputDir->text(), dir.path() + "/");
    QVERIFY(form->FSaveToDir);
    QVERIFY(!QFile::exists(SettingsPath(dir)));
    QVERIFY(form->close());
    const QByteArray saved = ReadFile(SettingsPath(dir));
    QVERIFY(saved.contains("OutPutDir=" + dir.path().toUtf8() + "/\n"));
    QVERIFY(saved.contains("Format=2\n"));
    QVERIFY(saved.contains("SaveToDir=1\n"));

    // The root already ends in "/".
    seams.Fake.FolderAnswer = QStringLiteral("/");
    // Adding the slash without looking would turn this answer into "//".
    QTest::mouseClick(form->change, Qt::LeftButton);
    QCOMPARE(form->OutputDir->text(), QStringLiteral("/"));
}

// Changes three settings and then closes the window while the file system takes no bytes. The old
// file must survive whole, because a half-written or empty one would lose the user's settings at
// the next start.
void TestWindow::refusedWritesKeepTheStoredFile() {
    TSeamsScope seams;
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), kAllNineKeys));
    auto form = MakeForm(dir);
    QCOMPARE(form->OutputDir->text(), QStringLiteral("/stored/folder/"));
    // These changes make the comparison at the end mean something: a save that went through would
    // write Format=0, X=50 and the new folder in place of 3, 1024 and the stored one.
    form->Format->setCurrentIndex(0);
    form->X->setText(QStringLiteral("50"));
    seams.Fake.FolderAnswer = dir.path();
    QTest::mouseClick(form->change, Qt::LeftButton);
    {
        // The refusal covers the close and nothing else. The form lives until the function ends,
        // so the save that comes with its destruction happens after the file has been compared.
        TRefusedWrites refused;
        QVERIFY(form->close());
    }
    // The save failed without a word and the stored file is as it was.
    QVERIFY(seams.Fake.Boxes.isEmpty());
    // A writer that does not raise commits an empty file; this shows as an expected failure
    // until it is mended.
    if (!SettingsWriterReportsFailedWrites())
        QEXPECT_FAIL("", "the settings writer does not raise on a failed write", Continue);
    // The expected failure above covers just this comparison. It is announced only if the probe
    // found a writer that stays silent, since Qt Test reports an announced failure that then
    // passes as an error.
    QCOMPARE(ReadFile(SettingsPath(dir)), kAllNineKeys);
}

void TestWindow::settingsDialogSaveWritesTheFile() {
    QTemporaryDir dir;
    // The dialog's save also writes or removes the autostart entry: in a folder of the test's.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before the form and the dialog exist, so that whatever they do with the autostart entry
    // happens inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    {
        auto form = MakeForm(dir);
        // The dialog stands on the stack and is declared after the form, so it is destroyed first.
        TForm2 dialog(form.get(), form->FSaveToDir, form->FDeleteOriginals, form->FOpenOutputDir,
                      form->FStripMetadata);
        form->SetSettingsDialog(&dialog);
        dialog.CheckBox2->setChecked(true);
        dialog.Button1Click();
        QVERIFY(form->FDeleteOriginals);
        QVERIFY(ReadFile(SettingsPath(dir)).contains("Del=1\n"));
        // The window must forget the dialog while both still exist: the dialog ends first, and the
        // window's own end would otherwise meet a pointer to a destroyed object.
        form->SetSettingsDialog(nullptr);
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Turns resizing on with a real click and off by code, and both ways must switch the fields.
// Turning it off disables them but keeps their text, so the 640 typed in between is still there.
void TestWindow::autoresizeEnablesSizeFields() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    // The point is near the left edge and at about half of the 17 pixels of height, where the
    // check mark is drawn; a click in the middle of a control may fall beside a short label.
    QTest::mouseClick(form->Autoresize, Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(form->Autoresize->isChecked());
    QVERIFY(form->X->isEnabled() && form->Y->isEnabled());
    form->X->setText(QStringLiteral("640"));
    form->Autoresize->setChecked(false);
    QVERIFY(!form->X->isEnabled() && !form->Y->isEnabled());
    QCOMPARE(form->X->text(), QStringLiteral("640"));
    QCOMPARE(form->Y->text(), QStringLiteral("600"));
}

// Each row gives the text before, the keys and the text after. Two rules meet here: a character is
// let in or refused on its own, and after each change a text that is a number is brought into 1 to
// 30000.
void TestWindow::typedKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("letter refused") << ""
                                    << "12a"
                                    << "12";
    QTest::newRow("minus and blank refused") << ""
                                             << "1- 2"
                                             << "12";
    // The comma is let in, and "1,5" is then no whole number, so it stays as typed and is not
    // clamped.
    QTest::newRow("comma passes") << ""
                                  << "1,5"
                                  << "1,5";
    // Clamping happens while typing, without waiting for the field to lose the focus.
    QTest::newRow("zero becomes 1") << ""
                                    << "0"
                                    << "1";
    // The values 4, 40, 400 and 4000 are in range and stay; the last zero makes 40000, which
    // becomes 30000.
    QTest::newRow("40000 becomes 30000") << ""
                                         << "40000"
                                         << "30000";
    QTest::newRow("five nines") << ""
                                << "99999"
                                << "30000";
    // The field holds five characters, so the 6 never arrives, and 12345 is within the range.
    QTest::newRow("sixth digit cut by the limit") << ""
                                                  << "123456"
                                                  << "12345";
    QTest::newRow("Cyrillic refused") << "" << QString::fromUtf8("7дЁ№") << "7";
    QTest::newRow("euro sign passes") << "" << QString::fromUtf8("5€") << QString::fromUtf8("5€");
    // Both characters after the 8 are refused. Together with the euro row this shows that the
    // filter goes by a set of characters that holds the euro sign but neither of these, and not
    // simply by "ASCII or not".
    QTest::newRow("not in the code page") << "" << QString::fromUtf8("8中é") << "8";
    // An empty field is no number and stays empty; raising it to 1 would make it impossible to
    // clear the field and type anew.
    QTest::newRow("backspace empties, no clamp") << "800"
                                                 << "\b\b\b"
                                                 << "";
}

// Types the row into both size fields of a shown window, because the two must follow the same
// rules.
void TestWindow::typedKeys() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    // The fields are disabled while resizing is off, and a disabled field takes neither the focus
    // nor keys.
    form->Autoresize->setChecked(true);
    for (QLineEdit* edit : {form->X, form->Y}) {
        edit->setText(start);
        edit->setFocus();
        // Puts the cursor at the end, so that the three Backspaces of the last row remove the
        // whole "800".
        edit->end(false);
        Type(edit, typed);
        QCOMPARE(edit->text(), result);
    }
}

// Pasted text does not pass the filter for single keys, so a minus sign and letters can arrive
// here; the range is still applied to what is a number.
void TestWindow::pastedText_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::newRow("number clamped") << "99999"
                                    << "30000";
    // Typing the same text would drop the minus and give 20; pasted, it is the number -20, which
    // lies below the range and becomes 1.
    QTest::newRow("negative becomes 1") << "-20"
                                        << "1";
    QTest::newRow("word stays") << QString::fromUtf8("слово") << QString::fromUtf8("слово");
    QTest::newRow("number in range") << "1920"
                                     << "1920";
}

void TestWindow::pastedText() {
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Autoresize->setChecked(true);
    // The test goes through the clipboard and Ctrl+V rather than setText(), so that the text takes
    // the way of a user's paste through the field's key handling.
    QApplication::clipboard()->setText(pasted);
    for (QLineEdit* edit : {form->X, form->Y}) {
        edit->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), result);
    }
}

// Files picked in the dialog are taken as they are, unlike dropped ones: none of these paths
// exists, one has a foreign extension and one comes twice, and still all three are entries.
void TestWindow::addFiles() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    const QStringList chosen = {QStringLiteral("/pictures/a.png"),
                                QStringLiteral("/pictures/missing file.doc"),
                                QStringLiteral("/pictures/a.png")};
    // Scripts the answer of the next file dialog; the click below then returns at once with these
    // names.
    seams.Fake.FilesAnswer = chosen;
    QTest::mouseClick(form->AddFiles, Qt::LeftButton);
    QCOMPARE(seams.Fake.DialogTitles, QStringList(QString::fromUtf8("Добавить файлы")));
    QVERIFY(seams.Fake.LastFilters.startsWith(QString::fromUtf8("Все изображения (")));
    QCOMPARE(Paths(*form), chosen); // no filter, duplicates kept
    // Each new entry starts with the same "not done" status and the same picture index; the model
    // must also hand out a real icon for it.
    for (int i = 0; i < form->EntryCount(); ++i) {
        QCOMPARE(form->EntryStatus(i), QString::fromUtf8("Не выполнено"));
        QCOMPARE(form->EntryImageIndex(i), 7);
        QVERIFY(!form->ImageList->model()
                     ->index(i, 0)
                     .data(Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
    }
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 3"));
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 0 \\ 3"));

    // Cancelled: the list and the status bar stay as they are.
    form->SetPanelText(1, QString::fromUtf8("Обработано: 3 \\ 3"));
    seams.Fake.FilesAnswer.clear();
    form->N4->trigger();
    QCOMPARE(form->EntryCount(), 3);
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 3 \\ 3"));
    QCOMPARE(seams.Fake.DialogTitles.size(), 2);
}

// Drops nine URLs at once and follows each kind: pictures are taken whatever the case of their
// extension, a folder is opened up, a text file is refused, and an address on the web is left out
// without being counted.
void TestWindow::dropFiles() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A folder (even one named like a picture) gives the pictures inside it, in name order.
    const QString folder = dir.filePath(QStringLiteral("x.png"));
    // The folder is named like a picture on purpose: a test of the name alone would add the folder
    // itself as an entry.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    // The two numbered names tell number order from letter order, as IMG_2 has to come before
    // IMG_10. The readme inside the folder must be left out without raising the count of refused
    // files.
    for (const char* name : {"IMG_10.HEIC", "IMG_2.jpg", "sub/inner.webp", "readme.txt"})
        QVERIFY(WriteFile(folder + QLatin1Char('/') + QLatin1String(name), "x"));
    // The path has more than 1500 characters and must arrive whole.
    const QString longPath =
        QStringLiteral("/") + QString(1500, QLatin1Char('d')) + QStringLiteral("/long.gif");
    form->SetPanelText(1, QString::fromUtf8("Обработано: 0 \\ 0"));
    Drop(*form,
         {QUrl::fromLocalFile(QStringLiteral("/home/u/photo.JPG")),
          QUrl::fromLocalFile(QStringLiteral("/home/u/scan.Tif")),
          QUrl::fromLocalFile(QStringLiteral("/home/u/notes.txt")),
          QUrl::fromLocalFile(QStringLiteral("/home/u/a.jpeg")),
          QUrl::fromLocalFile(QStringLiteral("/home/u/b.tiff")),
          QUrl::fromLocalFile(QStringLiteral("/home/u/c.jpe")), QUrl::fromLocalFile(folder),
          QUrl::fromLocalFile(longPath), QUrl(QStringLiteral("https://example.org/remote.png"))});
    const QString f = folder + QLatin1Char('/');
    // Nine entries: five single pictures, three from the folder at the place where the folder
    // stood in the drop, its own files before those of the subfolder, and the long path at the
    // end.
    QCOMPARE(Paths(*form),
             QStringList({QStringLiteral("/home/u/photo.JPG"), QStringLiteral("/home/u/scan.Tif"),
                          QStringLiteral("/home/u/a.jpeg"), QStringLiteral("/home/u/b.tiff"),
                          QStringLiteral("/home/u/c.jpe"), f + "IMG_2.jpg", f + "IMG_10.HEIC",
                          f + "sub/inner.webp", longPath}));
    QCOMPARE(form->EntryStatus(0), QString::fromUtf8("Не выполнено"));
    QCOMPARE(form->EntryImageIndex(8), 7);
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 9"));
    // The refused file is counted in the status bar, the panels stay.
    QCOMPARE(form->RefusedNoteText(),
             QString::fromUtf8("Не добавлено файлов неизвестного формата: 1"));

    // Nothing accepted still refreshes the counters.
    form->SetPanelText(1, QString::fromUtf8("Обработано: 9 \\ 9"));
    // The note counts the latest drop alone: it says 2 here and not 3, although the first drop had
    // already refused one file.
    Drop(*form, {QUrl::fromLocalFile(QStringLiteral("/home/u/readme.md")),
                 QUrl::fromLocalFile(QStringLiteral("/home/u/notes.doc"))});
    QCOMPARE(form->EntryCount(), 9);
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 0 \\ 9"));
    QCOMPARE(form->RefusedNoteText(),
             QString::fromUtf8("Не добавлено файлов неизвестного формата: 2"));
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 9"));
    // The note goes after five seconds; the test does not wait for them.
    QVERIFY(form->RefusedNoteTimer()->isActive());
    QCOMPARE(form->RefusedNoteTimer()->interval(), 5000);
    // Changing the interval of a running timer restarts it, and with 0 it fires at the next turn
    // of the event loop.
    form->RefusedNoteTimer()->setInterval(0);
    QTRY_COMPARE(form->RefusedNoteText(), QString());
}

// Removes entries by button and by menu command in three situations: an empty list, a scattered
// selection and no selection. The panels are given other texts beforehand, so a refresh that did
// not happen would be seen.
void TestWindow::deleteEntries() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);

    // An empty list: the panels are still written.
    form->SetPanelText(0, QStringLiteral("?"));
    QTest::mouseClick(form->DeleteFiles, Qt::LeftButton);
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 0"));

    for (int i = 0; i < 5; ++i)
        form->AppendEntry(QStringLiteral("/p/%1.png").arg(i));
    // The rows are mixed on purpose: one alone, then two neighbours that include the last.
    // Removing them from the top down by their old numbers would hit the wrong entries, since each
    // removal moves the later rows up.
    for (int row : {1, 3, 4})
        form->ImageList->selectionModel()->select(form->ImageList->model()->index(row, 0),
                                                  QItemSelectionModel::Select |
                                                      QItemSelectionModel::Rows);
    form->SetPanelText(1, QString::fromUtf8("Обработано: 5 \\ 5")); // after a finished batch
    QTest::mouseClick(form->DeleteFiles, Qt::LeftButton);
    QCOMPARE(Paths(*form), QStringList({"/p/0.png", "/p/2.png"}));
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 2"));
    // The processed count starts again at 0, because the list is no longer the one that the
    // finished batch worked through.
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 0 \\ 2"));

    // No selection: no entry goes, both panels are rewritten.
    form->ImageList->clearSelection();
    form->SetPanelText(1, QString::fromUtf8("Обработано: 2 \\ 2"));
    form->N5->trigger();
    QCOMPARE(form->EntryCount(), 2);
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 0 \\ 2"));
}

// Adds 20000 entries and removes 7501 of them in one go. It checks the result and also that icon
// and status text are shared, which keeps the cost per entry small.
void TestWindow::aLongList() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList chosen;
    for (int i = 0; i < 20000; ++i)
        chosen << QStringLiteral("/archive/%1.jpg").arg(i);
    seams.Fake.FilesAnswer = chosen;
    form->AddFiles->click();
    QCOMPARE(Paths(*form), chosen);
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 20000"));
    QVERIFY(form->Status->currentMessage().isEmpty());
    // One icon and one status text for every entry, not a copy each.
    const QAbstractItemModel* entries = form->ImageList->model();
    const QIcon firstIcon = entries->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    const QIcon lastIcon = entries->index(19999, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!firstIcon.isNull());
    // Equal cache keys mean that both icons share the same picture data; two icons that were
    // loaded separately would differ here.
    QCOMPARE(lastIcon.cacheKey(), firstIcon.cacheKey());
    // Compares the addresses of the characters, not the text: two strings point to the same place
    // just when they share one buffer.
    QCOMPARE(form->EntryStatus(19999).constData(), form->EntryStatus(0).constData());

    // Every other entry from 5001 on, and the first one, go at once; the view stays where it was.
    form->ImageList->scrollTo(entries->index(9000, 0), QAbstractItemView::PositionAtTop);
    // The row actually at the upper edge is asked for instead of assuming 9000, since scrolling
    // may stop a row beside it. The check below just makes sure that the view really moved.
    const int top = form->ImageList->indexAt(QPoint(0, 0)).row();
    QVERIFY(top > 8000);
    QItemSelection chosenRows;
    QAbstractItemModel* model = form->ImageList->model();
    chosenRows.select(model->index(0, 0), model->index(0, 1));
    // The odd rows from 5001 to 19999 are 7500, and with row 0 that makes 7501, which leaves 20000
    // - 7501 = 12499. The ranges are gathered first and selected with one call, so the view is
    // told once and not thousands of times.
    for (int row = 5001; row < 20000; row += 2)
        chosenRows.select(model->index(row, 0), model->index(row, 1));
    form->ImageList->selectionModel()->select(chosenRows, QItemSelectionModel::Select);
    form->N5->trigger();

    // What must be left: rows 1 to 5000 untouched, then the even rows from 5002 on.
    QStringList kept = chosen.mid(1, 5000);
    for (int i = 5002; i < 20000; i += 2)
        kept << chosen[i];
    QCOMPARE(Paths(*form), kept);
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 12499"));
    QVERIFY(form->ImageList->selectionModel()->selectedRows().isEmpty());
    // The entry that took the first removed one's place is current.
    QCOMPARE(form->ImageList->currentIndex().row(), 0);
    // The row numbers have changed, so the view is compared by path. Above entry 9000, row 0 and
    // the 2000 odd rows from 5001 to 8999 are gone, so it now sits at row 6999 but must still be
    // at the top. A difference of one is allowed because the entry at the top may itself have been
    // removed.
    const QString topPath = form->EntryPath(form->ImageList->indexAt(QPoint(0, 0)).row());
    QVERIFY2(qAbs(chosen.indexOf(topPath) - top) <= 1, qPrintable(topPath));
}

// Each row names the control that has the focus when Delete is pressed. The two size fields matter
// most, because an edit would normally use the key for its own text.
void TestWindow::deleteKeyRemovesOnce_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("list") << "ImageList";
    QTest::newRow("width field") << "X";
    QTest::newRow("height field") << "Y";
    QTest::newRow("format box") << "Format";
}

// Selects entry 1, moves the focus elsewhere and presses Delete a single time. Exactly one entry
// must go: a key that was handled by both the focused control and the menu command would do more
// than that.
void TestWindow::deleteKeyRemovesOnce() {
    QFETCH(QString, focus);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Autoresize->setChecked(true);
    for (int i = 0; i < 4; ++i)
        form->AppendEntry(QStringLiteral("/p/%1.png").arg(i));
    // Making the row current also selects it, and the selection stays when the focus moves to
    // another control.
    form->ImageList->setCurrentIndex(form->ImageList->model()->index(1, 0));
    QCOMPARE(form->ImageList->selectionModel()->selectedRows().size(), 1);

    auto* target = form->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    // With the cursor before the first digit, a Delete that reached the field would turn "800"
    // into "00"; at the end of the text it would change nothing and the mistake would stay hidden.
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->home(false);
    QTest::keyClick(target, Qt::Key_Delete);
    QCOMPARE(Paths(*form), QStringList({"/p/0.png", "/p/2.png", "/p/3.png"}));
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 3"));
    // The key went to the command, not to the field.
    QCOMPARE(form->X->text(), QStringLiteral("800"));
    QCOMPARE(form->Y->text(), QStringLiteral("600"));
}

// The row's name is the action's object name and the first column is the menu that must hold it.
// Captions are given without the underline mark, and an empty key sequence means that the action
// must have no shortcut.
void TestWindow::menuItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("picture");
    QTest::newRow("N2") << "N1"
                        << "Конвертировать" << QKeySequence(Qt::CTRL | Qt::Key_K) << true;
    QTest::newRow("N4") << "N1"
                        << "Добавить файлы" << QKeySequence(Qt::CTRL | Qt::Key_F) << true;
    QTest::newRow("N5") << "N1"
                        << "Удалить файлы" << QKeySequence(Qt::Key_Delete) << true;
    // The exit command is the one row that expects no icon.
    QTest::newRow("N7") << "N1"
                        << "Выход" << QKeySequence() << false;
    QTest::newRow("N9") << "N8"
                        << "Настройки" << QKeySequence(Qt::CTRL | Qt::Key_P) << true;
    QTest::newRow("N12") << "N11"
                         << "Справка" << QKeySequence(Qt::Key_F1) << true;
    QTest::newRow("N13") << "N11"
                         << "Домашняя страница" << QKeySequence() << true;
    QTest::newRow("N14") << "N11"
                         << "Написать письмо" << QKeySequence() << true;
    QTest::newRow("N16") << "N11"
                         << "О программе" << QKeySequence() << true;
}

// Checks one action per row, and then the build of the whole menu bar, which is the same for each
// row.
void TestWindow::menuItems() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, picture);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* action = form->findChild<QAction*>(name);
    QVERIFY(action);
    // The visible text, with one letter underlined for Alt+letter.
    QCOMPARE(QString(action->text()).remove(QLatin1Char('&')), caption);
    // Exactly one mark: none would leave the item without its Alt letter, and two would make the
    // underlined letter unclear.
    QCOMPARE(action->text().count(QLatin1Char('&')), 1);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), picture);
    QVERIFY(action->isEnabled() && action->isVisible() && !action->isCheckable());
    auto* owner = form->findChild<QMenu*>(menu);
    QVERIFY(owner);
    QVERIFY(owner->actions().contains(action));

    // Menus in their order, with their items and separators in order.
    const QList<QAction*> bar = form->MainMenu1->actions();
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar[0]->text(), QString::fromUtf8("&Файл"));
    QCOMPARE(bar[1]->text(), QString::fromUtf8("&Опции"));
    QCOMPARE(bar[2]->text(), QStringLiteral("&?"));
    const QList<QAction*> file = form->N1->actions();
    QCOMPARE(file.size(), 6);
    // Six items with separators at 1 and 4 group the menu into convert, the two list commands, and
    // exit.
    QVERIFY(file[1]->isSeparator() && file[4]->isSeparator());
    QCOMPARE(file[0], form->N2);
    QCOMPARE(file[5], form->N7);
    QCOMPARE(form->N11->actions(), QList<QAction*>({form->N12, form->N13, form->N14, form->N16}));
}

// The rows fix the order of the search: Help.chm beside the program, Help.html beside it, the
// share folder next to the program's folder, and last the data folders. The fuller rows place
// later candidates as well, so a wrong order would open a different file.
void TestWindow::helpFile_data() {
    QTest::addColumn<QString>("chm");       // Help.chm beside the program: "file", "folder" or ""
    QTest::addColumn<QString>("html");      // Help.html beside the program
    QTest::addColumn<QString>("installed"); // share/quarvel/Help.html: "prefix", "data dir" or ""
    QTest::addColumn<QString>("expected");  // the file opened, relative to the test folder
    QTest::newRow("missing") << ""
                             << ""
                             << ""
                             << "";
    // A folder called Help.chm must not be taken for the help file; with nothing else in place the
    // answer is the warning.
    QTest::newRow("a folder of that name") << "folder"
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("Help.chm") << "file"
                              << "file"
                              << "prefix"
                              << "bin/Help.chm";
    QTest::newRow("the page beside the program") << "folder"
                                                 << "file"
                                                 << "prefix"
                                                 << "bin/Help.html";
    QTest::newRow("installed beside bin") << ""
                                          << ""
                                          << "prefix"
                                          << "share/quarvel/Help.html";
    QTest::newRow("installed in a data folder") << ""
                                                << ""
                                                << "data dir"
                                                << "data/quarvel/Help.html";
}

// Builds the files that the row asks for, presses F1 and looks at what the seams recorded: either
// one opened file and no box, or no opened file and one warning.
void TestWindow::helpFile() {
    QFETCH(QString, chm);
    QFETCH(QString, html);
    QFETCH(QString, installed);
    QFETCH(QString, expected);
    TSeamsScope seams;
    QTemporaryDir dir;
    // The machine's own data folders stay out of the lookup.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home-data")).toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("data")).toUtf8());
    // A failing check returns from the function early; the guard still removes the two variables
    // then, so later tests do not search in a deleted folder.
    const auto restore = qScopeGuard([] {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    });
    auto form = MakeForm(dir);
    ShowActive(*form);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    // Set after the form was made, because firstStartWithoutFile shows that a fresh form leaves
    // ProgramDir at the folder of the running executable.
    ProgramDir = dir.filePath(QStringLiteral("bin"));
    // An empty word creates just the parent folder, "folder" makes a folder of the given name, and
    // any other word, such as "file" or "prefix", writes a small page.
    const auto place = [&](const QString& how, const QString& path) {
        const QString full = dir.filePath(path);
        QVERIFY(QDir().mkpath(QFileInfo(full).path()));
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(full));
        else if (!how.isEmpty())
            QVERIFY(WriteFile(full, "<html></html>"));
    };
    place(chm, QStringLiteral("bin/Help.chm"));
    place(html, QStringLiteral("bin/Help.html"));
    // This place is found from the program's folder: the tree has bin and share side by side, as
    // an installation under a common prefix has.
    if (installed == QLatin1String("prefix"))
        place(installed, QStringLiteral("share/quarvel/Help.html"));
    if (installed == QLatin1String("data dir"))
        place(installed, QStringLiteral("data/quarvel/Help.html"));

    QTest::keyClick(form.get(), Qt::Key_F1);
    if (!expected.isEmpty()) {
        // The whole list is compared, so opening a second candidate as well would fail too.
        QCOMPARE(seams.Fake.Opened, QList<QUrl>({QUrl::fromLocalFile(dir.filePath(expected))}));
        QVERIFY(seams.Fake.Boxes.isEmpty());
    } else {
        QVERIFY(seams.Fake.Opened.isEmpty());
        QCOMPARE(seams.Fake.Boxes.size(), 1);
        QCOMPARE(seams.Fake.Boxes[0].Caption, QStringLiteral("Quarvel"));
        QCOMPARE(seams.Fake.Boxes[0].Text, QString::fromUtf8("Не найден файл помощи!"));
        QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Warning);
    }
}

// Triggers both commands and checks the kind of address each one opens, not the address itself: a
// web page over https, then a mail with a recipient and the subject already filled in.
void TestWindow::homePageAndMail() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->N13->trigger();
    form->N14->trigger();
    QCOMPARE(seams.Fake.Opened.size(), 2);
    QCOMPARE(seams.Fake.Opened[0].scheme(), QStringLiteral("https"));
    QVERIFY(seams.Fake.Opened[0].isValid());
    QCOMPARE(seams.Fake.Opened[1].scheme(), QStringLiteral("mailto"));
    QVERIFY(seams.Fake.Opened[1].path().contains(QLatin1Char('@')));
    QCOMPARE(seams.Fake.Opened[1].query(), QStringLiteral("Subject=Quarvel"));
    QVERIFY(seams.Fake.Boxes.isEmpty());
}

// Checks the fixed first three lines of the text and leaves the others open. The last comparison
// ties the box to AboutText(), so the text is made in one place.
void TestWindow::aboutBox() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->N16->trigger();
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Caption, QString::fromUtf8("О программе"));
    QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Information);
    const QStringList lines = seams.Fake.Boxes[0].Text.split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 6);
    QCOMPARE(lines.mid(0, 3),
             QStringList(
                 {"Quarvel", "",
                  QString::fromUtf8("Программа для удобной и быстрой конвертации изображений")}));
    QCOMPARE(seams.Fake.Boxes[0].Text, AboutText());
}

void TestWindow::exitClosesAndSaves() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Rotate->setCurrentIndex(3);
    // The file is read while the form still exists, so the saved rotation comes from the close and
    // not from the destruction.
    form->N7->trigger();
    QVERIFY(!form->isVisible());
    QVERIFY(ReadFile(SettingsPath(dir)).contains("Rotate=3\n"));
}

// Opens the settings dialog with its shortcut, looks at it while it is open, changes a switch and
// dismisses it. The window's field must not follow, since the dialog hands its values over just on
// its own button.
void TestWindow::settingsCommandShowsDialog() {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    auto form = MakeForm(dir);
    form->FSaveToDir = true;
    form->FDeleteOriginals = false;
    form->FOpenOutputDir = true;
    auto* dialog = new TForm2(form.get(), form->FSaveToDir, form->FDeleteOriginals,
                              form->FOpenOutputDir, form->FStripMetadata);
    form->SetSettingsDialog(dialog);
    ShowActive(*form);

    bool shown = false;
    // The timer has to be set before the key press: the dialog is modal, so keyClick() does not
    // return until it closes. The timer fires inside the dialog's own event loop and is the one
    // piece of this test that runs meanwhile.
    QTimer::singleShot(0, this, [&] {
        shown = QApplication::activeModalWidget() == dialog;
        if (shown) {
            // On, off, on: neighbouring switches differ, so two that were swapped would be
            // noticed.
            QVERIFY(dialog->CheckBox1->isChecked());
            QVERIFY(!dialog->CheckBox2->isChecked());
            QVERIFY(dialog->CheckBox3->isChecked());
            dialog->CheckBox2->setChecked(true);
        }
        // Called whether or not the checks were reached, because the key press below would
        // otherwise never return.
        dialog->reject(); // the close box applies nothing
    });
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    // Shows that the timer met this very dialog as the modal one; without it, a dialog that never
    // opened would pass unnoticed.
    QVERIFY(shown);
    QVERIFY(!form->FDeleteOriginals);
    qunsetenv("XDG_CONFIG_HOME");
}

// Walks through the menus by keyboard alone: F10 with arrows, then Alt with a letter. The letters
// are Cyrillic, which a keyboard click by character cannot send, so those key events are built by
// hand.
void TestWindow::menuFromTheKeyboard() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);

    // F10 opens the first menu; the arrow keys move on to the next one.
    QTest::keyClick(form.get(), Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), form->N1);
    // An open menu is a window of its own and takes the keys, so each press goes to the menu that
    // is open at that moment.
    QTest::keyClick(form->N1, Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), form->N8);
    QTest::keyClick(form->N8, Qt::Key_Escape);
    // The second Escape goes to whatever has the keyboard by then: an open popup if there still is
    // one, else the window, whose menu bar may still be active.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : static_cast<QWidget*>(form.get()),
                    Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // Alt+? opens the help menu; the underlined letter of "О программе" runs it.
    QTest::keyClick(form.get(), Qt::Key_Question, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), form->N11);
    // For letters outside Latin, Qt uses the code of the capital letter as the key: 0x041E is "О",
    // and the text that goes with it is the small "о", 0x043E.
    QTest::sendKeyEvent(QTest::Click, form->N11, Qt::Key(0x041E), QString(QChar(0x043E)),
                        Qt::NoModifier);
    QTRY_COMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Caption, QString::fromUtf8("О программе"));

    // Alt+Ф opens "Файл"; "в" is "Выход".
    form->Rotate->setCurrentIndex(2);
    // Built in the same way: key 0x0424 is "Ф" with the text "ф", and further down 0x0412 is "В"
    // with the text "в".
    QTest::sendKeyEvent(QTest::Click, form.get(), Qt::Key(0x0424), QString(QChar(0x0444)),
                        Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), form->N1);
    QTest::sendKeyEvent(QTest::Click, form->N1, Qt::Key(0x0412), QString(QChar(0x0432)),
                        Qt::NoModifier);
    // The window closes as a result of the menu action. The rotation was set to 2 before, so the
    // file can show that this close saved it.
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(ReadFile(SettingsPath(dir)).contains("Rotate=2\n"));
}

// Presses Tab 21 times, starting and ending at the format box, and so checks the order as a closed
// ring. A control that became focusable or disabled without a place in the list breaks it at that
// point.
void TestWindow::tabOrderAndTooltips() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    // Turned on so that both size fields are enabled and take part in the order.
    form->Autoresize->setChecked(true);
    // The folder field takes the focus while the outputs go into the folder.
    form->OutputDir->setText(dir.path() + QLatin1Char('/'));
    form->Format->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form->Format);
    // The hidden "Остановить" is skipped; after the last button Tab comes round to the start,
    // the preset box above the options. In Classic mode the anchor and the pad colour are greyed
    // and skipped, and so is "Удалить" of the preset box while no saved preset is chosen.
    const QList<QWidget*> order = {form->FormatSettings,
                                   form->OutputDir,
                                   form->change,
                                   form->Rotate,
                                   form->Autoresize,
                                   form->X,
                                   form->Y,
                                   form->ResizeMode,
                                   form->Filter,
                                   form->Sharpen,
                                   form->LinearLight,
                                   form->NoEnlarge,
                                   form->ImageList,
                                   form->Convert,
                                   form->AddFiles,
                                   form->DeleteFiles,
                                   form->Preset,
                                   form->PresetSaveAs,
                                   form->PresetExport,
                                   form->PresetImport,
                                   form->Format};
    for (QWidget* next : order) {
        // Each press goes to the control that has the focus now, not to a fixed one, so the loop
        // moves through the window as a user does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    // The casts give the three pointers one common type, which a braced list in a range loop
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(form->change), static_cast<QWidget*>(form->X),
                       static_cast<QWidget*>(form->Y)})
        QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->objectName()));
    QVERIFY(form->X->toolTip().contains(QStringLiteral("30000")));
    // "Повернуть на 90 градусов" turns to the left; the box says so.
    QVERIFY2(form->Rotate->toolTip().contains(QStringLiteral("против часовой стрелки")),
             qPrintable(form->Rotate->toolTip()));
}

// Checks the fit in relation to the text, with no fixed widths, and repeats it for both fonts that
// the window may run with. The same form is used for both, so the layout must also adapt when the
// font changes later.
void TestWindow::fontFit() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    for (const QFont& font : {WindowFont(), FallbackWindowFont()}) {
        form->setFont(font);
        // The new sizes may be worked out in events that are still waiting; measuring before these
        // have run could read the layout of the former font.
        QApplication::processEvents();
        const QString family = QFontInfo(form->Format->font()).family();
        // Every item shows whole in its closed box (the label is drawn one pixel inside the
        // field on each side).
        for (QComboBox* box : {form->Format, form->Rotate}) {
            // The style is asked for the text area of the closed box, which leaves out the frame
            // and the arrow; the width of the box alone would promise too much room.
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->itemText(i)) <=
                             field.width() - 2,
                         qPrintable(family + QStringLiteral(": ") + box->itemText(i)));
            QVERIFY(box->geometry().right() < box->parentWidget()->width());
        }
        // The columns do not overlap and the window holds both.
        QVERIFY(form->GroupBox1->geometry().right() < form->GroupBox2->x());
        QCOMPARE(form->GroupBox2->x(), form->GroupBox3->x());
        QVERIFY(form->GroupBox2->geometry().right() < form->Panel->width());
        // The smallest window ends 8 pixels after the right column. In the base numbers of
        // layout_data() that is 264 + 221 + 8 = 493, plus whatever the columns have grown.
        QCOMPARE(form->minimumWidth(), form->GroupBox2->geometry().right() + 1 + 8);
        // The resize group spans both columns and has the room its controls ask for.
        QCOMPARE(form->GroupBox5->width(), form->GroupBox2->geometry().right() + 1);
        QVERIFY(form->GroupBox5->width() >= form->GroupBox5->sizeHint().width());
        QVERIFY(form->GroupBox5->height() >= form->GroupBox5->sizeHint().height());
        QVERIFY(form->X->width() - 8 >= form->X->fontMetrics().horizontalAdvance("30000"));
    }
}

// Uses a folder name of 200 letters, far too long for the column. The list shortens such a path in
// the middle, so its start and the file name stay readable, and the tooltip gives it whole.
void TestWindow::longPathsElidedWithTooltip() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    const QString path = QStringLiteral("/home/user/") + QString(200, QLatin1Char('d')) +
                         QStringLiteral("/holiday photo.JPG");
    form->AppendEntry(path);
    QCOMPARE(form->ImageList->textElideMode(), Qt::ElideMiddle);
    const QRect row = form->ImageList->visualRect(form->ImageList->model()->index(0, 0));
    QWidget* viewport = form->ImageList->viewport();
    // The tooltip is asked for with the event that Qt sends when the mouse rests. It goes to the
    // viewport, as that is the widget under the mouse in a scrolling view, and it carries the
    // position in local and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, row.center(), viewport->mapToGlobal(row.center()));
    QApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), path);
    // A tooltip is shared by the whole application, so it is taken away before the next test.
    QToolTip::hideText();
}

// Names from a command line (this start's or a later one's) are taken as a drop takes them: a
// folder gives its pictures, a file of another kind is refused and counted.
void TestWindow::fileArgumentsJoinTheList() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    const QString album = dir.filePath(QStringLiteral("album"));
    QVERIFY(QDir().mkpath(album + QStringLiteral("/sub")));
    for (const char* name : {"album/b.png", "album/a.JPEG", "album/sub/c.webp", "album/notes.txt",
                             "d e.jpg", "letter.odt"})
        QVERIFY(WriteFile(dir.filePath(QLatin1String(name)), "x"));
    form->AppendEntry(QStringLiteral("/before.png"));
    form->AddFileArguments({dir.filePath(QStringLiteral("d e.jpg")), album,
                            dir.filePath(QStringLiteral("letter.odt"))});
    // The earlier entry stays first, and then the arguments follow in the order given. The
    // folder's pictures are sorted without regard to case, a.JPEG before b.png, and its subfolder
    // comes after them.
    QCOMPARE(Paths(*form), QStringList({"/before.png", dir.filePath("d e.jpg"), album + "/a.JPEG",
                                        album + "/b.png", album + "/sub/c.webp"}));
    QCOMPARE(form->EntryStatus(2), QString::fromUtf8("Не выполнено"));
    QCOMPARE(form->PanelText(0), QString::fromUtf8("Всего: 5"));
    // Just letter.odt counts, since it was named directly; notes.txt inside the folder is passed
    // over in silence.
    QCOMPARE(form->RefusedNoteText(),
             QString::fromUtf8("Не добавлено файлов неизвестного формата: 1"));

    // A later start that names nothing leaves the list and the counters alone.
    form->SetPanelText(1, QString::fromUtf8("Обработано: 5 \\ 5"));
    // The panel was set to a finished batch before, so any refresh would show in it.
    form->TakeFilesOfLaterStart({});
    QCOMPARE(form->EntryCount(), 5);
    QCOMPARE(form->PanelText(1), QString::fromUtf8("Обработано: 5 \\ 5"));
    form->TakeFilesOfLaterStart({album + "/sub"});
    // The same picture is already in the list at index 4 and is added a second time at 5:
    // duplicates are kept here too.
    QCOMPARE(form->EntryPath(5), album + "/sub/c.webp");
}

// The folder field is in use only while the outputs go into the folder: otherwise it is greyed
// out and its tooltip says where they go. Choosing a folder, the settings dialog and the settings
// file all set it.
void TestWindow::outputFolderFieldFollowsTheOption() {
    TSeamsScope seams;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    // Removes the variable also when a check returns early, so that later tests do not write into
    // a deleted folder.
    const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
    QByteArray ini = kAllNineKeys;
    QVERIFY(WriteFile(SettingsPath(dir), ini));
    auto form = MakeForm(dir);
    auto* dialog = new TForm2(form.get(), form->FSaveToDir, form->FDeleteOriginals,
                              form->FOpenOutputDir, form->FStripMetadata);
    form->SetSettingsDialog(dialog);
    // Captures the pointer variable by reference and not the form itself, so it still works after
    // the form has been replaced further down.
    const auto inUse = [&] { return form->OutputDir->isEnabled(); };
    QVERIFY(form->FSaveToDir && inUse());
    QVERIFY(form->OutputDir->toolTip().isEmpty());

    // Turned off in the settings dialog: the folder text stays, greyed out, with the hint.
    dialog->CheckBox1->setChecked(false);
    dialog->Button1Click();
    QVERIFY(!form->FSaveToDir);
    QVERIFY(!inUse());
    QCOMPARE(form->OutputDir->text(), QStringLiteral("/stored/folder/"));
    QVERIFY2(form->OutputDir->toolTip().contains(QString::fromUtf8("рядом с исходными")),
             qPrintable(form->OutputDir->toolTip()));
    // The button stays usable while the field is greyed out, because choosing a folder is one of
    // the ways to turn the option on again.
    QVERIFY(form->change->isEnabled());

    // Turned on again there.
    dialog->CheckBox1->setChecked(true);
    dialog->Button1Click();
    QVERIFY(inUse());

    // Read as off from the settings file (no folder kept), then a folder chosen turns it on.
    QVERIFY(form->close());
    // The old window has to be gone before the new file is written: it saves when it is destroyed,
    // and would otherwise write its own values over the text prepared here.
    form.reset();
    // The folder has to go as well, as a stored folder turns the option on whatever SaveToDir
    // says.
    ini.replace("OutPutDir=/stored/folder/", "OutPutDir=");
    ini.replace("SaveToDir=1", "SaveToDir=0");
    QVERIFY(WriteFile(SettingsPath(dir), ini));
    form = MakeForm(dir);
    QVERIFY(!form->FSaveToDir);
    QVERIFY(!inUse());
    QVERIFY(!form->OutputDir->toolTip().isEmpty());
    seams.Fake.FolderAnswer = dir.path();
    QTest::mouseClick(form->change, Qt::LeftButton);
    QVERIFY(form->FSaveToDir);
    QVERIFY(inUse());
    QVERIFY(form->OutputDir->toolTip().isEmpty());
}

// Without a desktop program for the help page the user is told so, with the page's place.
void TestWindow::helpWithoutADesktopLauncher() {
    TSeamsScope seams;
    // The scripted desktop now reports that it could not open what it was given.
    seams.Fake.OpenAnswer = false;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ProgramDir = dir.path();
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Help.html")), "<html></html>"));
    form->N12->trigger();
    // The page was found and tried once; the warning comes from the failed opening and not from a
    // missing file, which has a text of its own.
    QCOMPARE(seams.Fake.Opened.size(), 1);
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Caption, QStringLiteral("Quarvel"));
    QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Warning);
    QVERIFY2(seams.Fake.Boxes[0].Text.startsWith(QString::fromUtf8("Не удалось открыть справку")),
             qPrintable(seams.Fake.Boxes[0].Text));
    QVERIFY(seams.Fake.Boxes[0].Text.contains(dir.filePath(QStringLiteral("Help.html"))));
}

// The open dialog as the desktop shows it: each filter by its short label, the patterns behind it.
void TestWindow::openDialogShowsShortLabels() {
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    TWidgetSeams desktop;
    // This test replaces the scripted seams with the real widget ones, because it wants to see the
    // dialog itself.
    SetSeams(&desktop);
    // Declared after the seams object, so it runs before that object is destroyed and no pointer
    // to it is left behind.
    const auto restore = qScopeGuard([] { SetSeams(nullptr); });
    QStringList shown;
    QStringList filters;
    int widest = 0;
    // The click on the button returns just when the dialog has closed, so the look at the dialog
    // is queued beforehand and runs in the dialog's own loop.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The texts are copied out here and judged after the dialog has closed. If no file dialog
        // is found, the lists stay empty and the first comparison below fails.
        filters = dialog->nameFilters();
        // This is the name that Qt gives the filter box inside the file dialog it draws itself. If
        // the box is not found, the labels stay empty and the comparison of the two sizes fails.
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < combo->count(); ++i) {
                shown << combo->itemText(i);
                widest =
                    std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
            }
        }
        // Outside the search for the box, so the dialog closes even when the box was not found,
        // and the click can return.
        dialog->reject();
    });
    form->AddFiles->click();
    // The program keeps its filters in one string with ";;" between them, the form that Qt takes;
    // the dialog hands them back as a list.
    QCOMPARE(filters, OpenDialogFilters().split(QStringLiteral(";;")));
    // Each filter needs exactly one label, so a filter that was lost or split on the way is
    // noticed before the texts are looked at.
    QCOMPARE(shown.size(), filters.size());
    QCOMPARE(shown[0], QString::fromUtf8("Все изображения"));
    for (const QString& label : shown)
        QVERIFY2(!label.contains(QLatin1Char('*')), qPrintable(label));
    // Well within a 1280-pixel screen.
    QVERIFY2(widest < 400, qPrintable(QString::number(widest)));
}

// Creates a QApplication and runs the slots in the order in which the class declares them, each
// _data slot before its test.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
