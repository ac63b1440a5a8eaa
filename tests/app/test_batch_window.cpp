// The conversion batch driven through the real main window, offscreen, on real files: the checks,
// the state of the controls, icons, texts, progress and counts, stop, failures (one through an
// exception, which fails only its entry), and what the user may do while a batch runs. Outputs are
// opened with ImageMagick's identify, a decoder of its own.
#include "Languages.h"
#include "MainWindowRules.h"
#include "Presets.h"
#include "Seams.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

const QString kDone = QString::fromUtf8(kStatusDone);
const QString kNotDone = QString::fromUtf8(kStatusNotDone);
const QString kProcessing = QString::fromUtf8(kStatusProcessing);
const QString kSuccess = QStringLiteral("Успешно выполнено!");

// A picture whose quadrants differ, so that turns show in the output.
void WritePicture(const QString& path, int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    QVERIFY2(image.save(path), qPrintable(path));
}

// Width and height of a file as ImageMagick reads it; empty when it cannot read it.
QString Identify(const QString& path) {
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%w %h\\n"), path + "[0]"});
    if (!identify.waitForFinished(60000) || identify.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestBatchWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fullBatch_data();
    void fullBatch();
    void checksBeforeTheBatch_data();
    void checksBeforeTheBatch();
    void stopInTheMiddle_data();
    void stopInTheMiddle();
    void secondBatchOverTheSameList();
    void failedEntriesAmongGoodOnes();
    void anExceptionFailsOnlyItsEntry();
    void deleteOriginals_data();
    void deleteOriginals();
    void damagedSourceIsKept();
    void sizeThatIsNoNumber_data();
    void sizeThatIsNoNumber();
    void sizeEmptiedDuringABatch();
    void outputFolderThatCannotBeOpened();
    void noSecondBatchWhileOneRuns();
    void removalDuringABatchIsRefused();
    void droppedFilesWaitForTheNextBatch();
    void closingDuringABatch();
    void laterStartWhileClosingKeepsTheWindow();
    void windingDownOnASlowPicture_data();
    void windingDownOnASlowPicture();
    void noFormatChosen();
    void sizeChangedDuringABatchAppliesFromTheNextEntry();
    void presetChosenDuringABatchChangesNoEntry();
    void languageChangeKeepsTheProcessedCount();
    void openedFolderIsWhereTheOutputsWent();
    void theClickReturnsWithTheBatchInHand();

private:
    // Sources in <dir>/src named like `names`, added through the open dialog.
    QStringList AddSources(const QStringList& names);
    // Clicks "Конвертировать" and serves events until the batch it starts has ended.
    void Run() {
        QSignalSpy finished(FForm.get(), &TForm1::BatchFinished);
        FForm->Convert->click();
        if (finished.isEmpty() && FForm->BatchRunning()) {
            QVERIFY(finished.wait(120000));
        }
    }
    // Runs `action` when entry `index` has been announced.
    void When(int index, std::function<void()> action);
    QList<int> Icons() const;
    QStringList Texts() const;
    void CheckIdle();

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TFakeSeams> FDesktop;
    std::unique_ptr<TForm1> FForm;
};

void TestBatchWindow::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(FDir->path()).mkpath("src") && QDir(FDir->path()).mkpath("out"));
    FDesktop = std::make_unique<TFakeSeams>();
    SetSeams(FDesktop.get());
    FForm = std::make_unique<TForm1>(TForm1Options{FDir->filePath("Settings.ini"), false});
    FForm->show();
}

void TestBatchWindow::cleanup() {
    FForm.reset();
    SetSeams(nullptr);
    FDesktop.reset();
    FDir.reset();
}

QStringList TestBatchWindow::AddSources(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) {
        paths << FDir->filePath("src/" + name);
        if (!QFile::exists(paths.back())) {
            WritePicture(paths.back());
        }
    }
    FDesktop->FilesAnswer = paths;
    FForm->AddFiles->click();
    return paths;
}

void TestBatchWindow::When(int index, std::function<void()> action) {
    connect(FForm.get(), &TForm1::EntryStarted, FForm.get(), [index, action](int started) {
        if (started == index) {
            action();
        }
    });
}

QList<int> TestBatchWindow::Icons() const {
    QList<int> icons;
    for (int i = 0; i < FForm->EntryCount(); ++i) {
        icons << FForm->EntryImageIndex(i);
    }
    return icons;
}

QStringList TestBatchWindow::Texts() const {
    QStringList texts;
    for (int i = 0; i < FForm->EntryCount(); ++i) {
        texts << FForm->EntryStatus(i);
    }
    return texts;
}

void TestBatchWindow::CheckIdle() {
    TForm1& f = *FForm;
    QVERIFY(!f.Convert->isHidden());
    QVERIFY(f.stop->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{f.AddFiles, f.DeleteFiles, f.Format, f.Rotate,
                                                      f.change, f.Autoresize}) {
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
    // The folder field is in use only while the outputs go into the folder.
    QCOMPARE(f.OutputDir->isEnabled(), f.FSaveToDir);
    for (QAction* command : {f.N2, f.N4, f.N5}) {
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
    }
    QCOMPARE(int(Processing), 0);
    QVERIFY(!f.BatchRunning());
}

void TestBatchWindow::fullBatch_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("inFlight");
    QTest::addColumn<QString>("extension");

    const char* extensions[] = {".bmp", ".jpg", ".png", ".gif", ".tif"};
    for (int format = 0; format < 5; ++format) {
        for (bool toFolder : {false, true}) {
            const int rotation = (format + toFolder) % 4;
            const bool fit = toFolder;
            QTest::addRow("%s %s", extensions[format], toFolder ? "into a folder" : "beside")
                << format << toFolder << rotation << fit << (format % 2 + 1)
                << QString(extensions[format]);
        }
    }
}

void TestBatchWindow::fullBatch() {
    QFETCH(int, format);
    QFETCH(bool, toFolder);
    QFETCH(int, rotation);
    QFETCH(bool, fit);
    QFETCH(int, inFlight);
    QFETCH(QString, extension);

    TForm1& f = *FForm;
    f.SetBatchInFlight(inFlight);
    const QStringList sources = AddSources({"one.png", "two.jpg", "three.bmp", "four.tif"});
    f.Format->setCurrentIndex(format);
    f.Rotate->setCurrentIndex(rotation);
    f.Autoresize->setChecked(fit);
    f.X->setText("32");
    f.Y->setText("40");
    if (toFolder) {
        f.OutputDir->setText(FDir->filePath("out") + "/");
    }
    QCOMPARE(f.FSaveToDir, toFolder);

    // What the window shows while each entry is announced.
    QStringList seen;
    connect(&f, &TForm1::EntryStarted, &f, [&](int index) {
        QCOMPARE(f.EntryImageIndex(index), kIconProcessing);
        QCOMPARE(f.EntryStatus(index), kProcessing);
        QCOMPARE(f.Progress->value(), index + 1);
        QCOMPARE(f.Progress->maximum(), sources.size());
        QVERIFY(f.Convert->isHidden() && !f.stop->isHidden());
        QVERIFY(!f.AddFiles->isEnabled() && !f.DeleteFiles->isEnabled() && !f.Format->isEnabled() &&
                !f.Rotate->isEnabled() && !f.OutputDir->isEnabled() && !f.change->isEnabled() &&
                !f.Autoresize->isEnabled());
        QCOMPARE(int(Processing), 1);
        for (int later = index + 1; later < f.EntryCount(); ++later) {
            QCOMPARE(f.EntryImageIndex(later), kIconNotDone);
            QCOMPARE(f.EntryStatus(later), kNotDone);
        }
        seen << QString::number(index);
    });
    Run();

    QCOMPARE(seen.join(","), QString("0,1,2,3"));
    QCOMPARE(Icons(), QList<int>(sources.size(), kIconDone));
    QCOMPARE(Texts(), QStringList(sources.size(), kDone));
    QCOMPARE(f.Progress->maximum(), sources.size());
    QCOMPARE(f.Progress->value(), sources.size());
    QCOMPARE(f.PanelText(1), QString("Обработано: 4 \\ 4"));
    QCOMPARE(f.PanelText(0), QString("Всего: 4"));
    CheckIdle();
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Caption, QString("Quarvel"));
    QCOMPARE(FDesktop->Boxes[0].Text, kSuccess);
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Information);
    QVERIFY(FDesktop->Opened.isEmpty());

    // 64 x 48 pictures, fitted into 32 x 40 (longer side 32: 32 x 24), then turned.
    const bool turned = rotation % 2 == 1;
    const int width = fit ? 32 : 64;
    const int height = fit ? 24 : 48;
    const QString size = turned ? QStringLiteral("%1 %2").arg(height).arg(width)
                                : QStringLiteral("%1 %2").arg(width).arg(height);
    for (const QString& source : sources) {
        QVERIFY(QFile::exists(source));
        const QFileInfo info(source);
        // Beside its source, a picture of the source's own format takes the next free name: the
        // originals are kept.
        const bool ownFormat = !toFolder && u'.' + info.suffix() == extension;
        const QString output = (toFolder ? FDir->filePath("out") : info.path()) + u'/' +
                               info.completeBaseName() + (ownFormat ? " (2)" : "") + extension;
        QCOMPARE(Identify(output), size);
        // The red quadrant moves with the turn: top left, bottom left, bottom right, top right.
        const QImage picture(output);
        QVERIFY(!picture.isNull());
        const QPoint corners[] = {{1, 1},
                                  {1, picture.height() - 2},
                                  {picture.width() - 2, picture.height() - 2},
                                  {picture.width() - 2, 1}};
        const QColor red = picture.pixelColor(corners[rotation]);
        QVERIFY2(red.red() > 180 && red.blue() < 90, qPrintable(output));
    }
    // Nothing else was written.
    QCOMPARE(Files(FDir->filePath("src")).size(), toFolder ? 4 : 8);
}

void TestBatchWindow::checksBeforeTheBatch_data() {
    QTest::addColumn<bool>("withEntries");
    QTest::addColumn<QString>("outputDir");
    QTest::addColumn<bool>("saveToDir");
    QTest::addColumn<QString>("warning");

    QTest::newRow("empty list") << false << QString() << false << "Сначала добавьте файлы!";
    QTest::newRow("no folder") << true << QString() << true
                               << "Выберите папку для сохранения файлов!";
    QTest::newRow("missing folder") << true << "/nonexistent-quarvel/" << true
                                    << "Выбранной папки для сохранения файлов не существует!";
    QTest::newRow("file, not folder")
        << true << "@file/" << true << "Выбранной папки для сохранения файлов не существует!";
    QTest::newRow("folder unused beside") << true << "/nonexistent-quarvel/" << false << QString();
}

void TestBatchWindow::checksBeforeTheBatch() {
    QFETCH(bool, withEntries);
    QFETCH(QString, outputDir);
    QFETCH(bool, saveToDir);
    QFETCH(QString, warning);

    TForm1& f = *FForm;
    QStringList sources;
    if (withEntries) {
        sources = AddSources({"a.png", "b.png"});
    }
    if (outputDir.startsWith('@')) {
        outputDir = sources[0] + "/";
    }
    f.OutputDir->setText(outputDir);
    f.FSaveToDir = saveToDir;
    f.ShowOutputDirState();
    f.Progress->setValue(37);
    Run();

    if (warning.isEmpty()) {
        QCOMPARE(FDesktop->Boxes.size(), 1);
        QCOMPARE(FDesktop->Boxes[0].Text, kSuccess);
        QCOMPARE(Icons(), QList<int>(sources.size(), kIconDone));
        return;
    }
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Caption, QString("Quarvel"));
    QCOMPARE(FDesktop->Boxes[0].Text, warning);
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Warning);
    QCOMPARE(Icons(), QList<int>(sources.size(), kIconNotDone));
    QCOMPARE(Texts(), QStringList(sources.size(), kNotDone));
    QCOMPARE(f.Progress->value(), 37);
    CheckIdle();
    QCOMPARE(Files(FDir->filePath("src")).size(), sources.size());
}

void TestBatchWindow::stopInTheMiddle_data() {
    QTest::addColumn<int>("inFlight");
    QTest::addColumn<bool>("brokenSecond");
    QTest::newRow("one at a time") << 1 << false;
    QTest::newRow("two at a time") << 2 << false;
    QTest::newRow("with a failure") << 2 << true;
}

// A stopped batch says how far it got, never that all went well; what it did not reach stays not
// done, and the bar and the count show what was done.
void TestBatchWindow::stopInTheMiddle() {
    QFETCH(int, inFlight);
    QFETCH(bool, brokenSecond);
    TForm1& f = *FForm;
    f.SetBatchInFlight(inFlight);
    f.FOpenOutputDir = true;
    f.OutputDir->setText(FDir->filePath("out") + "/");
    f.Format->setCurrentIndex(2);
    AddSources({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    if (brokenSecond) {
        QFile broken(FDir->filePath("src/b.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("no picture");
    }
    When(2, [&] {
        f.stop->click();
        // The entry in hand is still converted: the window stays busy and says so.
        QVERIFY(f.Convert->isHidden() && !f.stop->isHidden() && !f.stop->isEnabled());
        QVERIFY(!f.AddFiles->isEnabled());
        QVERIFY(f.Status->currentMessage().startsWith("Остановка"));
        QCOMPARE(f.Progress->value(), 3);
    });
    Run();

    const int second = brokenSecond ? kIconNotDone : kIconDone;
    QCOMPARE(Icons(), (QList<int>{kIconDone, second, kIconDone, kIconNotDone, kIconNotDone}));
    QCOMPARE(Texts(), (QStringList{kDone, brokenSecond ? "Ошибка чтения" : kDone, kDone, kNotDone,
                                   kNotDone}));
    QCOMPARE(Files(FDir->filePath("out")), brokenSecond ? (QStringList{"a.png", "c.png"})
                                                        : (QStringList{"a.png", "b.png", "c.png"}));
    QCOMPARE(f.PanelText(1),
             brokenSecond ? QString("Обработано: 2 \\ 5") : QString("Обработано: 3 \\ 5"));
    QCOMPARE(f.Progress->value(), 3);
    QCOMPARE(f.Progress->maximum(), 5);
    CheckIdle();
    QVERIFY(f.Status->currentMessage().isEmpty());
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, brokenSecond
                                          ? QString("Остановлено. Выполнено: 2 из 5, с ошибками: 1")
                                          : QString("Остановлено. Выполнено: 3 из 5"));
    QCOMPARE(FDesktop->Boxes[0].Icon,
             brokenSecond ? TMessageIcon::Warning : TMessageIcon::Information);
    QCOMPARE(FDesktop->Opened, (QList<QUrl>{QUrl::fromLocalFile(FDir->filePath("out") + "/")}));
}

void TestBatchWindow::secondBatchOverTheSameList() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(1);
    const QStringList sources = AddSources({"a.png", "b.png", "c.png"});
    Run();
    QCOMPARE(Icons(), QList<int>(3, kIconDone));

    When(0, [&] {
        // Every entry went back to not done, and the bar and the count to none.
        QCOMPARE(Icons(), (QList<int>{kIconProcessing, kIconNotDone, kIconNotDone}));
        QCOMPARE(Texts(), (QStringList{kProcessing, kNotDone, kNotDone}));
        QCOMPARE(f.PanelText(1), QString("Обработано: 0 \\ 3"));
        QCOMPARE(f.Progress->value(), 1);
    });
    Run();
    QCOMPARE(Icons(), QList<int>(3, kIconDone));
    QCOMPARE(FDesktop->Boxes.size(), 2);
    // The outputs of the first batch are replaced, not numbered.
    QCOMPARE(Files(FDir->filePath("src")),
             (QStringList{"a.jpg", "a.png", "b.jpg", "b.png", "c.jpg", "c.png"}));

    // A third batch stopped at its first entry: the entries it did not reach show nothing of the
    // batches before.
    f.SetBatchInFlight(1);
    When(0, [&] { f.stop->click(); });
    Run();
    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconNotDone, kIconNotDone}));
    QCOMPARE(Texts(), (QStringList{kDone, kNotDone, kNotDone}));
    QCOMPARE(f.PanelText(1), QString("Обработано: 1 \\ 3"));
    QCOMPARE(f.Progress->value(), 1);
    QCOMPARE(FDesktop->Boxes.size(), 3);
    QCOMPARE(FDesktop->Boxes[2].Text, QString("Остановлено. Выполнено: 1 из 3"));
}

void TestBatchWindow::failedEntriesAmongGoodOnes() {
    TForm1& f = *FForm;
    f.SetBatchInFlight(2);
    f.Format->setCurrentIndex(2);
    const QString src = FDir->filePath("src/");
    {
        QFile bad(src + "broken.jpg");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\xff\xd8\xff\xe0 this is no picture");
    }
    // The output of blocked.bmp would be a folder's name.
    QVERIFY(QDir(src).mkpath("blocked.png"));
    AddSources({"good1.bmp", "broken.jpg", "missing.jpg", "blocked.bmp", "good2.bmp"});
    QFile::remove(src + "missing.jpg");
    const QByteArray broken = [&] {
        QFile file(src + "broken.jpg");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Run();

    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconNotDone, kIconNotDone, kIconNotDone, kIconDone}));
    QCOMPARE(Texts(),
             (QStringList{kDone, "Ошибка чтения", "Ошибка чтения", "Ошибка записи", kDone}));
    // Why each failed shows in its tooltip; a converted entry has none.
    const QAbstractItemModel* entries = f.ImageList->model();
    const auto reason = [&](int row) { return entries->index(row, 1).data(Qt::ToolTipRole); };
    QVERIFY(!reason(0).isValid() && !reason(4).isValid());
    // In the window's language, by the kind of failure.
    QCOMPARE(reason(1).toString(), QString("не удалось прочитать: формат не распознан или файл "
                                           "повреждён"));
    QCOMPARE(reason(2).toString(), QString("не удалось прочитать: нет такого файла или папки"));
    QVERIFY2(reason(3).toString().startsWith("не удалось записать " + src + "blocked.png"),
             qPrintable(reason(3).toString()));
    QCOMPARE(f.PanelText(1), QString("Обработано: 2 \\ 5"));
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, QString("Выполнено с ошибками: 3"));
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Warning);
    CheckIdle();
    // Nothing lost: the broken file is as it was, no output stands for a failed entry.
    QFile file(src + "broken.jpg");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);
    QCOMPARE(Files(src), (QStringList{"blocked.bmp", "broken.jpg", "good1.bmp", "good1.png",
                                      "good2.bmp", "good2.png"}));
}

void TestBatchWindow::anExceptionFailsOnlyItsEntry() {
    TForm1& f = *FForm;
    f.SetBatchInFlight(2);
    f.Format->setCurrentIndex(2);
    const QStringList sources = AddSources({"a.bmp", "b.bmp", "c.bmp"});
    // The middle picture runs out of memory while it is converted.
    f.SetBatchConversion(
        [&](const QString& source, const TConvertOptions& options, TOutputPlanner* planner) {
            if (source == sources[1]) {
                throw std::bad_alloc();
            }
            return ConvertOneImage(source, options, planner);
        });
    Run();

    // The batch went on: the others are converted, the failure is counted in the closing box.
    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconNotDone, kIconDone}));
    QCOMPARE(Texts(), (QStringList{kDone, "Ошибка чтения", kDone}));
    QCOMPARE(f.PanelText(1), QString("Обработано: 2 \\ 3"));
    QCOMPARE(f.Progress->value(), 3);
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, QString("Выполнено с ошибками: 1"));
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Warning);
    CheckIdle();
    QCOMPARE(Files(FDir->filePath("src")),
             (QStringList{"a.bmp", "a.png", "b.bmp", "c.bmp", "c.png"}));
}

void TestBatchWindow::deleteOriginals_data() {
    QTest::addColumn<bool>("deleteOriginals");
    QTest::newRow("kept") << false;
    QTest::newRow("deleted") << true;
}

void TestBatchWindow::deleteOriginals() {
    QFETCH(bool, deleteOriginals);
    TForm1& f = *FForm;
    f.FDeleteOriginals = deleteOriginals;
    f.Format->setCurrentIndex(1);
    // same.jpg to JPG: with the originals deleted it is replaced in place by its converted
    // picture; with the originals kept it stays and its picture takes the next free name.
    AddSources({"a.png", "same.jpg", "b.bmp"});
    Run();

    QCOMPARE(Icons(), QList<int>(3, kIconDone));
    const QStringList expected = deleteOriginals ? QStringList{"a.jpg", "b.jpg", "same.jpg"}
                                                 : QStringList{"a.jpg", "a.png",        "b.bmp",
                                                               "b.jpg", "same (2).jpg", "same.jpg"};
    QCOMPARE(Files(FDir->filePath("src")), expected);
    QCOMPARE(Identify(FDir->filePath("src/same.jpg")), QString("64 48"));
}

// A JPEG cut short converts as far as it decodes, but with the originals to be deleted it stays,
// and its entry says so, with the engine's remark in its tooltip; the sound one goes.
void TestBatchWindow::damagedSourceIsKept() {
    TForm1& f = *FForm;
    f.FDeleteOriginals = true;
    f.Format->setCurrentIndex(2);
    const QString cut = FDir->filePath("src/cut.jpg");
    QVERIFY(QDir().mkpath(FDir->filePath("src")));
    WritePicture(cut, 640, 480);
    QFile file(cut);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() * 3 / 4));
    file.close();
    AddSources({"cut.jpg", "sound.jpg"});
    Run();

    QCOMPARE(Icons(), QList<int>(2, kIconDone));
    QCOMPARE(Texts(), (QStringList{"Выполнено! Повреждённый оригинал не удалён", kDone}));
    QVERIFY(!f.ImageList->model()->index(0, 1).data(Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(Files(FDir->filePath("src")), (QStringList{"cut.jpg", "cut.png", "sound.png"}));
}

void TestBatchWindow::sizeThatIsNoNumber_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString width = "Ширина должна быть целым числом от 1 до 30000.";
    const QString height = "Высота должна быть целым числом от 1 до 30000.";
    QTest::newRow("empty width") << ""
                                 << "600" << width;
    QTest::newRow("empty height") << "800"
                                  << "" << height;
    QTest::newRow("both empty") << ""
                                << "" << width;
    QTest::newRow("no integer") << "5,5"
                                << "600" << width;
}

// A size that is no integer is refused before the batch starts, in the window's words: nothing is
// touched, and the batch runs once the size is mended.
void TestBatchWindow::sizeThatIsNoNumber() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    TForm1& f = *FForm;
    f.FDeleteOriginals = true;
    f.Autoresize->setChecked(true);
    f.X->setText(width);
    f.Y->setText(height);
    AddSources({"a.png", "b.png", "c.png"});
    f.Progress->setValue(2);
    QSignalSpy started(&f, &TForm1::EntryStarted);
    Run();

    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Caption, QString("Quarvel"));
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Warning);
    QCOMPARE(FDesktop->Boxes[0].Text, message);
    QVERIFY(started.isEmpty());
    QCOMPARE(Icons(), QList<int>(3, kIconNotDone));
    QCOMPARE(Texts(), QStringList(3, kNotDone));
    QCOMPARE(f.Progress->value(), 2);
    CheckIdle();
    QCOMPARE(Files(FDir->filePath("src")), (QStringList{"a.png", "b.png", "c.png"}));

    // The batch can be run again once the size is mended.
    f.X->setText("20");
    f.Y->setText("20");
    Run();
    QCOMPARE(Icons(), QList<int>(3, kIconDone));
    QCOMPARE(Files(FDir->filePath("src")), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
}

// A size emptied while the batch runs ends it at the next entry, with the same words.
void TestBatchWindow::sizeEmptiedDuringABatch() {
    TForm1& f = *FForm;
    f.SetBatchInFlight(1);
    f.Autoresize->setChecked(true);
    AddSources({"a.png", "b.png", "c.png"});
    When(1, [&] { f.Y->setText(""); });
    Run();

    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Icon, TMessageIcon::Warning);
    QCOMPARE(FDesktop->Boxes[0].Text, QString("Высота должна быть целым числом от 1 до 30000."));
    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconNotDone, kIconNotDone}));
    CheckIdle();
    QCOMPARE(Files(FDir->filePath("src")), (QStringList{"a.bmp", "a.png", "b.png", "c.png"}));
}

// Without a desktop program to open the output folder with, the user is told so.
void TestBatchWindow::outputFolderThatCannotBeOpened() {
    TForm1& f = *FForm;
    f.FOpenOutputDir = true;
    FDesktop->OpenAnswer = false;
    const QString out = FDir->filePath("out") + "/";
    f.OutputDir->setText(out);
    AddSources({"a.png"});
    Run();

    QCOMPARE(FDesktop->Opened, (QList<QUrl>{QUrl::fromLocalFile(out)}));
    QCOMPARE(FDesktop->Boxes.size(), 2);
    QCOMPARE(FDesktop->Boxes[0].Text, kSuccess);
    QCOMPARE(FDesktop->Boxes[1].Icon, TMessageIcon::Warning);
    QVERIFY2(FDesktop->Boxes[1].Text.startsWith("Не удалось открыть папку"),
             qPrintable(FDesktop->Boxes[1].Text));
    QVERIFY(FDesktop->Boxes[1].Text.contains(out));
}

void TestBatchWindow::noSecondBatchWhileOneRuns() {
    TForm1& f = *FForm;
    f.SetBatchInFlight(2);
    f.Format->setCurrentIndex(1);
    f.OutputDir->setText(FDir->filePath("out") + "/");
    AddSources({"a.png", "b.png", "c.png", "d.png"});
    QApplication::setActiveWindow(&f);
    const bool active = QTest::qWaitForWindowActive(&f);
    When(1, [&] {
        if (active) {
            QTest::keyClick(&f, Qt::Key_K, Qt::ControlModifier);
        }
        f.N2->trigger();
        f.ConvertClick();
        f.Convert->click();
    });
    Run();

    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(Icons(), QList<int>(4, kIconDone));
    QCOMPARE(Files(FDir->filePath("out")), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    QCOMPARE(f.PanelText(1), QString("Обработано: 4 \\ 4"));
}

void TestBatchWindow::removalDuringABatchIsRefused() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(2);
    const QStringList sources = AddSources({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
    When(1, [&] {
        f.ImageList->selectAll();
        // The menu item is disabled with its button.
        QVERIFY(!f.N5->isEnabled() && !f.DeleteFiles->isEnabled());
        f.N5->trigger();
        f.ImageListKeyDown(Qt::Key_Delete);
        f.DeleteFilesClick();
    });
    Run();

    QCOMPARE(f.EntryCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.EntryPath(i), sources[i]);
    }
    QCOMPARE(Icons(), QList<int>(4, kIconDone));
    QCOMPARE(FDesktop->Boxes.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(FDesktop->Boxes[i].Icon, TMessageIcon::Warning);
        QCOMPARE(FDesktop->Boxes[i].Text, QString("Нельзя удалять файлы, пока идёт конвертация!"));
    }
    QCOMPARE(FDesktop->Boxes[2].Text, kSuccess);
    // After the batch removal works again.
    f.DeleteFiles->click();
    QCOMPARE(f.EntryCount(), 0);
}

void TestBatchWindow::droppedFilesWaitForTheNextBatch() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(4);
    AddSources({"a.png", "b.png"});
    const QString extra = FDir->filePath("src/extra.png");
    WritePicture(extra);
    When(0, [&] { f.WMDropFiles({extra}); });
    Run();

    QCOMPARE(f.EntryCount(), 3);
    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconDone, kIconNotDone}));
    QCOMPARE(Texts(), (QStringList{kDone, kDone, kNotDone}));
    QCOMPARE(f.PanelText(1), QString("Обработано: 2 \\ 3"));
    QVERIFY(!QFile::exists(FDir->filePath("src/extra.tif")));
    QVERIFY(QFile::exists(FDir->filePath("src/b.tif")));
}

void TestBatchWindow::closingDuringABatch() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(1);
    AddSources({"a.png", "b.png", "c.png", "d.png"});
    const QString settings = FDir->filePath("Settings.ini");
    QFile::remove(settings);
    bool closedAtOnce = true;
    When(1, [&] { closedAtOnce = f.close(); });
    Run();

    QVERIFY(!closedAtOnce);
    QVERIFY(!f.isVisible());
    QVERIFY(!f.BatchRunning());
    QCOMPARE(int(Processing), 0);
    // The entries in hand were finished, nothing after them was started, no closing box.
    QCOMPARE(Icons().mid(0, 2), (QList<int>{kIconDone, kIconDone}));
    QCOMPARE(Icons().mid(2), (QList<int>{kIconNotDone, kIconNotDone}));
    QVERIFY(!QFile::exists(FDir->filePath("src/c.jpg")));
    QVERIFY(FDesktop->Boxes.isEmpty());
    // The settings were saved on the way out.
    QVERIFY(QFile::exists(settings));
}

// A later start while the window waits to close: the close is called off, the handed file is
// listed for the next batch, and the window stays, idle, once the pictures in hand are done.
void TestBatchWindow::laterStartWhileClosingKeepsTheWindow() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(1);
    AddSources({"a.png", "b.png", "c.png", "d.png"});
    const QString handed = FDir->filePath("src/handed.png");
    WritePicture(handed);
    When(1, [&] {
        QVERIFY(!f.close());
        f.TakeFilesOfLaterStart({handed});
        QVERIFY(f.Status->currentMessage().startsWith(QStringLiteral("Остановка")));
    });
    Run();

    QVERIFY(f.isVisible());
    QVERIFY(!f.BatchRunning());
    CheckIdle();
    QCOMPARE(f.EntryCount(), 5);
    QCOMPARE(f.EntryPath(4), handed);
    QCOMPARE(Icons().mid(2), QList<int>(3, kIconNotDone));
    QVERIFY(!QFile::exists(FDir->filePath("src/handed.jpg")));
    // The batch was stopped by the close: it says how far it got, out of the entries it had.
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, QString("Остановлено. Выполнено: 2 из 4"));
    QCOMPARE(f.PanelText(1), QString("Обработано: 2 \\ 5"));
}

void TestBatchWindow::windingDownOnASlowPicture_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("stop") << false;
    QTest::newRow("close") << true;
}

void TestBatchWindow::windingDownOnASlowPicture() {
    QFETCH(bool, closing);
    TForm1& f = *FForm;
    f.SetBatchInFlight(1);
    f.Format->setCurrentIndex(2);
    // Noise that takes the PNG encoder a good while, then a small picture that must not start.
    {
        QImage noise(2600, 2600, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y) {
            random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        }
        QVERIFY(noise.save(FDir->filePath("src/big.bmp")));
    }
    AddSources({"big.bmp", "small.bmp"});

    // What the window shows every few milliseconds while the big picture is still converted.
    struct TLook {
        bool Visible, Busy, StopGiven;
        QString Message;
    };
    QList<TLook> looks;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, &f, [&] {
        if (!f.BatchRunning()) {
            return;
        }
        looks.append({f.isVisible(),
                      f.Convert->isHidden() && !f.AddFiles->isEnabled() &&
                          !f.DeleteFiles->isEnabled() && !f.Format->isEnabled() &&
                          int(Processing) == 1,
                      !f.stop->isHidden() && !f.stop->isEnabled(), f.Status->currentMessage()});
        // A new start meanwhile is refused without a box; the window already says why.
        f.N2->trigger();
    });
    When(0, [&] {
        if (closing) {
            QVERIFY(!f.close());
        } else {
            f.stop->click();
        }
        watch.start();
    });
    Run();
    watch.stop();

    QVERIFY2(!looks.isEmpty(), "the big picture was converted before the window was looked at");
    const QString expected =
        closing ? QStringLiteral("Завершение работы") : QStringLiteral("Остановка");
    for (const TLook& look : looks) {
        QVERIFY(look.Visible);
        QVERIFY(look.Busy);
        QVERIFY(look.StopGiven);
        QVERIFY2(look.Message.startsWith(expected), qPrintable(look.Message));
    }
    QVERIFY(QFile::exists(FDir->filePath("src/big.png")));
    QVERIFY(!QFile::exists(FDir->filePath("src/small.png")));
    QCOMPARE(Icons(), (QList<int>{kIconDone, kIconNotDone}));
    QVERIFY(!f.BatchRunning());
    QVERIFY(f.Status->currentMessage().isEmpty());
    if (closing) {
        // Only now, with the picture in hand written, is the window gone; no closing box.
        QVERIFY(!f.isVisible());
        QVERIFY(FDesktop->Boxes.isEmpty());
    } else {
        QVERIFY(f.isVisible());
        CheckIdle();
        QCOMPARE(FDesktop->Boxes.size(), 1);
        QCOMPARE(FDesktop->Boxes[0].Text, QString("Остановлено. Выполнено: 1 из 2"));
    }
}

void TestBatchWindow::noFormatChosen() {
    TForm1& f = *FForm;
    AddSources({"a.png", "b.png"});
    f.Format->setCurrentIndex(-1);
    Run();

    QCOMPARE(Icons(), QList<int>(2, kIconNotDone));
    QCOMPARE(Texts(), QStringList(2, kNotDone));
    QCOMPARE(f.Progress->value(), 0);
    QCOMPARE(f.Progress->maximum(), 2);
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, kSuccess);
    QCOMPARE(Files(FDir->filePath("src")).size(), 2);
}

void TestBatchWindow::sizeChangedDuringABatchAppliesFromTheNextEntry() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(2);
    f.Autoresize->setChecked(true);
    f.X->setText("32");
    f.Y->setText("40");
    AddSources({"a.bmp", "b.bmp", "c.bmp"});
    // Each entry reads the sizes when its turn comes.
    When(1, [&] { f.X->setText("16"); });
    Run();

    QCOMPARE(Icons(), QList<int>(3, kIconDone));
    QCOMPARE(Identify(FDir->filePath("src/a.png")), QString("32 24"));
    QCOMPARE(Identify(FDir->filePath("src/b.png")), QString("16 12"));
    QCOMPARE(Identify(FDir->filePath("src/c.png")), QString("16 12"));
}

// The preset box is locked with the format box while a batch runs, and a preset chosen all the
// same (as a later start or a script could) changes no entry of the batch: the options are taken
// at its start.
void TestBatchWindow::presetChosenDuringABatchChangesNoEntry() {
    TForm1& f = *FForm;
    qputenv("XDG_CONFIG_HOME", FDir->filePath("config").toUtf8());
    TConvertOptions small;
    small.FormatIndex = 1; // jpg
    small.Resize = true;
    small.ResizeSpec.Mode = TResizeMode::Long;
    small.ResizeSpec.Width = 20;
    small.StripMetadata = true;
    QString error;
    QVERIFY2(SaveUserPreset("small", small, error), qPrintable(error));
    f.SetBatchInFlight(1);
    f.Format->setCurrentIndex(2);
    AddSources({"a.bmp", "b.bmp", "c.bmp"});
    bool locked = false;
    When(1, [&] {
        locked =
            !f.Preset->isEnabled() && !f.PresetImport->isEnabled() && !f.PresetSaveAs->isEnabled();
        QVERIFY(f.ChoosePreset("small"));
    });
    Run();

    QVERIFY(locked);
    QCOMPARE(Icons(), QList<int>(3, kIconDone));
    for (const char* name : {"src/a.png", "src/b.png", "src/c.png"})
        QCOMPARE(Identify(FDir->filePath(name)), QString("64 48"));
    QVERIFY(f.Preset->isEnabled());
    qunsetenv("XDG_CONFIG_HOME");
}

// The counts after a batch are told in the new language, not set back to none processed.
void TestBatchWindow::languageChangeKeepsTheProcessedCount() {
    TForm1& f = *FForm;
    f.Format->setCurrentIndex(2);
    AddSources({"a.bmp", "b.bmp", "c.bmp"});
    Run();
    QCOMPARE(f.PanelText(1), QString("Обработано: 3 \\ 3"));
    ApplyLanguage("en");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const QString english = f.PanelText(1);
    ApplyLanguage("ru");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY2(english.contains("3") && !english.contains("Обработано"), qPrintable(english));
    QVERIFY2(!english.contains("0"), qPrintable(english));
    QCOMPARE(f.PanelText(1), QString("Обработано: 3 \\ 3"));
    QCOMPARE(f.Progress->value(), f.Progress->maximum());
    // A picture added to the finished list: none of the new list processed, the bar too.
    AddSources({"d.bmp"});
    QCOMPARE(f.PanelText(1), QString("Обработано: 0 \\ 4"));
    QCOMPARE(f.Progress->value(), 0);
}

// With the outputs beside their sources, "open the folder" opens theirs, not a folder chosen
// earlier and not used.
void TestBatchWindow::openedFolderIsWhereTheOutputsWent() {
    TForm1& f = *FForm;
    f.FOpenOutputDir = true;
    f.OutputDir->setText(FDir->filePath("out") + "/");
    f.FSaveToDir = false;
    AddSources({"a.png"});
    Run();
    QCOMPARE(FDesktop->Opened, (QList<QUrl>{QUrl::fromLocalFile(FDir->filePath("src") + "/")}));
}

// The click starts the batch and returns: the pictures are converted while the window serves its
// events, and the menu's commands are disabled with their buttons until the end.
void TestBatchWindow::theClickReturnsWithTheBatchInHand() {
    TForm1& f = *FForm;
    f.SetBatchInFlight(1);
    f.Format->setCurrentIndex(2);
    AddSources({"a.bmp", "b.bmp"});
    QSemaphore go;
    f.SetBatchConversion(
        [&](const QString& source, const TConvertOptions& options, TOutputPlanner* planner) {
            // Bounded, so that a click that waits for the batch fails the test instead of
            // hanging it.
            if (!go.tryAcquire(1, 30000)) {
                throw std::runtime_error("the click did not return");
            }
            return ConvertOneImage(source, options, planner);
        });
    QSignalSpy finished(&f, &TForm1::BatchFinished);
    f.Convert->click();

    QVERIFY(f.BatchRunning());
    QVERIFY(finished.isEmpty());
    QCOMPARE(Icons(), (QList<int>{kIconProcessing, kIconNotDone}));
    for (QAction* command : {f.N2, f.N4, f.N5}) {
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    }
    QVERIFY(!f.AddFiles->isEnabled() && !f.DeleteFiles->isEnabled());
    go.release(2);
    QVERIFY(finished.wait(60000));
    QCOMPARE(Icons(), QList<int>(2, kIconDone));
    CheckIdle();
    QCOMPARE(FDesktop->Boxes.size(), 1);
    QCOMPARE(FDesktop->Boxes[0].Text, kSuccess);
}

QTEST_MAIN(TestBatchWindow)
#include "test_batch_window.moc"
