// The window's texts in its languages. In Russian, every text the main window, the settings
// dialog and the format-settings dialog show is compared with the record in
// tests/data/window_texts_ru.txt (order included): the window's own language stays word for word
// what it was before the texts went through the translator. With QUARVEL_WRITE_TEXTS=<file> set,
// the Russian texts are written to that file instead of compared. In every shipped language each
// control's text fits its width, and a language chosen while the window is open is shown at once.
#include "WindowFixture.h"

#include "FormatOptions.h"
#include "Languages.h"
#include "MainWindowRules.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeView>

namespace {

QString OneLine(QString text) {
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void Add(QStringList& out, const QString& where, const char* kind, const QString& text) {
    if (!text.isEmpty())
        out << where + QLatin1Char('\t') + QLatin1String(kind) + QLatin1Char('\t') + OneLine(text);
}

// The texts of `widget` and its children, depth first in the order they were made.
void Collect(QWidget* widget, const QString& parentPath, QStringList& out) {
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    const QString where = parentPath + QLatin1Char('/') + name;
    if (widget->isWindow())
        Add(out, where, "title", widget->windowTitle());
    Add(out, where, "tooltip", widget->toolTip());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        Add(out, where, "text", button->text());
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        Add(out, where, "title", box->title());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        Add(out, where, "text", label->text());
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            Add(out, where, "item", combo->itemText(i));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        Add(out, where, "placeholder", edit->placeholderText());
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        Add(out, where, "special", spin->specialValueText());
    else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        Add(out, where, "title", menu->title());
        for (const QAction* action : menu->actions()) {
            Add(out, where, "action", action->text());
            Add(out, where, "shortcut", action->shortcut().toString(QKeySequence::NativeText));
        }
    } else if (auto* tree = qobject_cast<QTreeView*>(widget)) {
        const QAbstractItemModel* model = tree->model();
        for (int c = 0; c < model->columnCount(); ++c)
            Add(out, where, "header", model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
            Add(out, where, "status", model->index(r, 1).data().toString());
    }
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            Collect(w, where, out);
    }
}

QStringList ShownTexts(TForm1& form, TForm2& settings) {
    QStringList out;
    Collect(&form, QString(), out); // the settings dialog is among the window's children
    Q_UNUSED(settings);
    // The format-settings dialog shows one page per format: each of them in turn.
    for (int format = 0; format < form.Format->count(); ++format) {
        form.FormatDialog->Load(format, form.FEncoder, false);
        Add(out, QStringLiteral("FormatDialog#%1").arg(format), "title",
            form.FormatDialog->windowTitle());
        Add(out, QStringLiteral("FormatDialog#%1").arg(format), "heading",
            form.FormatDialog->Heading->text());
        if (form.FormatDialog->Page() == TFormatPage::None)
            Add(out, QStringLiteral("FormatDialog#%1").arg(format), "text",
                form.FormatDialog->NothingToSet->text());
    }
    return out;
}

// Installs `code` and lets every widget take it (the translator's LanguageChange events are
// posted).
void Switch(const char* code) {
    ApplyLanguage(QString::fromLatin1(code));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QStringList RecordedTexts() {
    QFile file(QStringLiteral(QUARVEL_TEST_DATA_DIR "/window_texts_ru.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What of `widget`'s text does not fit its width, as "<object>: <text> (needs N, has M)"; empty
// when all of it fits. Labels that wrap and fields are left out: they have no one-line text.
QString Cut(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    const auto report = [&](const QString& text, int needed, int room) {
        return needed <= room ? QString()
                              : QStringLiteral("%1: %2 (needs %3, has %4)")
                                    .arg(widget->objectName(), text)
                                    .arg(needed)
                                    .arg(room);
    };
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        const int indicator =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).left();
        return report(check->text(), indicator + metrics.horizontalAdvance(check->text()),
                      check->width());
    }
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        const QRect contents =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        return report(push->text(), metrics.horizontalAdvance(push->text()), contents.width());
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        // The icon, a 4-pixel gap and the text, inside a frame of 2 pixels a side.
        const bool icon =
            !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        return report(tool->text(),
                      (icon ? tool->iconSize().width() + 4 : 0) +
                          metrics.horizontalAdvance(tool->text()),
                      tool->width() - 4);
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        // The title starts some 8 pixels in and must end before the frame's right edge.
        return report(box->title(), metrics.horizontalAdvance(box->title()) + 16, box->width());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap() || label->text().isEmpty())
            return {};
        return report(label->text(), metrics.horizontalAdvance(label->text()), label->width());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // As the window widens its boxes: the item is drawn one pixel inside the edit field.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        QString cut;
        for (int i = 0; i < combo->count() && cut.isEmpty(); ++i)
            cut = report(combo->itemText(i), metrics.horizontalAdvance(combo->itemText(i)) + 2,
                         field.width());
        return cut;
    }
    return {};
}

// Every cut text among `top`'s widgets that are shown (or stand in for a shown one).
QStringList CutTexts(QWidget* top) {
    QStringList cut;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top) && widget->objectName() != QLatin1String("stop"))
            continue;
        if (const QString problem = Cut(widget); !problem.isEmpty())
            cut << problem;
    }
    return cut;
}

} // namespace

class TWindowTextsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Switch("ru"); }

    void russianTextsAreKept() {
        Switch("ru"); // whatever the desktop's language
        QTemporaryDir dir;
        TSeamsScope seams;
        auto form = MakeForm(dir);
        form->AppendEntries({dir.filePath(QStringLiteral("picture.jpg"))});
        TForm2 settings(form.get(), form->FSaveToDir, form->FDeleteOriginals, form->FOpenOutputDir,
                        form->FStripMetadata);
        const QStringList shown = ShownTexts(*form, settings);

        const QByteArray target = qgetenv("QUARVEL_WRITE_TEXTS");
        if (!target.isEmpty()) {
            QFile file(QString::fromLocal8Bit(target));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((shown.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            return;
        }
        const QStringList recorded = RecordedTexts();
        QVERIFY(!recorded.isEmpty());
        for (qsizetype i = 0; i < std::min(shown.size(), recorded.size()); ++i)
            QCOMPARE(shown[i], recorded[i]);
        QCOMPARE(shown.size(), recorded.size());
    }

    // F1 opens the help page of the window's language: the Russian one in Russian, the English
    // one in any other language, and the other page when the one of the language is missing.
    void helpPageOfTheLanguage_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("opened");
        const QStringList both = {QStringLiteral("Help.html"), QStringLiteral("Help.en.html")};
        QTest::newRow("ru") << both << "ru"
                            << "Help.html";
        QTest::newRow("en") << both << "en"
                            << "Help.en.html";
        QTest::newRow("de") << both << "de"
                            << "Help.en.html";
        QTest::newRow("de, Russian only") << QStringList{"Help.html"} << "de"
                                          << "Help.html";
        QTest::newRow("ru, English only") << QStringList{"Help.en.html"} << "ru"
                                          << "Help.en.html";
    }
    void helpPageOfTheLanguage() {
        QFETCH(QStringList, pages);
        QFETCH(QString, language);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        for (const QString& page : pages) {
            QFile file(dir.filePath(page));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(HelpFilePath(dir.path(), language), dir.filePath(opened));
    }

    // The settings file names a language only once one was chosen: a file that never had one
    // keeps today's keys, and a chosen one comes back with the next window.
    void languageKeptInSettingsFile() {
        QTemporaryDir dir;
        TSeamsScope seams;
        {
            auto form = MakeForm(dir);
            form->SaveSettings();
        }
        QFile file(SettingsPath(dir));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Language"));
        file.close();
        {
            auto form = MakeForm(dir);
            QCOMPARE(form->FLanguage, QString());
            form->FLanguage = QStringLiteral("de");
            form->SaveSettings();
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Language=de"));
        auto form = MakeForm(dir);
        QCOMPARE(form->FLanguage, QStringLiteral("de"));
    }

    // Chosen while the window is open, a language is shown at once, and Russian comes back
    // whole.
    void languageSwitchesWhileOpen() {
        Switch("ru");
        QTemporaryDir dir;
        TSeamsScope seams;
        auto form = MakeForm(dir);
        form->AppendEntries({dir.filePath(QStringLiteral("picture.jpg"))});
        TForm2 settings(form.get(), form->FSaveToDir, form->FDeleteOriginals, form->FOpenOutputDir,
                        form->FStripMetadata);
        TFormatOptions formatDialog;
        formatDialog.Load(1, form->FEncoder, false);
        const int russianWidth = form->minimumWidth();

        Switch("en");
        QCOMPARE(form->Convert->text(), QStringLiteral("Convert"));
        QCOMPARE(form->N1->title(), QStringLiteral("&File"));
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("Convert to format"));
        QCOMPARE(form->Rotate->itemText(1), QStringLiteral("Rotate 90 degrees"));
        QCOMPARE(form->ResizeMode->itemText(1), QStringLiteral("Fit within size"));
        QCOMPARE(form->PanelText(0), QStringLiteral("Total: 1"));
        QCOMPARE(form->ImageList->model()->index(0, 1).data().toString(),
                 QStringLiteral("Pending"));
        QCOMPARE(settings.windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(settings.Language->itemText(0), QStringLiteral("Automatic"));
        QCOMPARE(formatDialog.windowTitle(), QStringLiteral("JPG Options"));
        QCOMPARE(formatDialog.KeepDates->text(), QStringLiteral("Keep file dates"));
        // The texts the window keeps are still its own: only what it shows changes.
        QCOMPARE(form->EntryStatus(0), QStringLiteral("Не выполнено"));

        Switch("de");
        QCOMPARE(form->Convert->text(), QStringLiteral("Konvertieren"));
        QCOMPARE(settings.Button1->text(), QStringLiteral("Speichern"));
        // Qt's own dialogs and buttons follow (qtbase_de.qm of qt6-translations-l10n).
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));

        Switch("ru");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QString::fromUtf8("Отмена"));
        QCOMPARE(form->minimumWidth(), russianWidth);
        const QStringList shown = ShownTexts(*form, settings);
        const QStringList recorded = RecordedTexts();
        for (qsizetype i = 0; i < std::min(shown.size(), recorded.size()); ++i)
            QCOMPARE(shown[i], recorded[i]);
        QCOMPARE(shown.size(), recorded.size());
    }

    // In every shipped language each control of the window and its dialogs shows its text
    // whole: the window widens its boxes and buttons for longer texts.
    void textsFitInEveryLanguage_data() {
        QTest::addColumn<QString>("code");
        for (const TLanguage& language : ShippedLanguages())
            QTest::newRow(language.Code) << QString::fromLatin1(language.Code);
    }
    void textsFitInEveryLanguage() {
        QFETCH(QString, code);
        Switch(code.toLatin1().constData());
        QTemporaryDir dir;
        TSeamsScope seams;
        auto form = MakeForm(dir);
        // Checked both ways: made in the language, and switched to it from another one.
        for (const char* through : {"", code == QLatin1String("ru") ? "de" : "ru"}) {
            if (*through) {
                Switch(through);
                Switch(code.toLatin1().constData());
            }
            auto settings =
                std::make_unique<TForm2>(form.get(), form->FSaveToDir, form->FDeleteOriginals,
                                         form->FOpenOutputDir, form->FStripMetadata);
            form->show();
            QCoreApplication::sendPostedEvents();
            QStringList cut = CutTexts(form.get());
            settings->show();
            QCoreApplication::sendPostedEvents();
            cut << CutTexts(settings.get());
            settings->hide();
            for (int format = 0; format < form->Format->count(); ++format) {
                form->FormatDialog->Load(format, form->FEncoder, false);
                form->FormatDialog->show();
                QCoreApplication::sendPostedEvents();
                cut << CutTexts(form->FormatDialog);
                form->FormatDialog->hide();
            }
            cut.removeDuplicates();
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
        // Every item of the main menu has a mnemonic of its own within its menu.
        for (QMenu* menu : form->MainMenu1->findChildren<QMenu*>()) {
            QList<QChar> keys;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || action->menu())
                    continue;
                const QString text = QString(action->text()).replace("&&", "");
                const qsizetype at = text.indexOf(u'&');
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(action->text()));
                const QChar key = text[at + 1].toLower();
                QVERIFY2(!keys.contains(key), qPrintable(action->text()));
                keys << key;
            }
        }
    }
};

QTEST_MAIN(TWindowTextsTest)
#include "test_window_texts.moc"
