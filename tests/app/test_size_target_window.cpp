// The window's size target and smaller original: the settings dialog edits them, Settings.ini keeps
// them (absent keys leave them off), a batch starts only with a target that applies to the chosen
// format, and the batch's outputs keep within it.
#include "SizeTargetRules.h"
#include "TestPictures.h"
#include "Unit2.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

// Checks a size limit for output files on four levels: the two rule functions alone, the stored
// keys, the settings dialog and a real batch. The limit travels as text in FMaxKilobytes; the
// settings file and the dialog fill it, ConvertClick judges it together with the chosen format
// index, and the finished output is measured against it. Each window test builds its form over a
// temporary folder of its own, so one test's Settings.ini does not reach the next.
class TestSizeTargetWindow : public QObject {
    Q_OBJECT

private slots:
    void rules();
    void settingsKeys();
    void dialogEditsTheWindowsFields();
    void refusedBeforeTheBatch();
    void batchKeepsWithinTheTarget();
};

void TestSizeTargetWindow::rules() {
    // Format is an index into the window's format box: 0 is BMP, 1 JPG, 2 PNG. The two functions
    // judge different things: "200" with PNG is refused, yet its byte count is still 200 * 1024 =
    // 204800. Text that is no whole number from 1 to 1000000 counts as 0 bytes, and empty or blank
    // text means no limit, so it passes even for BMP.
    const struct {
        const char* Text;
        int Format;
        bool Refused;
        qint64 Bytes;
    } cases[] = {
        {"", 2, false, 0},         {"  ", 0, false, 0},      {"200", 1, false, 204800},
        {" 50 ", 5, false, 51200}, {"1", 6, false, 1024},    {"1000000", 7, false, 1024000000},
        {"200", 0, true, 204800},  {"200", 2, true, 204800}, {"200", 3, true, 204800},
        {"200", 4, true, 204800},  {"0", 1, true, 0},        {"abc", 1, true, 0},
        {"-5", 1, true, 0},        {"1000001", 1, true, 0},  {"1.5", 1, true, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.Text);
        const auto problem = SizeTargetProblem(text, c.Format);
        QVERIFY2(problem.has_value() == c.Refused, c.Text);
        QCOMPARE(SizeTargetBytes(text), c.Bytes);
    }
    // The message names its cause: the format when the number is good, the typed text when it is
    // not.
    QVERIFY(SizeTargetProblem(QStringLiteral("200"), 2)->contains(QStringLiteral("PNG")));
    QVERIFY(SizeTargetProblem(QStringLiteral("abc"), 1)->contains(QStringLiteral("«abc»")));
}

void TestSizeTargetWindow::settingsKeys() {
    QTemporaryDir dir;
    QVERIFY(WriteFile(SettingsPath(dir), "[Options]\nFormat=0\n"));
    {
        auto form = MakeForm(dir);
        QVERIFY(form->FMaxKilobytes.isEmpty());
        QVERIFY(!form->FKeepSmallerOriginal);
        form->FMaxKilobytes = QStringLiteral("300");
        form->FKeepSmallerOriginal = true;
        // Index 7 is the last item of the format box, so this also shows that the highest index
        // survives a save and a load.
        form->Format->setCurrentIndex(7);
        form->SaveSettings();
    }
    const QByteArray saved = ReadFile(SettingsPath(dir));
    QVERIFY2(saved.contains("MaxKB=300\n"), saved.constData());
    QVERIFY(saved.contains("KeepSmallerOriginal=1\n"));
    auto again = MakeForm(dir);
    QCOMPARE(again->FMaxKilobytes, QStringLiteral("300"));
    QVERIFY(again->FKeepSmallerOriginal);
    QCOMPARE(again->Format->currentIndex(), 7);
    // Switched off again: the keys stay, saying so.
    again->FMaxKilobytes.clear();
    // The saved 1 must become 0: a writer that left out values at their default would keep the old
    // line, and the third window would read the switch as on.
    again->FKeepSmallerOriginal = false;
    again->SaveSettings();
    const QByteArray off = ReadFile(SettingsPath(dir));
    QVERIFY2(off.contains("MaxKB=\n") && off.contains("KeepSmallerOriginal=0\n"), off.constData());
    auto third = MakeForm(dir);
    QVERIFY(third->FMaxKilobytes.isEmpty());
    QVERIFY(!third->FKeepSmallerOriginal);
}

void TestSizeTargetWindow::dialogEditsTheWindowsFields() {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    auto form = MakeForm(dir);
    form->FMaxKilobytes = QStringLiteral("150");
    auto* dialog = new TForm2(form.get(), form->FSaveToDir, form->FDeleteOriginals,
                              form->FOpenOutputDir, form->FStripMetadata);
    // The constructor takes four switches and neither of the size options, so they are bound in a
    // separate call, which has to come before the controls are read.
    dialog->BindSizeOptions(form->FMaxKilobytes, form->FKeepSmallerOriginal);
    QCOMPARE(dialog->Edit1->text(), QStringLiteral("150"));
    QVERIFY(!dialog->CheckBox6->isChecked());
    // The new rows sit between the last switch and the button, inside the dialog.
    QVERIFY(dialog->CheckBox6->geometry().top() > dialog->CheckBox4->geometry().bottom());
    QVERIFY(dialog->Button1->geometry().top() > dialog->Edit1->geometry().bottom());
    QVERIFY(dialog->rect().contains(dialog->Button1->geometry()));
    // The blanks around the number must be gone in the window's field: " 80 " arrives there as
    // "80".
    dialog->Edit1->setText(QStringLiteral(" 80 "));
    dialog->CheckBox6->setChecked(true);
    dialog->Button1Click();
    QCOMPARE(form->FMaxKilobytes, QStringLiteral("80"));
    QVERIFY(form->FKeepSmallerOriginal);
    qunsetenv("XDG_CONFIG_HOME");
}

void TestSizeTargetWindow::refusedBeforeTheBatch() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    QVERIFY(QuadrantImage(40, 20).save(picture));
    form->AppendEntries({picture});
    // One good number with a format that takes no limit, and one bad text with a format that does.
    // Each must end in exactly one warning, so the recorded boxes are cleared at the start of each
    // round.
    for (const auto& [format, text] : {std::pair{2, "200"}, std::pair{1, "lots"}}) {
        seams.Fake.Boxes.clear();
        form->Format->setCurrentIndex(format);
        form->FMaxKilobytes = QString::fromLatin1(text);
        form->ConvertClick();
        QVERIFY(!form->BatchRunning());
        QCOMPARE(seams.Fake.Boxes.size(), 1);
        QCOMPARE(seams.Fake.Boxes[0].Icon, TMessageIcon::Warning);
        QCOMPARE(seams.Fake.Boxes[0].Text, *SizeTargetProblem(form->FMaxKilobytes, format));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a.jpg"))));
}

void TestSizeTargetWindow::batchKeepsWithinTheTarget() {
    TSeamsScope seams;
    QTemporaryDir dir;
    auto form = MakeForm(dir);
    const QString picture = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(PhotoLike(800, 600, 9).save(picture));
    form->AppendEntries({picture});
    form->Format->setCurrentIndex(1);
    form->FMaxKilobytes = QStringLiteral("40");
    form->ConvertClick();
    // The batch goes on after ConvertClick has returned; this wait keeps the event loop turning
    // until it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!form->BatchRunning(), 60000);
    const QFileInfo output(dir.filePath(QStringLiteral("photo.jpg")));
    QVERIFY(output.exists());
    // The limit counts in units of 1024 bytes, so 40 allows 40960 bytes, and a file of exactly
    // that size still passes.
    QVERIFY2(output.size() <= 40 * 1024, qPrintable(QString::number(output.size())));
    // The entry tells the quality reached.
    const QString tip = form->ImageList->model()->index(0, 1).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith("Качество ") && tip.contains("не больше заданного размера"),
             qPrintable(tip));
}

// These tests use real widgets, so the main function has to create a QApplication, which
// QTEST_MAIN does.
QTEST_MAIN(TestSizeTargetWindow)
#include "test_size_target_window.moc"
