// The resize-mode controls and the format-settings dialog of the main window, driven as a user
// would, offscreen: which fields and boxes each mode uses, the refusals before a batch, the
// dialog's values per format, the colour buttons, what the settings file keeps, and the options
// a batch is given when "Конвертировать" is clicked.
#include "DecimalSpinBox.h"
#include "FormatOptions.h"
#include "ResizeChoices.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The mode's place in the combo box is looked up in the same list of choices, so a row of test
// data names a mode and not a position.
int ModeIndex(TResizeMode mode) {
    return ChoiceIndex(ResizeModeChoices(), mode);
}

// A real picture in `dir`, for a batch to convert.
QString WriteSource(const QTemporaryDir& dir, const QString& name) {
    // QImage::save takes the file type from the suffix of `name`, so "a.png" gives a PNG. The flat
    // colour is enough wherever a test only asks whether a file was written.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// "_data" where there is one. Each window test makes its own temporary folder and window, so the
// settings file of one test is not read by another. Two tests make a second window on the same
// folder to check what is read back.
class TestResizeWindow : public QObject {
    Q_OBJECT

    // Clicks "Параметры…"; `user` acts while the dialog is shown and closes it. Returns whether
    // the dialog was shown modally.
    bool EditFormat(TForm1& form, const std::function<void(TFormatOptions&)>& user) {
        // Stays false when the dialog is not the active modal widget at the time the timer fires.
        // The callback is then not run and none of its checks happen, which is why callers wrap
        // the call in QVERIFY or check the result.
        bool shown = false;
        QTimer timer; // gone with this call, so a dialog that never opened leaves no callback
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &form, [&] {
            shown = QApplication::activeModalWidget() == form.FormatDialog;
            if (!shown)
                return;
            user(*form.FormatDialog);
            // A failed QCOMPARE or QVERIFY in `user` returns from that callback only and can leave
            // the dialog open. Closing it here ends the modal loop, so the click below returns and
            // the test does not hang. It also serves callbacks that only look at values and press
            // no button.
            if (form.FormatDialog->isVisible())
                form.FormatDialog->reject();
        });
        // The timer must be started before the click. The click does not return while the modal
        // dialog is open, and it is the dialog's own event loop that fires the timer. Started
        // afterwards, it would come too late to act on the dialog.
        timer.start(0);
        form.FormatSettings->click();
        return shown;
    }

private slots:
    void modesEnableWhatTheyUse_data();
    void modesEnableWhatTheyUse();
    void refusalsBeforeTheBatch_data();
    void refusalsBeforeTheBatch();
    void formatDialogKeepsEachFormatsValues_data();
    void formatDialogKeepsEachFormatsValues();
    void formatDialogCancelChangesNothing();
    void formatWithoutSettingsSaysSo();
    void colourButtons();
    void controlsAreKeptInTheSettingsFile();
    void theBatchIsGivenTheShownOptions();
    void aPercentChangedDuringABatchEndsIt();
    void anAvifBatchUsesTheDialogsQuality();
    void decimalsTakeEitherSeparator_data();
    void decimalsTakeEitherSeparator();
};

// Each row says what a mode enables besides the first field: `second` is the Y field, `anchor` and
// `colour` are the two extra controls. Only Fill uses the anchor and only Pad the colour.
// `firstHint` is how the tooltip of X must begin, since X means a width, a height, a side or a
// percent depending on the mode.
void TestResizeWindow::modesEnableWhatTheyUse_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("anchor");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QString>("firstHint");
    const struct {
        TResizeMode Mode;
        bool Second, Anchor, Colour;
        const char* FirstHint;
    } rows[] = {
        {TResizeMode::Classic, true, false, false, "Ширина"},
        {TResizeMode::Fit, true, false, false, "Ширина"},
        {TResizeMode::Long, false, false, false, "Длинная сторона"},
        {TResizeMode::Short, false, false, false, "Короткая сторона"},
        {TResizeMode::Width, false, false, false, "Ширина"},
        {TResizeMode::Height, false, false, false, "Высота"},
        {TResizeMode::Percent, false, false, false, "Процент"},
        {TResizeMode::Fill, true, true, false, "Ширина"},
        {TResizeMode::Pad, true, false, true, "Ширина"},
        {TResizeMode::Exact, true, false, false, "Ширина"},
    };
    for (const auto& r : rows)
        QTest::newRow(qPrintable(ChoiceName(r.Mode)))
            << int(r.Mode) << r.Second << r.Anchor << r.Colour << QString::fromUtf8(r.FirstHint);
}

// The mode is chosen while "Обрезать" is still off, then the box is switched on. Switching it on
// must therefore take account of a mode picked earlier, and choosing a mode must not enable
// anything by itself.
void TestResizeWindow::modesEnableWhatTheyUse() {
    QFETCH(int, mode);
    QFETCH(bool, second);
    QFETCH(bool, anchor);
    QFETCH(bool, colour);
    QFETCH(QString, firstHint);
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode(mode)));

    // Without "Обрезать" nothing of the resize is used.
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->X, form->Y, form->ResizeMode, form->Anchor, form->PadColour, form->Filter,
             form->NoEnlarge, form->Sharpen, form->LinearLight})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // A real mouse click near the left edge of the control, so the switch goes through the same
    // handling as a user's click. The check after it shows that the click hit, before the rest
    // relies on it.
    QTest::mouseClick(form->Autoresize, Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(form->Autoresize->isChecked());
    QVERIFY(form->X->isEnabled());
    QCOMPARE(form->Y->isEnabled(), second);
    QCOMPARE(form->Anchor->isEnabled(), anchor);
    QCOMPARE(form->PadColour->isEnabled(), colour);
    // These controls do not depend on the mode: once resizing is on, they are enabled in every
    // row.
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->ResizeMode, form->Filter, form->NoEnlarge, form->Sharpen, form->LinearLight})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY2(form->X->toolTip().startsWith(firstHint), qPrintable(form->X->toolTip()));

    // Back to Classic: both fields again, as the window always had them.
    form->ResizeMode->setCurrentIndex(0);
    // Index 0 is Classic, so this part relies on Classic staying first in the list. After a row
    // such as Height, Y must turn from disabled to enabled. In the Classic row the index does not
    // change and the state simply has to hold.
    QVERIFY(form->X->isEnabled() && form->Y->isEnabled());
    QVERIFY(!form->Anchor->isEnabled() && !form->PadColour->isEnabled());
}

// `firstField` says which field must get the focus after the refusal: X when true, Y when false.
// The field that is not at fault holds a valid number, so the message can only be about the other
// one.
void TestResizeWindow::refusalsBeforeTheBatch_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("firstField");
    // The shared end of the size messages. Put after the field's name in the current mode it
    // gives, for example, "Высота должна быть целым числом от 1 до 30000."
    const QString side = QStringLiteral(" должна быть целым числом от 1 до 30000.");
    // The fields clamp typed numbers to 1..30000 at once; what is left to refuse is an empty
    // field and a percent beyond 1000.
    QTest::newRow("classic, empty height") << int(TResizeMode::Classic) << "800"
                                           << "" << QStringLiteral("Высота") + side << false;
    QTest::newRow("fit, empty width") << int(TResizeMode::Fit) << ""
                                      << "600" << QStringLiteral("Ширина") + side << true;
    QTest::newRow("fill, empty height") << int(TResizeMode::Fill) << "800"
                                        << "" << QStringLiteral("Высота") + side << false;
    QTest::newRow("long, empty") << int(TResizeMode::Long) << ""
                                 << "600" << QStringLiteral("Длинная сторона") + side << true;
    // In Height mode the height is typed in the first field, so the message speaks of "Высота"
    // while the focus goes to X. In the Classic and Fill rows the same word goes with the focus on
    // Y.
    QTest::newRow("height, empty") << int(TResizeMode::Height) << ""
                                   << "600" << QStringLiteral("Высота") + side << true;
    // 1001 is within the field's own limit of 30000 and stays as typed, so it is the check before
    // the batch that has to refuse it.
    QTest::newRow("percent 1001") << int(TResizeMode::Percent) << "1001"
                                  << "600"
                                  << QStringLiteral(
                                         "Процент должен быть целым числом от 1 до 1000.")
                                  << true;
    // 99999 is cut to 30000 by the field, which is still above 1000, so the clamping does not turn
    // a wrong percent into an accepted one.
    QTest::newRow("percent clamped to 30000")
        << int(TResizeMode::Percent) << "99999"
        << "600" << QStringLiteral("Процент должен быть целым числом от 1 до 1000.") << true;
}

void TestResizeWindow::refusalsBeforeTheBatch() {
    QFETCH(int, mode);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, message);
    QFETCH(bool, firstField);
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    // The window has to be active here, because QApplication::focusWidget() reports no widget
    // while no window of the program has the keyboard focus.
    ShowActive(*form);
    // The list holds a picture that can be converted, so the size is the only reason left for a
    // refusal.
    form->AppendEntries({WriteSource(dir, QStringLiteral("a.png"))});
    form->Autoresize->setChecked(true);
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode(mode)));
    form->X->setText(x);
    form->Y->setText(y);
    // The spy is connected before the click, because it records only signals sent after it was
    // made.
    QSignalSpy started(form.get(), &TForm1::EntryStarted);
    form->Convert->click();

    QVERIFY(!form->BatchRunning());
    QCOMPARE(started.size(), 0);
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Text, message);
    QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Warning);
    // The focus may arrive only after further events have been handled, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), firstField ? form->X : form->Y);
    // With no format chosen the output is BMP, written beside the source, so a.bmp is the file a
    // batch would have left.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.bmp"))));
}

// `format` is the position in the window's format list, where 0 is BMP and has no page. `page` is
// the dialog page that must be shown for it. `background` is true for JPG and GIF, the two rows
// whose dialog shows the background colour.
void TestResizeWindow::formatDialogKeepsEachFormatsValues_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("lines"); // what the settings file holds after OK
    QTest::addColumn<bool>("background");
    QTest::newRow("JPG") << 1 << int(TFormatPage::Jpeg)
                         << QByteArray("JpegQuality=90\nJpegSubsampling=444\nJpegProgressive=1\n")
                         << true;
    QTest::newRow("PNG") << 2 << int(TFormatPage::Png) << QByteArray("PngLevel=9\n") << false;
    QTest::newRow("GIF") << 3 << int(TFormatPage::Gif) << QByteArray("GifDither=0\n") << true;
    QTest::newRow("TIFF") << 4 << int(TFormatPage::Tiff) << QByteArray("TiffCompression=deflate\n")
                          << false;
    QTest::newRow("WebP") << 5 << int(TFormatPage::Webp)
                          << QByteArray("WebpQuality=55\nWebpLossless=1\n") << false;
    QTest::newRow("AVIF") << 6 << int(TFormatPage::Avif)
                          << QByteArray("AvifQuality=40\nAvifSpeed=3\n") << false;
    QTest::newRow("JPEG XL") << 7 << int(TFormatPage::Jxl)
                             << QByteArray("JxlDistance=1.3\nJxlEffort=4\nJxlLossless=1\n"
                                           "JxlLosslessJpeg=0\n")
                             << false;
}

// The callback changes the controls of all pages and presses OK. The test then checks three
// places: the settings held by the window, the file, and the dialog of a second window that reads
// the file. In each, only the page of the current row may differ from the defaults.
void TestResizeWindow::formatDialogKeepsEachFormatsValues() {
    QFETCH(int, format);
    QFETCH(int, page);
    QFETCH(QByteArray, lines);
    QFETCH(bool, background);
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Format->setCurrentIndex(format);
    // A copy, because OK changes FEncoder itself. It is the base for the expected values further
    // down.
    const TEncoderSettings before = form->FEncoder;

    const bool shown = EditFormat(*form, [&](TFormatOptions& d) {
        QCOMPARE(int(d.Page()), page);
        // The same number is compared with Page() and with the index of the stacked widget, so the
        // pages must stand in the order of the TFormatPage values.
        QCOMPARE(d.Pages->currentIndex(), page);
        QCOMPARE(d.BackgroundRow->isVisible(), background);
        QVERIFY(d.windowTitle().contains(QLatin1String(OutputFormat(format)->Name)));
        // The dialog starts from today's defaults.
        QCOMPARE(d.JpegQuality->value(), 75);
        QCOMPARE(d.PngLevel->value(), 6);
        QCOMPARE(d.WebpQuality->value(), 75);
        QVERIFY(d.GifDither->isChecked());
        QCOMPARE(d.AvifQuality->value(), 65);
        QCOMPARE(d.AvifSpeed->value(), 7);
        QCOMPARE(d.JxlDistance->value(), 2.5);
        QCOMPARE(d.JxlEffort->value(), 7);
        QVERIFY(!d.JxlLossless->isChecked());
        QVERIFY(d.JxlDistance->isEnabled());
        QVERIFY(d.JxlLosslessJpeg->isChecked());
        QVERIFY(!d.KeepDates->isChecked());
        // Values typed on every page; only the shown one counts.
        d.JpegQuality->setValue(90);
        // Index 1 must be 4:4:4, as the expected settings and the stored "JpegSubsampling=444"
        // say. The numbers typed here differ from the defaults checked above, so a value taken
        // from a hidden page shows up as a difference.
        d.JpegSubsampling->setCurrentIndex(1);
        d.JpegProgressive->setChecked(true);
        d.PngLevel->setValue(9);
        d.TiffCompression->setCurrentIndex(1);
        d.WebpQuality->setValue(55);
        d.WebpLossless->setChecked(true);
        d.GifDither->setChecked(false);
        d.AvifQuality->setValue(40);
        d.AvifSpeed->setValue(3);
        d.JxlDistance->setValue(1.3);
        d.JxlEffort->setValue(4);
        // Lossless greys the distance, which no longer counts; turned off again it counts.
        d.JxlLossless->setChecked(true);
        QVERIFY(!d.JxlDistance->isEnabled());
        d.JxlLossless->setChecked(false);
        QVERIFY(d.JxlDistance->isEnabled());
        // Left on for good this time, since the JPEG XL row expects both the lossless flag and the
        // distance 1.3 to be kept. A greyed distance is still stored.
        d.JxlLossless->setChecked(true);
        d.JxlLosslessJpeg->setChecked(false);
        d.KeepDates->setChecked(true);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(shown);
    // Keeping the dates belongs to no page, so it must be taken over in every row, whichever
    // format is shown.
    QVERIFY(form->FKeepDates);

    // The shown format's values changed, every other one is as it was; the file has them at once.
    TEncoderSettings expected = before;
    // Just one branch applies per row. In the PNG row, for example, PngLevel becomes 9 while
    // JpegQuality stays at the 75 copied from `before`, although 90 was typed in the dialog.
    switch (TFormatPage(page)) {
    case TFormatPage::Jpeg:
        expected.JpegQuality = 90;
        expected.JpegSubsampling = TChromaSubsampling::S444;
        expected.JpegProgressive = true;
        break;
    case TFormatPage::Png:
        expected.PngLevel = 9;
        break;
    case TFormatPage::Tiff:
        expected.TiffCompression = TTiffCompression::Deflate;
        break;
    case TFormatPage::Webp:
        expected.WebpQuality = 55;
        expected.WebpLossless = true;
        break;
    case TFormatPage::Gif:
        expected.GifDither = false;
        break;
    case TFormatPage::Avif:
        expected.AvifQuality = 40;
        expected.AvifSpeed = 3;
        break;
    case TFormatPage::Jxl:
        expected.JxlDistance = 1.3F;
        expected.JxlEffort = 4;
        expected.JxlLossless = true;
        expected.JxlLosslessJpeg = false;
        break;
    // No row uses this page. The case is there so that the switch names every page of the enum
    // that the dialog can report here.
    case TFormatPage::None:
        break;
    }
    const TEncoderSettings& e = form->FEncoder;
    // The fields are compared one by one, so a failure names the setting. A setting added to
    // TEncoderSettings is not covered until it gets a line here.
    QCOMPARE(e.JpegQuality, expected.JpegQuality);
    QCOMPARE(e.JpegSubsampling, expected.JpegSubsampling);
    QCOMPARE(e.JpegProgressive, expected.JpegProgressive);
    QCOMPARE(e.PngLevel, expected.PngLevel);
    QCOMPARE(e.TiffCompression, expected.TiffCompression);
    QCOMPARE(e.WebpQuality, expected.WebpQuality);
    QCOMPARE(e.WebpLossless, expected.WebpLossless);
    QCOMPARE(e.GifDither, expected.GifDither);
    QCOMPARE(e.AvifQuality, expected.AvifQuality);
    QCOMPARE(e.AvifSpeed, expected.AvifSpeed);
    QCOMPARE(e.JxlDistance, expected.JxlDistance);
    QCOMPARE(e.JxlEffort, expected.JxlEffort);
    QCOMPARE(e.JxlLossless, expected.JxlLossless);
    QCOMPARE(e.JxlLosslessJpeg, expected.JxlLosslessJpeg);
    const QByteArray stored = ReadFile(SettingsPath(dir));
    // Each line is searched for together with its line end, so "JxlEffort=4" does not match a
    // stored "JxlEffort=40". `lines` itself ends with a line break, so the last piece is empty and
    // only asks for some line end in the file.
    for (const QByteArray& line : lines.split('\n'))
        QVERIFY2(stored.contains(line + '\n'), line.constData());
    QVERIFY(stored.contains("KeepDates=1\n"));

    // A new window reads them back, and its dialog shows them.
    form.reset();
    // The first window is gone by now, and the reference `e` with it, so from here on only
    // `expected` may be used. The new window works on the same folder and so on the same settings
    // file.
    auto again = MakeForm(dir);
    again->show();
    again->Format->setCurrentIndex(format);
    // Controls of hidden pages are checked too: the dialog fills all its pages from the settings,
    // not just the one shown. The callback presses no button, so EditFormat closes the dialog.
    QVERIFY(EditFormat(*again, [&](TFormatOptions& d) {
        QCOMPARE(d.KeepDates->isChecked(), true);
        QCOMPARE(d.JpegQuality->value(), expected.JpegQuality);
        QCOMPARE(d.PngLevel->value(), expected.PngLevel);
        QCOMPARE(d.TiffCompression->currentIndex(),
                 ChoiceIndex(TiffCompressionChoices(), expected.TiffCompression));
        QCOMPARE(d.WebpLossless->isChecked(), expected.WebpLossless);
        QCOMPARE(d.GifDither->isChecked(), expected.GifDither);
        QCOMPARE(d.AvifQuality->value(), expected.AvifQuality);
        QCOMPARE(d.AvifSpeed->value(), expected.AvifSpeed);
        // The setting is a float and the spin box holds a double. 1.3 as a float is about
        // 1.29999995, which would not compare equal to the double 1.3, so the value is narrowed
        // first.
        QCOMPARE(float(d.JxlDistance->value()), expected.JxlDistance);
        QCOMPARE(d.JxlEffort->value(), expected.JxlEffort);
        QCOMPARE(d.JxlLossless->isChecked(), expected.JxlLossless);
        // The distance must be greyed from the lossless flag that was read, without anyone
        // clicking the box in this dialog.
        QCOMPARE(d.JxlDistance->isEnabled(), !expected.JxlLossless);
        QCOMPARE(d.JxlLosslessJpeg->isChecked(), expected.JxlLosslessJpeg);
    }));
}

// Both a page value and the date box, which is on no page, are changed before Cancel, so neither
// may reach the window.
void TestResizeWindow::formatDialogCancelChangesNothing() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Format->setCurrentIndex(1);
    QVERIFY(EditFormat(*form, [](TFormatOptions& d) {
        d.JpegQuality->setValue(20);
        d.KeepDates->setChecked(true);
        d.Buttons->button(QDialogButtonBox::Cancel)->click();
    }));
    QCOMPARE(form->FEncoder.JpegQuality, 75);
    QVERIFY(!form->FKeepDates);
    // The folder was empty at the start, so this also shows that opening the window, choosing a
    // format and cancelling do not create the file.
    QVERIFY(!QFile::exists(SettingsPath(dir)));
}

// A format without a page still opens the dialog, and OK still counts there: the box for the file
// dates is taken over although there is nothing else to set.
void TestResizeWindow::formatWithoutSettingsSaysSo() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Format->setCurrentIndex(0); // BMP
    QVERIFY(EditFormat(*form, [](TFormatOptions& d) {
        QCOMPARE(d.Page(), TFormatPage::None);
        QVERIFY(d.NothingToSet->isVisible());
        QVERIFY2(d.NothingToSet->text().contains(QStringLiteral("BMP нет параметров")),
                 qPrintable(d.NothingToSet->text()));
        QVERIFY(!d.BackgroundRow->isVisible());
        // The file dates apply to every format.
        QVERIFY(d.KeepDates->isVisible());
        d.KeepDates->setChecked(true);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    }));
    QVERIFY(form->FKeepDates);
}

// The fake colour dialog gives back ColourAnswer, and an empty answer stands for Cancel.
// ColourShown and ColourAlpha record the colour it was opened with and whether it offered opacity.
// Colours are written as 0xAARRGGBB.
void TestResizeWindow::colourButtons() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    ShowActive(*form);
    form->Autoresize->setChecked(true);
    // The colour button is enabled only with resizing on and in Pad mode, and click() does nothing
    // on a disabled button.
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Pad));

    // A cancelled dialog keeps the colour; a chosen one, with its opacity, is kept.
    form->PadColour->click();
    QCOMPARE(form->FPadColour, 0xFFFFFFFFu);
    QCOMPARE(seams.Fake.ColourShown, 0xFFFFFFFFu);
    QVERIFY(seams.Fake.ColourAlpha);
    // Opacity 0x40 with the colour 0x203040. The opacity must come through unchanged, in contrast
    // to the JPG background below.
    seams.Fake.ColourAnswer = 0x40203040u;
    form->PadColour->click();
    QCOMPARE(form->FPadColour, 0x40203040u);
    // Cancel again, now with a colour already chosen: the dialog must open with that colour and
    // not with white, and it must stay as it was.
    seams.Fake.ColourAnswer.reset();
    form->PadColour->click();
    QCOMPARE(seams.Fake.ColourShown, 0x40203040u);
    QCOMPARE(form->FPadColour, 0x40203040u);

    // The background of JPG is opaque whatever the dialog gives.
    form->Format->setCurrentIndex(1);
    // The answer is fully transparent, 0x00102030. The button shows "#102030" without opacity, and
    // after OK the setting is 0xFF102030.
    seams.Fake.ColourAnswer = 0x00102030u;
    QVERIFY(EditFormat(*form, [&](TFormatOptions& d) {
        QVERIFY(d.BackgroundRow->isVisible());
        d.Background->click();
        QVERIFY(!seams.Fake.ColourAlpha);
        QCOMPARE(d.Background->text(), QStringLiteral("#102030"));
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    }));
    QCOMPARE(form->FEncoder.Background, 0xFF102030u);
    const QByteArray stored = ReadFile(SettingsPath(dir));
    QVERIFY(stored.contains("Background=#102030\n"));
    form->close();
    // The pad colour is looked for after the window is closed, while the background was already in
    // the file after OK. It is stored with its opacity first, as #AARRGGBB; the background has
    // none.
    QVERIFY(ReadFile(SettingsPath(dir)).contains("PadColour=#40203040\n"));
}

// The first window lives in its own block, so it is closed and destroyed before the second one
// reads the file.
void TestResizeWindow::controlsAreKeptInTheSettingsFile() {
    QTemporaryDir dir;
    {
        auto form = MakeForm(dir);
        form->show();
        form->Autoresize->setChecked(true);
        form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Fill));
        form->Anchor->setCurrentIndex(ChoiceIndex(AnchorChoices(), TAnchor::SouthWest));
        form->Filter->setCurrentIndex(ChoiceIndex(FilterChoices(), TResizeFilter::Bilinear));
        form->NoEnlarge->setChecked(true);
        form->Sharpen->setChecked(true);
        form->LinearLight->setChecked(true);
        form->close();
    }
    const QByteArray stored = ReadFile(SettingsPath(dir));
    // The choices are stored as words such as "fill" and "sw", not as positions in the lists, so
    // these words are part of the file's format.
    for (const char* line : {"ResizeMode=fill\n", "Anchor=sw\n", "Filter=bilinear\n",
                             "NoEnlarge=1\n", "Sharpen=1\n", "LinearLight=1\n"})
        QVERIFY2(stored.contains(line), line);

    auto form = MakeForm(dir);
    form->show();
    // The visible texts are compared, so a stored word that was matched to the wrong entry of a
    // list would be noticed.
    QCOMPARE(form->ResizeMode->currentText(), QStringLiteral("Заполнить и обрезать"));
    QCOMPARE(form->Anchor->currentText(), QStringLiteral("Снизу слева"));
    QCOMPARE(form->Filter->currentText(), QStringLiteral("Билинейный"));
    // "Обрезать" has to be read back as well: with it off, the controls checked below would all be
    // disabled.
    QVERIFY(form->NoEnlarge->isChecked() && form->Sharpen->isChecked() &&
            form->LinearLight->isChecked());
    // The mode read decides what is enabled, as when it is chosen.
    QVERIFY(form->Anchor->isEnabled() && form->Y->isEnabled() && !form->PadColour->isEnabled());
}

// Every option is set to something through the controls, then the conversion the batch calls is
// replaced by one that notes its options. This checks the whole way from the controls to the
// converter.
void TestResizeWindow::theBatchIsGivenTheShownOptions() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    form->AppendEntries({WriteSource(dir, QStringLiteral("a.png"))});
    form->Format->setCurrentIndex(5); // WebP
    form->Autoresize->setChecked(true);
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Fill));
    form->X->setText(QStringLiteral("32"));
    form->Y->setText(QStringLiteral("16"));
    form->Anchor->setCurrentIndex(ChoiceIndex(AnchorChoices(), TAnchor::NorthEast));
    form->Filter->setCurrentIndex(ChoiceIndex(FilterChoices(), TResizeFilter::Nearest));
    form->NoEnlarge->setChecked(true);
    form->Sharpen->setChecked(true);
    form->LinearLight->setChecked(true);
    seams.Fake.ColourAnswer = 0xFF202020u;
    // The colour can be picked only in Pad mode, so the test switches there and back. The checks
    // below then also show that the width 32 and height 16 outlast the change of mode, and that
    // the colour is passed on in Fill mode too.
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Pad));
    form->PadColour->click();
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Fill));
    QVERIFY(EditFormat(*form, [](TFormatOptions& d) {
        d.WebpQuality->setValue(33);
        d.WebpLossless->setChecked(true);
        d.KeepDates->setChecked(true);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    }));

    QList<TConvertOptions> given;
    // The options are noted and the real conversion still runs, so the batch ends as usual and the
    // success message can be checked.
    form->SetBatchConversion(
        [&](const QString& source, const TConvertOptions& options, TOutputPlanner* planner) {
            given << options;
            return ConvertOneImage(source, options, planner);
        });
    QSignalSpy finished(form.get(), &TForm1::BatchFinished);
    form->Convert->click();
    // The batch may already have ended during the click. The signal is then in the spy, and
    // waiting for another one would last the full two minutes and fail.
    if (finished.isEmpty())
        QVERIFY(finished.wait(120000));

    QCOMPARE(given.size(), 1);
    const TConvertOptions& o = given[0];
    QCOMPARE(o.FormatIndex, 5);
    QVERIFY(o.Resize);
    QCOMPARE(o.ResizeSpec.Mode, TResizeMode::Fill);
    QCOMPARE(o.ResizeSpec.Width, 32);
    QCOMPARE(o.ResizeSpec.Height, 16);
    QCOMPARE(o.ResizeSpec.Anchor, TAnchor::NorthEast);
    QCOMPARE(o.ResizeSpec.PadColour, 0xFF202020u);
    QVERIFY(o.ResizeSpec.NoEnlarge);
    QCOMPARE(o.Filter, TResizeFilter::Nearest);
    QVERIFY(o.Sharpen && o.LinearLight && o.KeepDates);
    QCOMPARE(o.Encoder.WebpQuality, 33);
    QVERIFY(o.Encoder.WebpLossless);
    // The only message of the whole run is the one for success; a warning or an error would be a
    // second box or another text.
    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Text, QStringLiteral("Успешно выполнено!"));
}

// As with sizes emptied during a batch: the entry whose turn comes with a percent the mode cannot
// use ends the batch, nothing more is written, and the window says why in the mode's words.
void TestResizeWindow::aPercentChangedDuringABatchEndsIt() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    // One entry at a time. With more in flight, the second and third picture could be started with
    // the valid 50 percent before the field is changed.
    form->SetBatchInFlight(1);
    form->AppendEntries({WriteSource(dir, QStringLiteral("a.png")),
                         WriteSource(dir, QStringLiteral("b.png")),
                         WriteSource(dir, QStringLiteral("c.png"))});
    form->Autoresize->setChecked(true);
    form->ResizeMode->setCurrentIndex(ModeIndex(TResizeMode::Percent));
    form->X->setText(QStringLiteral("50"));
    // Entries are counted from 0, so index 1 is b.png. The field accepts 5000, which is below its
    // limit of 30000, but the mode allows 1000 at most. The test relies on the percent being read
    // for an entry after this signal.
    connect(form.get(), &TForm1::EntryStarted, form.get(), [&](int index) {
        if (index == 1)
            form->X->setText(QStringLiteral("5000"));
    });
    QSignalSpy finished(form.get(), &TForm1::BatchFinished);
    form->Convert->click();
    if (finished.isEmpty())
        QVERIFY(finished.wait(120000));

    QCOMPARE(seams.Fake.Boxes.size(), 1);
    QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Warning);
    QCOMPARE(seams.Fake.Boxes[0].Text,
             QStringLiteral("Процент должен быть целым числом от 1 до 1000."));
    // What was finished before the change stays: a.bmp was made with 50 percent. Neither b nor c
    // may leave a file.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.bmp"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.bmp"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("c.bmp"))));
    QVERIFY(!form->BatchRunning());
    // The controls must be usable again after a batch that ended early, just as after a complete
    // one.
    QVERIFY(form->GroupBox5->isEnabled() && form->ResizeMode->isEnabled());
}

// The AVIF page's values reach the encoder: the same picture converted at the default quality and
// at the quality set in the dialog gives files of different sizes.
void TestResizeWindow::anAvifBatchUsesTheDialogsQuality() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    form->show();
    // Detail that a lower quality throws away (a flat colour costs the same at any quality).
    QImage image(64, 48, QImage::Format_RGB32);
    // Red changes by 37 from one pixel to the next and wraps at 256, so the picture is full of
    // sharp steps. At x = 10, y = 5 the colour is (425 % 256, 50, 15 * 4), that is (169, 50, 60).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
    const QString source = dir.filePath(QStringLiteral("a.png"));
    QVERIFY(image.save(source));
    form->AppendEntries({source});
    form->Format->setCurrentIndex(6); // AVIF

    QList<TConvertOptions> given;
    form->SetBatchConversion(
        [&](const QString& path, const TConvertOptions& options, TOutputPlanner* planner) {
            given << options;
            return ConvertOneImage(path, options, planner);
        });
    const QString output = dir.filePath(QStringLiteral("a.avif"));
    // Runs one batch and returns the size of its output, or -1 if it does not end in two minutes.
    // A missing file has size 0, so the check for more than 0 covers both cases. The output is
    // removed each time, so the second size can only come from the second run.
    const auto convert = [&]() -> qint64 {
        QSignalSpy finished(form.get(), &TForm1::BatchFinished);
        form->Convert->click();
        if (finished.isEmpty() && !finished.wait(120000))
            return -1;
        const qint64 size = QFileInfo(output).size();
        QFile::remove(output);
        return size;
    };
    const qint64 atDefault = convert();
    QVERIFY(atDefault > 0);
    // The same list entry is converted again after this; only the quality and the speed differ
    // between the two runs.
    QVERIFY(EditFormat(*form, [](TFormatOptions& d) {
        d.AvifQuality->setValue(10);
        d.AvifSpeed->setValue(9);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    }));
    const qint64 atTen = convert();
    QVERIFY(atTen > 0);

    // One call per run: the first must carry the default quality 65, the second the values from
    // the dialog.
    QCOMPARE(given.size(), 2);
    QCOMPARE(given[0].Encoder.AvifQuality, 65);
    QCOMPARE(given[1].FormatIndex, 6);
    QCOMPARE(given[1].Encoder.AvifQuality, 10);
    QCOMPARE(given[1].Encoder.AvifSpeed, 9);
    // The sizes are put into the message, so a failure shows how far apart they were.
    QVERIFY2(atTen < atDefault, qPrintable(QStringLiteral("%1 < %2").arg(atTen).arg(atDefault)));
}

// The macro supplies main() with a QApplication and runs the slots. The class with Q_OBJECT is
// defined in a .cpp file, so its generated moc code has to be included here, after the class.
QTEST_MAIN(TestResizeWindow)
#include "test_resize_window.moc"

void TestResizeWindow::decimalsTakeEitherSeparator_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    for (const char* language : {"ru", "de", "en"})
        for (const char* typed : {"1.5", "1,5", "12,3"})
            QTest::addRow("%s %s", language, typed)
                << QString::fromLatin1(language) << QString::fromLatin1(typed)
                << QString::fromLatin1(typed).replace(u',', u'.').toDouble();
}

// The JPEG XL distance typed with a point in a Russian window is 1.5, not 15.
void TestResizeWindow::decimalsTakeEitherSeparator() {
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(double, value);
    TDecimalSpinBox box;
    // Russian and German write decimals with a comma, English with a point, so each separator is
    // tried both where it is usual and where it is not.
    box.setLocale(QLocale(language));
    box.setDecimals(1);
    // The upper limit matters: 15 is allowed, so a point that was silently dropped from "1.5"
    // would give a valid 15 and would be caught only by comparing the value.
    box.setRange(0.1, 15.0);
    // A start value that no row expects, so input that was ignored would fail the comparison.
    box.setValue(2.5);
    box.show();
    // With the old text selected, the first key replaces it; otherwise the keys would be added to
    // "2.5".
    box.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&box, typed);
    // Takes over the typed text at once, as Enter or leaving the field would, before the value is
    // read.
    box.interpretText();
    QCOMPARE(box.value(), value);
}
