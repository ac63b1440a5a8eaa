// The conversion batch of the main window: the checks before it, the state of the controls while it
// runs, the icon, status text, progress and count of each entry, stop, and the end.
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
    const int count = EntryCount();
    QStringList sources;
    sources.reserve(count);
    for (int i = 0; i < count; ++i)
        sources << EntryPath(i);
    FBatch = std::make_unique<TBatch>(sources, FBatchInFlight);
    FBatch->OnFinished = [this](int index, const TEntryResult& result) {
        ShowEntryResult(index, result);
    };
    FProcessedCount = 0;
    FFailedCount = 0;
    FBatchError = nullptr;

    for (int i = 0; i < count; ++i) {
        QCoreApplication::processEvents();
        SetEntryImageIndex(i, kIconNotDone);
    }
    SetBatchControls(true);
    Progress->setValue(0);
    Progress->setMaximum(count);
    Processing = 1;

    for (int i = 0; i < count; ++i) {
        if (!BatchGoesOn())
            continue;
        // With every slot busy, wait here, so that an entry is announced only when it can start.
        FBatch->WaitForSlot();
        if (!BatchGoesOn())
            continue;
        const TFormatRow* row = FormatRow(Format->currentIndex());
        if (!row)
            continue;
        SetEntryStatus(i, QString::fromUtf8(kStatusProcessing));
        SetEntryImageIndex(i, kIconProcessing);
        Progress->setValue(Progress->value() + 1);
        emit EntryStarted(i);
        QCoreApplication::processEvents();
        try {
            ConvertImage(i, *row);
        } catch (...) {
            FBatchError = std::current_exception();
            FailEntry(i);
        }
    }
    FBatch->Drain();
    FBatch.reset();

    SetBatchControls(false);
    Processing = 0;
    if (FBatchError) {
        try {
            std::rethrow_exception(std::exchange(FBatchError, nullptr));
        } catch (const std::exception& error) {
            ShowExceptionBox(this, error);
        } catch (...) {
            ShowExceptionBox(this, std::runtime_error("Неизвестная ошибка"));
        }
    } else if (!FCloseRequested) {
        if (FFailedCount > 0)
            Warn(this, QStringLiteral("Выполнено с ошибками: %1").arg(FFailedCount));
        else
            Seams().MessageBox(this, kCaption, QStringLiteral("Успешно выполнено!"),
                               TMessageIcon::Information);
        if (FOpenOutputDir && !OutputDir->text().isEmpty())
            Seams().OpenUrl(QUrl::fromLocalFile(OutputDir->text()));
    }

    if (FCloseRequested) {
        // The window was closed while the batch ran: close it now that the images in hand are done.
        FCloseRequested = false;
        close();
        QCoreApplication::quit();
    }
}

void TForm1::ConvertImage(int index, const TFormatRow& row) {
    TConvertOptions options;
    options.FormatIndex = row.Index;
    options.Resize = Autoresize->isChecked();
    options.XText = X->text();
    options.YText = Y->text();
    options.RotationIndex = Rotate->currentIndex();
    options.SaveToDir = FSaveToDir;
    options.OutputDir = OutputDir->text();
    options.DeleteOriginals = FDeleteOriginals;
    if (options.Resize) {
        // Sizes that are no numbers end the batch here, before the entry leaves the window.
        StrToInt(options.YText);
        StrToInt(options.XText);
    }
    FBatch->Start(index, EntryPath(index), options);
}

void TForm1::stopClick() {
    Convert->setVisible(true);
    stop->setVisible(false);
    for (QWidget* control : std::initializer_list<QWidget*>{Format, OutputDir, change, Autoresize,
                                                            AddFiles, DeleteFiles})
        control->setEnabled(true);
    Processing = 0;
    Rotate->setEnabled(true);
    Progress->setValue(Progress->maximum());
}

bool TForm1::BatchGoesOn() const {
    return Processing == 1 && !FBatchError && !FCloseRequested;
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

void TForm1::ShowEntryResult(int index, const TEntryResult& result) {
    if (result.Error) {
        if (!FBatchError)
            FBatchError = result.Error;
        FailEntry(index);
        return;
    }
    switch (result.Outcome.Result) {
    case TConvertResult::Converted:
        ++FProcessedCount;
        SetEntryImageIndex(index, kIconDone);
        SetEntryStatus(index, QString::fromUtf8(kStatusDone));
        break;
    case TConvertResult::ReadFailed:
        ++FFailedCount;
        SetEntryImageIndex(index, kIconNotDone);
        SetEntryStatus(index, QStringLiteral("Ошибка чтения"));
        break;
    case TConvertResult::WriteFailed:
        ++FFailedCount;
        SetEntryImageIndex(index, kIconNotDone);
        SetEntryStatus(index, QStringLiteral("Ошибка записи"));
        break;
    }
    SetPanelText(1, ProcessedPanelText(FProcessedCount, EntryCount()));
}

void TForm1::FailEntry(int index) {
    SetEntryImageIndex(index, kIconNotDone);
    SetEntryStatus(index, QString::fromUtf8(kStatusNotDone));
}

bool TForm1::CloseDuringBatch() {
    if (!FBatch)
        return false;
    // Stop as the button does; ConvertClick closes the window once the images in hand are done.
    FCloseRequested = true;
    stopClick();
    hide();
    return true;
}

bool TForm1::RefuseRemovalDuringBatch() {
    if (!FBatch)
        return false;
    Warn(this, QStringLiteral("Нельзя удалять файлы, пока идёт конвертация!"));
    return true;
}
