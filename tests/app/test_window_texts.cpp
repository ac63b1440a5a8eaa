// Every text the main window, the settings dialog and the format-settings dialog show, in Russian,
// compared with the record in tests/data/window_texts_ru.txt (order included): the window's own
// language must stay word for word what it was before the texts went through the translator.
// With QUARVEL_WRITE_TEXTS=<file> set, the texts are written to that file instead of compared.
#include "WindowFixture.h"

#include "FormatOptions.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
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

} // namespace

class TWindowTextsTest : public QObject {
    Q_OBJECT
private slots:
    void russianTextsAreKept() {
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
        QFile file(QStringLiteral(QUARVEL_TEST_DATA_DIR "/window_texts_ru.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList recorded =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < std::min(shown.size(), recorded.size()); ++i)
            QCOMPARE(shown[i], recorded[i]);
        QCOMPARE(shown.size(), recorded.size());
    }
};

QTEST_MAIN(TWindowTextsTest)
#include "test_window_texts.moc"
