#include "BatchView.h"

#include "EntriesModel.h"
#include "MainWindowRules.h"

#include <QCoreApplication>

namespace {

// A running batch shows its changes in the list at most this often (milliseconds): on many small
// pictures a repaint per entry would cost more than the conversions.
constexpr int kShowPeriodMs = 30;

// What a person reads in the tooltip of an entry that failed, in the window's language.
QString ReasonOf(const TEntryResult& result) {
    return FailureText(result.Outcome);
}

// The status of a converted entry: why its source stays, when it does.
const QString& DoneText(const TStatusTexts& texts, const TConvertOutcome& outcome) {
    switch (outcome.Caveat) {
    case TSourceCaveat::Damaged:
        return texts.DoneDamagedKept;
    case TSourceCaveat::JpegNotRepacked:
        return texts.DoneJpegNotRepacked;
    case TSourceCaveat::None:
        break;
    }
    return outcome.SourceKept ? texts.DoneSourceKept : texts.Done;
}

// The tooltip of a converted entry: the quality a size target reached or the original kept
// instead, in the window's language, over the engine's remarks.
QString DoneTip(const TConvertOutcome& outcome) {
    QString tip;
    if (outcome.OriginalCopied)
        tip = QCoreApplication::translate("BatchView",
                                          "Оставлен оригинал: он меньше сконвертированного");
    else if (outcome.TargetQuality >= 0)
        tip = QCoreApplication::translate("BatchView",
                                          "Качество %1 — наибольшее, при котором файл не "
                                          "больше заданного размера")
                  .arg(outcome.TargetQuality);
    if (!outcome.Note.isEmpty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + outcome.Note;
    return tip;
}

} // namespace

TBatchView::TBatchView(TEntriesModel& entries, QObject* parent)
    : QObject(parent), FEntries(entries) {
    FShowTimer.setSingleShot(true);
    FShowTimer.setInterval(kShowPeriodMs);
    connect(&FShowTimer, &QTimer::timeout, this, &TBatchView::ShowChanges);
}

TBatchView::~TBatchView() = default;

void TBatchView::Start(const QStringList& sources, int inFlight, TConvertFunction convert,
                       TEntryOptions options) {
    if (Running())
        return;
    const int count = FEntries.Count();
    const QString& notDone = StatusTexts().NotDone;
    for (int i = 0; i < count; ++i)
        FEntries.SetState(i, kIconNotDone, notDone);
    if (FBatch) {
        // The last batch may still be reporting its end further up this thread's stack (a box
        // shown from its end serves events): it goes once that is over.
        FBatch.release()->deleteLater();
    }
    FBatch = std::make_unique<TBatch>(sources, inFlight, std::move(convert));
    FFirstOutput.clear();
    connect(FBatch.get(), &TBatch::EntryStarted, this, &TBatchView::ShowStarted);
    connect(FBatch.get(), &TBatch::EntryFinished, this, &TBatchView::ShowResult);
    connect(FBatch.get(), &TBatch::BatchFinished, this, &TBatchView::ShowFinished);
    // The reset entries, and a count of none processed, are shown before the first starts.
    ShowChanges();
    FBatch->Start(std::move(options));
}

void TBatchView::Stop() {
    if (FBatch)
        FBatch->Stop();
}

void TBatchView::RequestClose() {
    if (FBatch)
        FBatch->RequestClose();
}

void TBatchView::KeepOpen() {
    if (FBatch)
        FBatch->KeepOpen();
}

void TBatchView::ShowStarted(int index) {
    FEntries.SetState(index, kIconProcessing, StatusTexts().Processing);
    ShowChangesSoon();
    emit EntryStarted(index);
}

void TBatchView::ShowResult(int index, const TEntryResult& result) {
    const TStatusTexts& texts = StatusTexts();
    if (result.BatchError) {
        // The entry that ended the batch: back to not done; the error box follows at the end.
        FEntries.SetState(index, kIconNotDone, texts.NotDone);
    } else {
        switch (result.Outcome.Result) {
        case TConvertResult::Converted:
            if (FFirstOutput.isEmpty())
                FFirstOutput = result.Outcome.OutputPath;
            // What the size target gave, and a remark of the engine (a colour profile the
            // format could not hold), in the tooltip.
            FEntries.SetState(index, kIconDone, DoneText(texts, result.Outcome),
                              DoneTip(result.Outcome));
            break;
        case TConvertResult::ReadFailed:
            FEntries.SetState(index, kIconNotDone, texts.ReadError, ReasonOf(result));
            break;
        case TConvertResult::WriteFailed:
            FEntries.SetState(index, kIconNotDone, texts.WriteError, ReasonOf(result));
            break;
        }
    }
    ShowChangesSoon();
}

void TBatchView::ShowFinished() {
    ShowChanges();
    TBatchSummary summary;
    summary.Total = FBatch->Count();
    summary.Processed = FBatch->Processed();
    summary.Failed = FBatch->Failed();
    summary.Stopped = FBatch->Stopped();
    summary.CloseRequested = FBatch->CloseRequested();
    summary.Error = FBatch->Error();
    summary.FirstOutput = FFirstOutput;
    emit Finished(summary);
}

void TBatchView::ShowChangesSoon() {
    if (!FShowTimer.isActive())
        FShowTimer.start();
}

void TBatchView::ShowChanges() {
    FShowTimer.stop();
    FEntries.FlushChanges();
    if (FBatch)
        emit ChangesShown(FBatch->Processed());
}
