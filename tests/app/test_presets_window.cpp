// The window's preset box: a preset's options through the window's settings and back, choosing
// one sets the controls and any control changed after shows it as changed, "Сохранить как…" writes
// a file that quarvel-cli reads into the options the window's own batch converts with, the last
// preset is kept in Settings.ini (no key until one is chosen), and delete, export and import.
#include "CliArguments.h"
#include "FormatOptions.h"
#include "FormatTable.h"
#include "PresetChoices.h"
#include "PresetFields.h"
#include "ResizeChoices.h"
#include "TestPictures.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <mutex>

namespace {

// Formats are named by their command-line names and turned into table positions, since both
// TConvertOptions::FormatIndex and the window's Format box work with the index.
int FormatOf(const char* name) {
    return OutputFormatIndex(OutputFormatByCliName(QString::fromLatin1(name)));
}

// The lookup uses the name stored under Qt::UserRole and not the visible text, because that text
// can gain " (изменён)". Gives -1 when no item has the name, which deleteExportImport() uses to
// see that a preset is gone.
int ItemOf(const TForm1& form, const QString& name) {
    return form.Preset->findData(name, Qt::UserRole);
}

// Plays a user's choice in the box. The name must be in the box already, and a failed check here
// returns only from this helper, not from the test that called it.
void Activate(TForm1& form, const QString& name) {
    const int item = ItemOf(form, name);
    QVERIFY2(item >= 0, qPrintable(name));
    form.Preset->setCurrentIndex(item);
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand.
    emit form.Preset->activated(item);
}

// The options the window's batch converts one entry with.
TConvertOptions BatchOptionsOf(TForm1& form, const QString& source) {
    // Guards seen, which the conversion callback writes and this function reads after the batch.
    std::mutex lock;
    TConvertOptions seen;
    // The callback records the options and converts nothing. It holds references to the locals
    // lock and seen, so it must be taken out of the form before this function returns.
    form.SetBatchConversion([&](const QString&, const TConvertOptions& options, TOutputPlanner*) {
        const std::lock_guard guard(lock);
        seen = options;
        TConvertOutcome outcome;
        // A failed read ends the entry without a converted picture, which is enough here: only the
        // options matter.
        outcome.Result = TConvertResult::ReadFailed;
        return outcome;
    });
    form.AppendEntry(source);
    form.Convert->click();
    // On failure QTRY_VERIFY_WITH_TIMEOUT does a bare return, which a function with a return value
    // can't contain, hence the void lambda around it. The macro keeps the event loop running while
    // it waits, for up to 60 seconds.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!form.BatchRunning(), 60000); }();
    // Puts the real conversion back, so that the form keeps no references to locals that are about
    // to die.
    form.SetBatchConversion(ConvertOneImage);
    const std::lock_guard guard(lock);
    return seen;
}

} // namespace

// Qt Test runs the private slots as tests, except init(), which it calls before each of them. No
// test therefore sees the presets saved by another.
class TestPresetsWindow : public QObject {
    Q_OBJECT

    // The presets folder of each test, empty at its start.
    std::unique_ptr<QTemporaryDir> FConfig;

private slots:
    void init() {
        FConfig = std::make_unique<QTemporaryDir>();
        // Must come before a form is made or a preset is saved, so that presets go to the
        // temporary folder and not to the user's own configuration.
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
    }
    void settingsOfAPresetAndBack();
    void choosingSetsTheControlsAndAChangeShowsIt();
    void savedInTheWindowIsWhatTheCommandLineConvertsWith();
    void lastPresetIsKeptOnlyOnceChosen();
    void deleteExportImport();
    void badNamesAndBadFilesAreToldAndLoseNothing();
};

// Lays a preset's options over window settings with SettingsOfPreset(), reads them back with
// PresetOfSettings() and compares the two through PresetValues(). The cases are the built-in
// presets and two made by hand that set fields at the edge of what the window can hold.
void TestPresetsWindow::settingsOfAPresetAndBack() {
    std::vector<TConvertOptions> cases;
    for (const TPreset& preset : BuiltInPresets())
        cases.push_back(preset.Options);
    TConvertOptions folder;
    folder.XText = folder.YText = QStringLiteral("100");
    folder.SaveToDir = true;
    folder.OutputDir = QStringLiteral("/tmp/out/");
    folder.RotationIndex = 2;
    folder.DeleteOriginals = folder.StripMetadata = folder.RawPreview = true;
    folder.Encoder.TiffCompression = TTiffCompression::Deflate;
    cases.push_back(folder);
    // Starts as a copy of folder, so the folder, rotation and metadata choices are tested together
    // with a resize.
    TConvertOptions pad = folder;
    pad.Resize = true;
    // The size stands here as numbers and below as the texts "300" and "200". The two must agree,
    // as the window keeps its sizes as text. 0x80FF0000 is red with alpha 128, so a lost alpha
    // would show.
    pad.ResizeSpec = {TResizeMode::Pad, 300, 200, TAnchor::North, 0x80FF0000, true};
    pad.XText = QStringLiteral("300");
    pad.YText = QStringLiteral("200");
    pad.Filter = TResizeFilter::Bilinear;
    pad.Sharpen = pad.LinearLight = true;
    pad.FormatIndex = FormatOf("avif");
    // The window keeps this limit in kilobytes, so a whole number of them is used: 65536 bytes
    // become 64 and come back unchanged.
    pad.MaxBytes = 64 * 1024;
    pad.KeepSmallerOriginal = true;
    cases.push_back(pad);
    for (const TConvertOptions& options : cases) {
        const TWindowSettings shown;
        const TConvertOptions back = PresetOfSettings(SettingsOfPreset(options, shown));
        QCOMPARE(PresetValues(back), PresetValues(options));
    }
    // What no preset holds stays as the window had it.
    TWindowSettings shown;
    shown.OpenOutputDir = true;
    shown.MaxPixels = 1000;
    const TWindowSettings s = SettingsOfPreset(BuiltInPreset("web")->Options, shown);
    QVERIFY(s.OpenOutputDir);
    // QCOMPARE wants the same type on both sides, hence the explicit std::int64_t.
    QCOMPARE(s.MaxPixels, std::int64_t(1000));
}

void TestPresetsWindow::choosingSetsTheControlsAndAChangeShowsIt() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    QCOMPARE(form->PresetName(), QString());
    // Item 0 is "(не выбран)", the state of a window with no preset, whose name is empty.
    QCOMPARE(form->Preset->currentIndex(), 0);
    QVERIFY(!form->PresetDelete->isEnabled());
    const TPreset& web = *BuiltInPreset("web");
    Activate(*form, web.Name);
    QCOMPARE(form->PresetName(), web.Name);
    QCOMPARE(form->Format->currentIndex(), FormatOf("jpg"));
    QVERIFY(form->Autoresize->isChecked());
    QCOMPARE(form->X->text(), QString("1920"));
    QVERIFY(form->NoEnlarge->isChecked());
    // The format's own settings have no control on the main window, so they are read from
    // FEncoder.
    QCOMPARE(form->FEncoder.JpegQuality, 85);
    QVERIFY(!form->PresetChanged());
    QCOMPARE(form->Preset->currentText(), web.Name);
    QVERIFY(!form->PresetDelete->isEnabled()); // built in

    // One way to leave the preset: Control names it in a failure message, Do makes the change.
    struct TChange {
        const char* Control;
        std::function<void(TForm1&)> Do;
    };
    // A change must set a value other than the one in the "web" preset, or PresetChanged() stays
    // false. For example, the preset has width 1920 and JPEG quality 85, so the size goes to 1280
    // and the quality to 60.
    const TChange changes[] = {
        {"format", [](TForm1& f) { f.Format->setCurrentIndex(FormatOf("png")); }},
        {"rotation", [](TForm1& f) { f.Rotate->setCurrentIndex(1); }},
        {"resize", [](TForm1& f) { f.Autoresize->setChecked(false); }},
        {"size", [](TForm1& f) { f.X->setText("1280"); }},
        {"mode", [](TForm1& f) { f.ResizeMode->setCurrentIndex(0); }},
        {"filter", [](TForm1& f) { f.Filter->setCurrentIndex(2); }},
        {"no enlarge", [](TForm1& f) { f.NoEnlarge->setChecked(false); }},
        {"sharpen", [](TForm1& f) { f.Sharpen->setChecked(true); }},
        {"linear light", [](TForm1& f) { f.LinearLight->setChecked(true); }},
        {"folder", [](TForm1& f) { f.OutputDir->setText("/tmp/x/"); }},
        {"format settings",
         [](TForm1& f) {
             f.FEncoder.JpegQuality = 60;
             // Setting FEncoder alone tells the window nothing. The dialog's accepted() signal is
             // what a user's confirmation would send.
             emit f.FormatDialog->accepted();
         }},
    };
    for (const TChange& change : changes) {
        // Choosing the preset again undoes the previous change. Without it, a control that fails
        // to mark the preset would be hidden by the mark left from the one before.
        Activate(*form, web.Name);
        QVERIFY2(!form->PresetChanged(), change.Control);
        change.Do(*form);
        QVERIFY2(form->PresetChanged(), change.Control);
        QCOMPARE(form->Preset->currentText(), web.Name + " (изменён)");
    }
    // Chosen again, the controls are the preset's once more.
    Activate(*form, web.Name);
    QVERIFY(!form->PresetChanged());
    QCOMPARE(PresetValues(form->ShownPresetOptions()), PresetValues(web.Options));
    // "(не выбран)" keeps the controls and shows nothing as changed.
    form->Rotate->setCurrentIndex(3);
    // With no preset chosen there is nothing to compare the controls with, so the rotation just
    // set to 3 stays and doesn't count as a change.
    emit form->Preset->activated(0);
    QCOMPARE(form->PresetName(), QString());
    QCOMPARE(form->Rotate->currentIndex(), 3);
    QVERIFY(!form->PresetChanged());
}

// Takes the same controls down two roads: through the saved file and ParseCliArguments(), and
// through the window's own batch. PresetFields() must give the same for both.
void TestPresetsWindow::savedInTheWindowIsWhatTheCommandLineConvertsWith() {
    TSeamsScope seams;
    QTemporaryDir dir;
    QVERIFY(QuadrantImage(40, 20).save(dir.filePath("a.png")));
    auto form = MakeForm(dir);
    struct TCase {
        const char* Name;
        std::function<void(TForm1&)> Set;
    };
    // The cases share one form and run in order, so what one sets and the next doesn't touch is
    // still there. "Длинная сторона" clears the output folder itself for that reason, but still
    // carries the sharpening and the 30 kilobyte limit of "Заполнение".
    const TCase cases[] = {
        {"Классика",
         [](TForm1& f) {
             f.Format->setCurrentIndex(FormatOf("gif"));
             f.Autoresize->setChecked(true);
             f.X->setText("640");
             f.Y->setText("480");
             f.Rotate->setCurrentIndex(2);
             f.FEncoder.GifDither = false;
         }},
        {"Заполнение",
         [&](TForm1& f) {
             f.Format->setCurrentIndex(FormatOf("webp"));
             f.Autoresize->setChecked(true);
             f.ResizeMode->setCurrentIndex(ChoiceIndex(ResizeModeChoices(), TResizeMode::Fill));
             f.X->setText("300");
             f.Y->setText("200");
             f.Anchor->setCurrentIndex(ChoiceIndex(AnchorChoices(), TAnchor::SouthWest));
             f.Sharpen->setChecked(true);
             f.FEncoder.WebpQuality = 42;
             f.FMaxKilobytes = "30";
             f.FStripMetadata = true;
             f.OutputDir->setText(dir.path() + "/");
         }},
        {"Длинная сторона",
         [](TForm1& f) {
             f.Format->setCurrentIndex(FormatOf("jxl"));
             f.Autoresize->setChecked(true);
             f.ResizeMode->setCurrentIndex(ChoiceIndex(ResizeModeChoices(), TResizeMode::Long));
             f.X->setText("900");
             f.NoEnlarge->setChecked(true);
             f.FEncoder.JxlDistance = 1.5F;
             f.FKeepDates = true;
             f.OutputDir->setText("");
         }},
    };
    for (const TCase& c : cases) {
        c.Set(*form);
        // The answer for the name prompt has to be ready before the click that opens it.
        seams.Fake.TextAnswer = QString::fromUtf8(c.Name);
        form->PresetSaveAs->click();
        // A message box here means the save was refused, and its text becomes the failure message.
        // value(0) gives an empty box for an empty list, where front() would not be allowed.
        QVERIFY2(seams.Fake.Boxes.isEmpty(), qPrintable(seams.Fake.Boxes.value(0).Text));
        QCOMPARE(form->PresetName(), QString::fromUtf8(c.Name));
        QVERIFY2(!form->PresetChanged(), c.Name);
        QVERIFY(QFile::exists(PresetFile(QString::fromUtf8(c.Name))));
        const TCliCommand cli =
            ParseCliArguments({"--preset", QString::fromUtf8(c.Name), dir.filePath("a.png")});
        QVERIFY2(cli.Warnings.isEmpty(), qPrintable(cli.Warnings.join('\n')));
        const TConvertOptions window = BatchOptionsOf(*form, dir.filePath("a.png"));
        QCOMPARE(PresetFields(cli.Options), PresetFields(window));
        // Boxes left by the batch would fail the isEmpty() check of the next case.
        seams.Fake.Boxes.clear();
    }
}

void TestPresetsWindow::lastPresetIsKeptOnlyOnceChosen() {
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), "[Options]\nFormat=3\n"));
    {
        // The form lives in its own block, so it is gone before the file is read and the next
        // window is made.
        auto form = MakeForm(dir);
        QCOMPARE(form->Format->currentIndex(), 3);
        form->SaveSettings();
    }
    // The file had no such key when loaded, and saving without a choice must not add one, not even
    // an empty one.
    QVERIFY(!ReadFile(SettingsPath(dir)).contains("Preset"));
    const TPreset& mail = *BuiltInPreset("email");
    {
        auto form = MakeForm(dir);
        Activate(*form, mail.Name);
        form->Rotate->setCurrentIndex(1); // changed after it was chosen
        form->SaveSettings();
    }
    QVERIFY(ReadFile(SettingsPath(dir)).contains("Preset=" + mail.Name.toUtf8()));
    auto form = MakeForm(dir);
    QCOMPARE(form->PresetName(), mail.Name);
    QCOMPARE(form->Rotate->currentIndex(), 1); // the controls are the kept ones
    // The mark survives a restart because the kept rotation of 1 differs from the preset's own.
    QVERIFY(form->PresetChanged());
    QCOMPARE(form->Preset->currentText(), mail.Name + " (изменён)");
}

void TestPresetsWindow::deleteExportImport() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->Format->setCurrentIndex(FormatOf("tif"));
    seams.Fake.TextAnswer = QStringLiteral("Мой");
    form->PresetSaveAs->click();
    QVERIFY(form->PresetDelete->isEnabled());

    // Export writes what the controls show; import adds it under a new name and chooses it.
    form->Rotate->setCurrentIndex(2);
    seams.Fake.SaveAnswer = dir.filePath("exported"); // ".ini" is added
    form->PresetExport->click();
    std::vector<TPresetWarning> warnings;
    QString error;
    // Read straight from the file and not through the window, so export is checked apart from
    // import.
    const auto exported = ReadPresetFile(dir.filePath("exported.ini"), warnings, error);
    QVERIFY2(exported, qPrintable(error));
    QVERIFY(warnings.empty());
    QCOMPARE(PresetValues(exported->Options), PresetValues(form->ShownPresetOptions()));

    // Deleting asks first; "No" keeps the preset.
    seams.Fake.AskAnswer = false;
    form->PresetDelete->click();
    QCOMPARE(seams.Fake.Questions,
             QStringList{"Удалить набор настроек «Мой»? Файл набора будет удалён."});
    QVERIFY(QFile::exists(PresetFile("Мой")));
    QCOMPARE(form->PresetName(), QString("Мой"));
    seams.Fake.AskAnswer = true;
    form->PresetDelete->click();
    QVERIFY(!QFile::exists(PresetFile("Мой")));
    QCOMPARE(form->PresetName(), QString());
    QCOMPARE(ItemOf(*form, "Мой"), -1);
    QCOMPARE(form->Rotate->currentIndex(), 2); // the controls stay, and the box says so
    QCOMPARE(form->Preset->currentIndex(), 0);
    QVERIFY(form->Preset->itemData(0, Qt::ToolTipRole).toString().contains("остаются"));

    // Moved away from 2, so that the 2 expected after the import can come only from the file.
    form->Rotate->setCurrentIndex(0);
    seams.Fake.FilesAnswer = {dir.filePath("exported.ini")};
    seams.Fake.TextAnswer = QStringLiteral("Ввезённый");
    form->PresetImport->click();
    QVERIFY(seams.Fake.Boxes.isEmpty());
    // The name prompt opens with the file's name without its extension. The answer given is
    // another name, and that one is used.
    QCOMPARE(seams.Fake.TextShown, QString("exported"));
    QCOMPARE(form->PresetName(), QString("Ввезённый"));
    QCOMPARE(form->Rotate->currentIndex(), 2);
    QVERIFY(QFile::exists(PresetFile("Ввезённый")));
}

void TestPresetsWindow::badNamesAndBadFilesAreToldAndLoseNothing() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    // No name at all, two that would act as paths in the presets folder, and one that a built-in
    // preset already has.
    const QString refused[] = {"", "..", "a/b", BuiltInPresets().front().Name};
    for (const QString& name : refused) {
        seams.Fake.Boxes.clear();
        seams.Fake.TextAnswer = name;
        form->PresetSaveAs->click();
        QCOMPARE(seams.Fake.Boxes.size(), 1);
        QVERIFY(seams.Fake.Boxes.front().Text.contains("«" + name + "»"));
    }
    QVERIFY(UserPresetNames().isEmpty());
    // Cancelled: nothing happens.
    seams.Fake.Boxes.clear();
    // An empty optional is a cancelled prompt, unlike the "" above, which is an answer and is
    // refused with a message.
    seams.Fake.TextAnswer.reset();
    form->PresetSaveAs->click();
    QVERIFY(seams.Fake.Boxes.isEmpty());

    // An imported file with a bad key: imported, and the key is named.
    QVERIFY(WriteFile(dir.filePath("hand.ini"), "[Preset]\nFormat=png\nRotate=45\n"));
    seams.Fake.FilesAnswer = {dir.filePath("hand.ini")};
    seams.Fake.TextAnswer = QStringLiteral("Ручной");
    form->PresetImport->click();
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QVERIFY(seams.Fake.Boxes.front().Text.contains("«Rotate»"));
    QVERIFY(seams.Fake.Boxes.front().Text.contains(dir.filePath("hand.ini")));
    QCOMPARE(form->Format->currentIndex(), FormatOf("png"));
    // Rotate=45 is refused alone: the rotation is 0, while Format=png from the same file is
    // applied.
    QCOMPARE(form->Rotate->currentIndex(), 0);
    // A name already taken is refused, the saved preset kept.
    seams.Fake.Boxes.clear();
    // FilesAnswer and TextAnswer still hold the values of the first import, so this asks for
    // "Ручной" a second time.
    form->PresetImport->click();
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QVERIFY(seams.Fake.Boxes.front().Text.contains("уже есть"));
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestPresetsWindow)
#include "test_presets_window.moc"
