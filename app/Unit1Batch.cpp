// The main window's view of the conversion batch: the checks before it, the options of each entry
// as the controls show them, the state of the controls while it runs, and what the batch job
// (convert/Batch.h) reports: the icon, status text and progress of each entry, the count and the
// closing message. The job converts, counts, stops and remembers a close; the window starts it,
// shows and passes the stop button on. Uses only what Unit1.h declares.
#include "Unit1.h"

#include "Folders.h"
#include "MainWindowRules.h"
#include "Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <stdexcept>

namespace {

const QString kCaption = QStringLiteral("Quarvel");

void Warn(QWidget* owner, const QString& text) {
    Seams().MessageBox(owner, kCaption, text, TMessageIcon::Warning);
}

} // namespace

void TForm1::ConvertClick() {
    // One batch at a time: the button, the menu and Ctrl+K all end here while one runs.
    if (FBatch)
        return;

    if (EntryCount() == 0) {
        Warn(this, QStringLiteral("Сначала добавьте файлы!"));
        return;
    }
    if (FSaveToDir) {
        if (OutputDir->text().isEmpty()) {
            Warn(this, QStringLiteral("Выберите папку для сохранения файлов!"));
            return;
        }
        if (!FolderExists(OutputDir->text())) {
            Warn(this, QStringLiteral("Выбранной папки для сохранения файлов не существует!"));
            return;
        }
    }

    // The batch covers the entries listed now; entries added while it runs wait for the next one.
    // With no format chosen there is nothing to convert them to, and the batch runs over none.
    const int count = EntryCount();
    const TFormatRow* row = FormatRow(Format->currentIndex());
    QStringList sources;
    sources.reserve(count);
    for (int i = 0; row && i < count; ++i)
        sources << EntryPath(i);
    FBatch = std::make_unique<TBatch>(sources, FBatchInFlight, FBatchConversion);
    connect(FBatch.get(), &TBatch::EntryStarted, this, &TForm1::ShowEntryStarted);
    connect(FBatch.get(), &TBatch::EntryFinished, this, &TForm1::ShowEntryResult);
    connect(FBatch.get(), &TBatch::BatchFinished, this, &TForm1::ShowBatchFinished);

    for (int i = 0; i < count; ++i) {
        QCoreApplication::processEvents();
        SetEntryImageIndex(i, kIconNotDone);
    }
    SetBatchControls(true);
    Progress->setValue(0);
    Progress->setMaximum(count);
    Processing = 1;

    // Each entry takes the options the controls show when its turn comes.
    FBatch->Run([this, row](int) { return BatchOptions(*row); });

    // A close asked for while the batch ran happens now that the images in hand are done.
    const bool closing = FBatch->CloseRequested();
    FBatch.reset();
    if (closing) {
        close();
        QCoreApplication::quit();
    }
}

void TForm1::stopClick() {
    if (FBatch)
        FBatch->Stop();
    Convert->setVisible(true);
    stop->setVisible(false);
    for (QWidget* control : std::initializer_list<QWidget*>{Format, OutputDir, change, Autoresize,
                                                            AddFiles, DeleteFiles})
        control->setEnabled(true);
    Processing = 0;
    Rotate->setEnabled(true);
    Progress->setValue(Progress->maximum());
}

TConvertOptions TForm1::BatchOptions(const TFormatRow& row) const {
    TConvertOptions options;
    options.FormatIndex = row.Index;
    options.Resize = Autoresize->isChecked();
    options.XText = X->text();
    options.YText = Y->text();
    options.RotationIndex = Rotate->currentIndex();
    options.SaveToDir = FSaveToDir;
    options.OutputDir = OutputDir->text();
    options.DeleteOriginals = FDeleteOriginals;
    options.StripMetadata = FStripMetadata;
    return options;
}

void TForm1::SetBatchControls(bool running) {
    AddFiles->setEnabled(!running);
    DeleteFiles->setEnabled(!running);
    Convert->setVisible(!running);
    Rotate->setEnabled(!running);
    stop->setVisible(running);
    for (QWidget* control : std::initializer_list<QWidget*>{Format, OutputDir, change, Autoresize})
        control->setEnabled(!running);
}

void TForm1::ShowEntryStarted(int index) {
    SetEntryStatus(index, QString::fromUtf8(kStatusProcessing));
    SetEntryImageIndex(index, kIconProcessing);
    Progress->setValue(Progress->value() + 1);
    emit EntryStarted(index);
    QCoreApplication::processEvents();
}

void TForm1::ShowEntryResult(int index, const TEntryResult& result) {
    if (result.BatchError) {
        // The entry that ended the batch: back to not done; the error box follows at the end.
        SetEntryImageIndex(index, kIconNotDone);
        SetEntryStatus(index, QString::fromUtf8(kStatusNotDone));
        return;
    }
    switch (result.Outcome.Result) {
    case TConvertResult::Converted:
        SetEntryImageIndex(index, kIconDone);
        SetEntryStatus(index, QString::fromUtf8(kStatusDone));
        break;
    case TConvertResult::ReadFailed:
        SetEntryImageIndex(index, kIconNotDone);
        SetEntryStatus(index, QStringLiteral("Ошибка чтения"));
        break;
    case TConvertResult::WriteFailed:
        SetEntryImageIndex(index, kIconNotDone);
        SetEntryStatus(index, QStringLiteral("Ошибка записи"));
        break;
    }
    SetPanelText(1, ProcessedPanelText(FBatch->Processed(), EntryCount()));
}

void TForm1::ShowBatchFinished() {
    SetBatchControls(false);
    Processing = 0;
    if (const std::exception_ptr error = FBatch->Error()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ShowExceptionBox(this, e);
        } catch (...) {
            ShowExceptionBox(this, std::runtime_error("Неизвестная ошибка"));
        }
    } else if (!FBatch->CloseRequested()) {
        if (FBatch->Failed() > 0)
            Warn(this, QStringLiteral("Выполнено с ошибками: %1").arg(FBatch->Failed()));
        else
            Seams().MessageBox(this, kCaption, QStringLiteral("Успешно выполнено!"),
                               TMessageIcon::Information);
        if (FOpenOutputDir && !OutputDir->text().isEmpty())
            Seams().OpenUrl(QUrl::fromLocalFile(OutputDir->text()));
    }
}
