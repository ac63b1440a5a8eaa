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
#include <QMetaMethod>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <stdexcept>

namespace {

const QString kCaption = QStringLiteral("Quarvel");
const QString kStoppingText =
    QStringLiteral("Остановка: дождитесь окончания обработки начатых изображений…");

void Warn(QWidget* owner, const QString& text) {
    Seams().MessageBox(owner, kCaption, text, TMessageIcon::Warning);
}

// While a batch runs the window serves its events at least this often (milliseconds).
constexpr qint64 kBatchEventPeriodMs = 30;

// One copy of each status text, shared by every entry that shows it.
struct TStatusTexts {
    QString NotDone = QString::fromUtf8(kStatusNotDone);
    QString Processing = QString::fromUtf8(kStatusProcessing);
    QString Done = QString::fromUtf8(kStatusDone);
    QString ReadError = QStringLiteral("Ошибка чтения");
    QString WriteError = QStringLiteral("Ошибка записи");
    // An original that changed during its conversion is kept, and the entry says so.
    QString DoneSourceKept = QStringLiteral("Выполнено! Оригинал изменился и не удалён");
};
const TStatusTexts& StatusTexts() {
    static const TStatusTexts texts;
    return texts;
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

    for (int i = 0; i < count; ++i)
        SetEntryImageIndex(i, kIconNotDone);
    SetBatchControls(true);
    Progress->setValue(0);
    Progress->setMaximum(count);
    FStartedShown = FStarted = 0;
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
    ShowBatchChanges();
    Progress->setValue(Progress->maximum());
    if (FBatch) {
        FBatch->Stop();
        ShowWindingDown(kStoppingText);
        return;
    }
    SetBatchControls(false);
    Processing = 0;
}

void TForm1::StopBatchAndClose() {
    FBatch->RequestClose();
    ShowBatchChanges();
    Progress->setValue(Progress->maximum());
    ShowWindingDown(QStringLiteral("Завершение работы: дождитесь окончания обработки начатых "
                                   "изображений…"));
}

void TForm1::TakeFilesOfLaterStart(const QStringList& files) {
    if (FBatch && FBatch->CloseRequested()) {
        FBatch->KeepOpen();
        ShowWindingDown(kStoppingText);
    }
    AddFileArguments(files);
    BringToFront();
}

void TForm1::ShowWindingDown(const QString& message) {
    // No entry starts any more, but those in hand are still converted: until the job reports its
    // end the window stays busy, with the stop already given, and says what it waits for.
    stop->setEnabled(false);
    Status->showMessage(message);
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
    stop->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{Format, OutputDir, change, Autoresize})
        control->setEnabled(!running);
}

void TForm1::ShowEntryStarted(int index) {
    FEntryChanges.push_back({index, kIconProcessing, &StatusTexts().Processing});
    ++FStarted;
    // Whoever listens sees the entry announced.
    if (isSignalConnected(QMetaMethod::fromSignal(&TForm1::EntryStarted)))
        ShowBatchChanges();
    emit EntryStarted(index);
    if (ShowBatchChangesWhenDue())
        QCoreApplication::processEvents();
}

void TForm1::ShowEntryResult(int index, const TEntryResult& result) {
    const TStatusTexts& texts = StatusTexts();
    if (result.BatchError) {
        // The entry that ended the batch: back to not done; the error box follows at the end.
        FEntryChanges.push_back({index, kIconNotDone, &texts.NotDone});
    } else {
        switch (result.Outcome.Result) {
        case TConvertResult::Converted:
            FEntryChanges.push_back(
                {index, kIconDone,
                 result.Outcome.SourceKept ? &texts.DoneSourceKept : &texts.Done});
            break;
        case TConvertResult::ReadFailed:
            FEntryChanges.push_back({index, kIconNotDone, &texts.ReadError});
            break;
        case TConvertResult::WriteFailed:
            FEntryChanges.push_back({index, kIconNotDone, &texts.WriteError});
            break;
        }
        FCounterChanged = true;
    }
    ShowBatchChangesWhenDue();
}

bool TForm1::ShowBatchChangesWhenDue() {
    // Every change repaints the window once the events run, and on many small pictures the
    // repaints cost more than the conversions: the changes are shown together, at most every
    // kBatchEventPeriodMs, and a timer shows what is left when no entry comes in time.
    if (FChangesShown.isValid() && FChangesShown.elapsed() < kBatchEventPeriodMs) {
        if (!FChangesScheduled) {
            FChangesScheduled = true;
            QTimer::singleShot(kBatchEventPeriodMs - FChangesShown.elapsed(), this, [this] {
                FChangesScheduled = false;
                ShowBatchChanges();
            });
        }
        return false;
    }
    ShowBatchChanges();
    return true;
}

void TForm1::ShowBatchChanges() {
    for (const TEntryChange& change : FEntryChanges) {
        SetEntryImageIndex(change.Index, change.ImageIndex);
        SetEntryStatus(change.Index, *change.Status);
    }
    FEntryChanges.clear();
    if (FStartedShown != FStarted) {
        Progress->setValue(Progress->value() + FStarted - FStartedShown);
        FStartedShown = FStarted;
    }
    if (FCounterChanged && FBatch)
        SetPanelText(1, ProcessedPanelText(FBatch->Processed(), EntryCount()));
    FCounterChanged = false;
    FChangesShown.start();
}

void TForm1::ShowBatchFinished() {
    ShowBatchChanges();
    SetBatchControls(false);
    Status->clearMessage();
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
