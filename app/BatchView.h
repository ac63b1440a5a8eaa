// The window's side of a conversion batch: it owns the batch job (convert/Batch.h), shows what the
// job reports in the entries model (icons, status texts, why an entry failed) and tells the
// window what to show elsewhere (progress, the count, the end). It touches no widget.
#pragma once

#include "Batch.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <memory>

class TEntriesModel;

// How a batch ended.
struct TBatchSummary {
    int Total = 0; // entries the batch was started over
    int Processed = 0;
    int Failed = 0;
    bool Stopped = false;
    bool CloseRequested = false;
    // The exception that ended the batch (sizes that are no numbers), if one did.
    std::exception_ptr Error;
    // The first output written (empty when none was): where the outputs went.
    QString FirstOutput;
};

class TBatchView : public QObject {
    Q_OBJECT
public:
    explicit TBatchView(TEntriesModel& entries, QObject* parent = nullptr);
    ~TBatchView() override;

    // Starts a batch over `sources` (the first entries of the list) and returns; the entries get
    // the options that `options` gives when their turn comes. Every entry goes back to "not done"
    // (icon, text and reason), so that one the batch does not reach shows nothing of an earlier
    // batch. Entries added meanwhile wait for the next batch.
    void Start(const QStringList& sources, int inFlight, TConvertFunction convert,
               TEntryOptions options);
    bool Running() const { return FBatch && FBatch->Running(); }

    // No entry starts after the ones in hand.
    void Stop();
    // Stops, and remembers that the window wants to close once the entries in hand are done.
    void RequestClose();
    // The window no longer wants to close; the batch stays stopped.
    void KeepOpen();
    bool CloseRequested() const { return FBatch && FBatch->CloseRequested(); }
    int Processed() const { return FBatch ? FBatch->Processed() : 0; }

    // Tells the list of the changes not yet shown.
    void ShowChanges();

signals:
    // Entry `index` has its turn; the list already shows it as in hand.
    void EntryStarted(int index);
    // The list has been told of the changes so far; `processed` entries are converted.
    void ChangesShown(int processed);
    // The batch is over and the list shows every outcome.
    void Finished(const TBatchSummary& summary);

private:
    void ShowStarted(int index);
    void ShowResult(int index, const TEntryResult& result);
    void ShowFinished();
    void ShowChangesSoon();

    TEntriesModel& FEntries;
    // The batch running, or the last one (kept until the next starts, as its end is reported
    // from inside it, and then let go once its stack is left).
    std::unique_ptr<TBatch> FBatch;
    QString FFirstOutput; // of the running batch
    // The list is told of changes together, at most every few milliseconds.
    QTimer FShowTimer;
};
