/*
 * Drives the settings dialog with real clicks and key presses and compares what it shows, what it
 * writes into the caller's fields and what it leaves in the autostart entry. The dialog works on
 * the option fields of the test object, so a save is observed by reading those fields afterwards.
 * The modal dialog blocks its caller, so showSettings queues the user's actions before opening it.
 * Before each test the entry, the options and the recorded message boxes are reset, and afterwards
 * the interface language is put back to Russian, which the caption checks expect.
 */
#include "Autostart.h"
#include "Languages.h"
#include "TestFiles.h"
#include "TestSeams.h"
#include "Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <functional>

namespace {

// The four options of the main window, as bits: save to folder, delete originals, open folder,
// strip metadata.
struct TOptions {
    bool saveToDir = false;
    bool deleteOriginals = false;
    bool openOutputDir = false;
    bool stripMetadata = false;
};

// Bit 0 is the first option and bit 3 the last, so 5 means save to folder and open folder, and 10
// means delete originals and strip metadata.
TOptions OptionsFrom(int bits) {
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8)};
}
// The inverse of OptionsFrom for 0 to 15. Shifts bind tighter than the bitwise or, so each flag
// moves to its place before they are joined.
int BitsOf(const TOptions& o) {
    return int(o.saveToDir) | int(o.deleteOriginals) << 1 | int(o.openOutputDir) << 2 |
           int(o.stripMetadata) << 3;
}

} // namespace

// Qt Test runs every private slot, and every data row, on this one object with init and cleanup
// around it. Members therefore keep their values between tests unless init resets them.
class TestSettingsDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TFakeSeams seams; // message boxes are recorded instead of shown
    // Dialogs write saved options straight into these fields, so the struct has to outlive them
    // and is changed in place.
    TOptions options;

    QString entry() const { return dir.filePath("autostart/Quarvel.desktop"); }
    // The constructor already reads the autostart entry, so a test must prepare the entry before
    // calling this. There is no owner here; tests that need one build the form themselves.
    std::unique_ptr<TForm2> makeDialog() {
        return std::make_unique<TForm2>(nullptr, options.saveToDir, options.deleteOriginals,
                                        options.openOutputDir, options.stripMetadata);
    }
    // Opens the dialog with "Настройки"; `user` acts while it is shown and must close it.
    // Returns whether the dialog was shown at all.
    bool showSettings(TForm2& form, const std::function<void()>& user) {
        // Stays false unless the timer finds the dialog visible. The timer can fire only once an
        // event loop runs, normally the dialog's own; if ShowSettings returns without opening, the
        // timer is destroyed unfired and the user's actions never run.
        bool shown = false;
        QTimer timer; // gone with this call, so a dialog that never opened leaves no callback
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &form, [&] {
            shown = form.isVisible();
            if (!shown)
                return;
            // A failed QVERIFY or QCOMPARE in these actions returns from their lambda only.
            // Control comes back here, and the reject below still ends the modal loop instead of
            // letting the test hang.
            user();
            if (form.isVisible()) // the user's actions left it open: end the test's wait
                form.reject();
        });
        timer.start(0);
        form.ShowSettings();
        return shown;
    }

private slots:
    void init() {
        // Set again for every test, because refusedWrite points the variable at a plain file.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QDir(dir.filePath("autostart")).removeRecursively();
        seams.Boxes.clear();
        options = {};
        SetSeams(&seams);
    }
    void cleanup() {
        SetSeams(nullptr);
        // languageChoice installs other languages for the whole process, and the later tests
        // compare Russian captions.
        ApplyLanguage(QStringLiteral("ru"));
    }

    // "Язык": the bound field shows as the box's choice (empty: "Автоматически"); a saved new
    // choice is written back and installed at once, and "Автоматически" follows the desktop.
    void languageChoice() {
        auto form = makeDialog();
        QString language = QStringLiteral("fr");
        form->BindLanguage(language);
        QCOMPARE(form->Language->currentText(), QStringLiteral("Français"));
        QCOMPARE(form->Language->itemText(0), QStringLiteral("Автоматически"));
        QCOMPARE(form->Label2->text(), QStringLiteral("Язык:"));

        // The items carry the language code as their data, so the lookup does not depend on the
        // displayed name.
        form->Language->setCurrentIndex(form->Language->findData(QStringLiteral("de")));
        form->Button1Click();
        QCOMPARE(language, QStringLiteral("de"));
        QCOMPARE(CurrentLanguage(), QStringLiteral("de"));

        // Item 0 is the automatic choice and is saved as an empty string. The language expected
        // then is computed from the system's list, since it differs from one machine to another.
        form->Language->setCurrentIndex(0);
        form->Button1Click();
        QCOMPARE(language, QString());
        QCOMPARE(CurrentLanguage(), ChooseLanguage(QLocale::system().uiLanguages(), QString()));

        // A stored code the program does not know reads as automatic.
        language = QStringLiteral("xx");
        // Binding a second time makes the box read the changed string again; until then it would
        // still show the saved choice.
        form->BindLanguage(language);
        QCOMPARE(form->Language->currentIndex(), 0);
    }

    // The first column is the object name that layout looks up; the rectangle is x, y, width and
    // height within the dialog. The check boxes follow each other in steps of 24 pixels, from 8
    // down to 152.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a") << "a" << QRect(8, 8, 337, 17)
                           << "Запускать автоматически при старте операционной системы";
        QTest::newRow("CheckBox1")
            << "CheckBox1" << QRect(8, 32, 249, 17) << "Сохранять изображения в указанную папку";
        QTest::newRow("CheckBox2") << "CheckBox2" << QRect(8, 56, 313, 17)
                                   << "Удалять оригинальные изображения после конвертации";
        QTest::newRow("CheckBox3") << "CheckBox3" << QRect(8, 80, 313, 17)
                                   << "Открывать папку с изображениями после конвертации";
        QTest::newRow("CheckBox4") << "CheckBox4" << QRect(8, 104, 337, 17)
                                   << "Удалять метаданные (EXIF, GPS) из изображений";
        QTest::newRow("CheckBox5") << "CheckBox5" << QRect(8, 128, 337, 17)
                                   << "RAW: брать встроенное превью камеры, когда его хватает";
        QTest::newRow("CheckBox6") << "CheckBox6" << QRect(8, 152, 337, 17)
                                   << "Оставлять оригинал, если он меньше результата";
        QTest::newRow("Button1") << "Button1" << QRect(272, 232, 75, 25) << "Сохранить";
    }
    // Every text of the dialog is shown whole in its control's width.
    void textsFit() {
        auto form = makeDialog();
        for (const QLabel* label : form->findChildren<QLabel*>())
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        for (const QCheckBox* box : form->findChildren<QCheckBox*>()) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The left edge of the contents is the room taken by the indicator and its gap. With
            // an edge at 20, a box 313 wide would have 293 pixels left for its text.
            const int indicator =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
            QVERIFY2(indicator + box->fontMetrics().horizontalAdvance(box->text()) <= box->width(),
                     qPrintable(box->text()));
        }
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        auto form = makeDialog();
        // The control is looked up by object name and must also be one of the form's public
        // members, so that a name and a member cannot refer to two different widgets.
        QAbstractButton* const members[] = {form->a,         form->CheckBox1, form->CheckBox2,
                                            form->CheckBox3, form->CheckBox4, form->CheckBox5,
                                            form->CheckBox6, form->Button1};
        auto* control = form->findChild<QAbstractButton*>(name);
        QVERIFY(control);
        QVERIFY(std::find(std::begin(members), std::end(members), control) != std::end(members));
        // As a direct child its geometry is in the dialog's own coordinates, which the expected
        // rectangle assumes.
        QCOMPARE(control->parentWidget(), form.get());
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->text(), caption);
        QCOMPARE(control->font().pixelSize(), 11);
        // The caption is not cut: its text fits the part of the control that shows it.
        QStyleOptionButton option;
        // initFrom copies the widget's general state, such as size and font metrics, but not its
        // caption, which is why the text is set separately.
        option.initFrom(control);
        option.text = caption;
        const QRect contents = control->style()->subElementRect(
            name == "Button1" ? QStyle::SE_PushButtonContents : QStyle::SE_CheckBoxContents,
            &option, control);
        const int needed = control->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(needed <= contents.width(),
                 qPrintable(QString("%1 wide in %2, %3 there")
                                .arg(needed)
                                .arg(QFontInfo(control->font()).family())
                                .arg(contents.width())));
    }

    void window() {
        auto form = makeDialog();
        QCOMPARE(form->objectName(), QString("Form2"));
        QCOMPARE(form->windowTitle(), QString("Настройки программы"));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(form->minimumSize(), QSize(350, 261));
        QCOMPARE(form->maximumSize(), QSize(350, 261));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(!form->windowIcon().pixmap(16, 16).isNull());
        QVERIFY(!form->windowIcon().pixmap(32, 32).isNull());
        QVERIFY(form->findChildren<QPushButton*>().size() == 1); // no Cancel button
        QVERIFY(!form->isVisible());
    }

    // The size target takes whole kilobytes only, refused as they are typed.
    void sizeTargetTakesDigitsOnly() {
        auto form = makeDialog();
        QString kilobytes;
        bool keep = false;
        form->BindSizeOptions(kilobytes, keep);
        form->show();
        // Each character is a key press of its own, so a refused one drops out and the rest goes
        // on: 12a3 leaves 123 and 1.5 leaves 15, not 1.
        for (const auto& [typed, shown] :
             {std::pair{"abc", ""}, {"12a3", "123"}, {"-5", "5"}, {"1.5", "15"}}) {
            form->Edit1->clear();
            QTest::keyClicks(form->Edit1, QString::fromLatin1(typed));
            QCOMPARE(form->Edit1->text(), QString::fromLatin1(shown));
        }
    }

    void tabOrder() {
        auto form = makeDialog();
        form->show();
        // Keyboard focus is given only to widgets of the active window, so the walk must not begin
        // earlier.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Tab follows the layout from the top down to the button and comes round; Shift+Tab goes
        // back the same way.
        const QStringList down = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                  "CheckBox6", "Edit1",     "Language",  "Button1",   "a"};
        form->a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form->a);
        QStringList visited;
        // Ten presses for ten stops, starting from a. The last one has to land on a again, which
        // proves that the order is a closed ring.
        for (qsizetype i = 0; i < down.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, down);
        visited.clear();
        for (qsizetype i = 0; i < down.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"Button1", "Language", "Edit1", "CheckBox6", "CheckBox5",
                                       "CheckBox4", "CheckBox3", "CheckBox2", "CheckBox1", "a"}));
        // The same order in the focus chain itself, which is what Tab walks.
        QStringList chain;
        // Starts behind a and stops on reaching it again. Widgets that Tab skips, such as labels,
        // are in the chain too and are filtered out by their focus policy.
        for (QWidget* w = form->a->nextInFocusChain(); w != form->a; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
        // The walk ends before a, so the last name of the list is left off.
        QCOMPARE(chain, down.mid(0, down.size() - 1));
    }

    void modalOverItsOwner() {
        QWidget owner;
        owner.setGeometry(120, 90, 760, 540);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Built here directly because makeDialog passes no owner, and both centring and modality
        // are judged against one.
        TForm2 form(&owner, options.saveToDir, options.deleteOriginals, options.openOutputDir,
                    options.stripMetadata);
        bool modal = false;
        QPoint offset;
        QVERIFY(showSettings(form, [&] {
            modal = QApplication::activeModalWidget() == &form;
            // Taken while the dialog is open, as its final position is known only then. The check
            // below allows two pixels in all for rounding: an offset of 1,1 passes and 2,1 does
            // not.
            offset = form.frameGeometry().center() - owner.frameGeometry().center();
            form.close();
        }));
        QVERIFY(modal);
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The numbers are option bits as in OptionsFrom, and each click toggles one box. In the row
    // that turns everything around, 5 has bits 0 and 2 set; toggling bits 0 to 2 leaves only bit
    // 1, which is 2.
    void save_data() {
        QTest::addColumn<int>("fieldsBefore");
        QTest::addColumn<bool>("autostartBefore");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("fieldsAfter");
        QTest::addColumn<bool>("autostartAfter");
        QTest::newRow("switch on autostart and two options")
            << 0 << false << QStringList{"a", "CheckBox1", "CheckBox3"} << 5 << true;
        QTest::newRow("switch off autostart and deleting")
            << 7 << true << QStringList{"a", "CheckBox2"} << 5 << false;
        QTest::newRow("save unchanged, autostart off") << 2 << false << QStringList{} << 2 << false;
        QTest::newRow("save unchanged, autostart on") << 1 << true << QStringList{} << 1 << true;
        QTest::newRow("turn everything around")
            << 5 << false << QStringList{"a", "CheckBox1", "CheckBox2", "CheckBox3"} << 2 << true;
        QTest::newRow("switch on stripping")
            << 2 << false << QStringList{"CheckBox4"} << 10 << false;
        QTest::newRow("switch off stripping")
            << 9 << false << QStringList{"CheckBox4"} << 1 << false;
    }
    void save() {
        QFETCH(int, fieldsBefore);
        QFETCH(bool, autostartBefore);
        QFETCH(QStringList, clicks);
        QFETCH(int, fieldsAfter);
        QFETCH(bool, autostartAfter);

        if (autostartBefore)
            Autostart::WriteValue("/moved/away/quarvel"); // any path counts as switched on
        options = OptionsFrom(fieldsBefore);
        auto form = makeDialog();
        QCOMPARE(form->a->isChecked(), autostartBefore);

        // No combination of boxes gives -1, so the comparison below fails if the callback never
        // ran.
        int shownBits = -1;
        bool shownAutostart = false;
        QSignalSpy accepted(form.get(), &QDialog::accepted);
        const bool shown = showSettings(*form, [&] {
            // Read before the first click, so that it records how the dialog opened and not the
            // result of the clicks.
            shownBits = int(form->CheckBox1->isChecked()) | int(form->CheckBox2->isChecked()) << 1 |
                        int(form->CheckBox3->isChecked()) << 2 |
                        int(form->CheckBox4->isChecked()) << 3;
            shownAutostart = form->a->isChecked();
            for (const QString& name : clicks)
                QTest::mouseClick(form->findChild<QCheckBox*>(name), Qt::LeftButton);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        });
        QVERIFY(shown);
        QCOMPARE(shownBits, fieldsBefore);
        QCOMPARE(shownAutostart, autostartBefore);
        // Closing alone does not prove a save; the accepted signal separates Button1 from the
        // close box.
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(BitsOf(options), fieldsAfter);
        QCOMPARE(seams.Boxes.size(), 0);
        if (autostartAfter) {
            // Saving writes the path of the running program, also over an older one.
            QCOMPARE(Autostart::ReadValue(),
                     Autostart::ExecValue(QCoreApplication::applicationFilePath()));
        } else {
            QVERIFY(!QFile::exists(entry()));
        }
        // Opened again, the dialog shows what was saved.
        showSettings(*form, [&] {
            QCOMPARE(form->a->isChecked(), autostartAfter);
            QCOMPARE(form->CheckBox2->isChecked(), options.deleteOriginals);
            QCOMPARE(form->CheckBox4->isChecked(), options.stripMetadata);
            form->close();
        });
    }

    void closeBoxAppliesNothing() {
        // Only CheckBox1 starts checked and there is no autostart entry. The clicks below turn all
        // five boxes around, so anything applied by mistake would change the bits or create the
        // entry.
        options = OptionsFrom(1);
        auto form = makeDialog();
        QVERIFY(showSettings(*form, [&] {
            for (QCheckBox* box :
                 {form->a, form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4})
                QTest::mouseClick(box, Qt::LeftButton);
            form->close(); // what the close box does
        }));
        QCOMPARE(BitsOf(options), 1);
        QVERIFY(!QFile::exists(entry()));
        // The abandoned changes do not come back.
        showSettings(*form, [&] {
            QVERIFY(!form->a->isChecked());
            QVERIFY(form->CheckBox1->isChecked());
            QVERIFY(!form->CheckBox2->isChecked());
            QVERIFY(!form->CheckBox3->isChecked());
            form->close();
        });
        QCOMPARE(seams.Boxes.size(), 0);
    }

    void refusedWrite_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("config folder is a file") << false;
        QTest::newRow("read-only autostart folder") << true;
    }
    void refusedWrite() {
        QFETCH(bool, readOnlyFolder);
        const QString autostartDir = dir.filePath("autostart");
        if (readOnlyFolder) {
            if (geteuid() == 0)
                QSKIP("read-only modes do not stop root; the other row covers refusal");
            QVERIFY(QDir().mkpath(autostartDir));
            QVERIFY(QFile::setPermissions(autostartDir, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // A plain file as the configuration folder refuses the entry to everyone, root
            // included, so this row also works where the other one is skipped.
            QVERIFY(WriteFile(dir.filePath("plain"), "x"));
            qputenv("XDG_CONFIG_HOME", dir.filePath("plain").toUtf8());
        }
        // A guard, because a failed check leaves the function early. With the folder still
        // read-only, the next init could not remove an entry in it. In the other row the folder
        // does not exist and the call changes nothing.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(autostartDir,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });

        options = OptionsFrom(2);
        auto form = makeDialog();
        QVERIFY(!form->a->isChecked());
        bool openAfterSave = false;
        QVERIFY(showSettings(*form, [&] {
            QTest::mouseClick(form->a, Qt::LeftButton);
            QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            // Noted inside the callback: after the refused save the dialog must still be open,
            // whereas by the time showSettings returns it is closed either way.
            openAfterSave = form->isVisible();
            QCOMPARE(seams.Boxes.size(), 1);
            // Unchecked again, saving removes nothing and applies the options.
            QTest::mouseClick(form->a, Qt::LeftButton);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        }));
        QVERIFY(openAfterSave);
        // Still one box: the second save, with autostart unchecked, met no error.
        QCOMPARE(seams.Boxes.size(), 1);
        const TFakeSeams::TBox& box = seams.Boxes.first();
        QCOMPARE(box.Text, QString("Failed to set data for 'Quarvel'."));
        QCOMPARE(box.Caption, QString("Quarvel"));
        QCOMPARE(box.Icon, TMessageIcon::Error);
        QCOMPARE(box.Owner, form.get());
        // The start value 2 plus bit 0 from CheckBox1 gives 3, so the options are saved once
        // autostart no longer stands in the way.
        QCOMPARE(BitsOf(options), 3);
        QVERIFY(!QFile::exists(entry()));
    }

    void invalidEntry_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a folder in its place
        // The length of 13 is given because the data contains zero bytes; the literal alone would
        // end after 7.
        QTest::newRow("binary") << QByteArray("GIF89a\x01\0\x01\0\0\0\0", 13);
        QTest::newRow("no desktop entry") << QByteArray("[Other]\nExec=/usr/bin/quarvel\n");
        QTest::newRow("folder") << QByteArray();
    }
    void invalidEntry() {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(dir.filePath("autostart")));
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(entry()));
        else
            QVERIFY(WriteFile(entry(), content));

        QWidget owner;
        TForm2 form(&owner, options.saveToDir, options.deleteOriginals, options.openOutputDir,
                    options.stripMetadata);
        // The constructor itself meets the bad entry: it leaves the box unchecked and reports
        // once, with the owner as the parent of the message because the dialog is not shown yet.
        QVERIFY(!form.a->isChecked());
        QCOMPARE(seams.Boxes.size(), 1);
        QCOMPARE(seams.Boxes[0].Text, QString("Invalid data type for 'Quarvel'."));
        QCOMPARE(seams.Boxes[0].Caption, QString("Quarvel"));
        QCOMPARE(seams.Boxes[0].Icon, TMessageIcon::Error);
        QCOMPARE(seams.Boxes[0].Owner, &owner);

        // "Настройки" shows the box again and not the dialog.
        options = OptionsFrom(7);
        QVERIFY(!showSettings(form, [&] { form.close(); }));
        QCOMPARE(seams.Boxes.size(), 2);
        QCOMPARE(seams.Boxes[1].Text, QString("Invalid data type for 'Quarvel'."));
        QCOMPARE(BitsOf(options), 7);

        // Once the entry is repaired, the dialog opens and shows it.
        QVERIFY(QDir(entry()).removeRecursively() || QFile::remove(entry()));
        Autostart::WriteValue("/usr/bin/quarvel");
        // The same form opens now, so ShowSettings reads the entry anew on each call and does not
        // remember the earlier failure.
        QVERIFY(showSettings(form, [&] {
            QVERIFY(form.a->isChecked());
            form.close();
        }));
        QCOMPARE(seams.Boxes.size(), 2);
    }
};

// Supplies main with the QApplication that widgets need and runs the slots above. The include
// below brings in the meta-object code, required because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
