// One conversion batch, the same for the window and quarvel-cli. The job converts the entries of a
// list on the process's thread pool (QThreadPool::globalInstance()), up to two at a time, names
// their outputs through one planner, counts what became of them, and tells its subscribers on its
// own thread: an entry started, an entry finished (strictly in list order), the batch finished.
//
// Entries run side by side only when that cannot change a single output: two entries that share a
// source or a family of output names never run at once (so the planner hands out names as in a
// one-at-a-time run), and another entry starts beside those in flight only while their expected
// memory (EntryMemory.h) stays within the budget. An entry alone always runs.
//
// An entry that cannot be read or written, also through an exception (out of memory among them),
// fails alone and the batch goes on. Only sizes that are no numbers, found before the entry is
// handed to a thread, end the batch: that entry fails and none after it starts.
//
// The job never waits: Start hands out what may start and returns, and each entry that ends on a
// pool thread posts an event to the job's thread, whose handler reports what is due and hands out
// the next entries. So the job goes on while its thread serves its events (a window's, or
// quarvel-cli's own loop), and every report and every question about the next entry's options
// comes on that thread.
#pragma once

#include "ConvertImage.h"
#include "OutputPlanner.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// What became of one entry.
struct TEntryResult {
    // Converted, or the stage it failed at: ReadFailed or WriteFailed (Error holds the text of the
    // exception that failed it, when one did).
    TConvertOutcome Outcome;
    // Set when the entry ended the batch (sizes that are no numbers); Outcome is then not used.
    std::exception_ptr BatchError;
    // How long its conversion took on its thread.
    std::int64_t Milliseconds = 0;
};

// The conversion of one entry; ConvertOneImage, or a stand-in in tests.
using TConvertFunction =
    std::function<TConvertOutcome(const QString&, const TConvertOptions&, TOutputPlanner*)>;
// The memory an entry is expected to hold at its peak; EstimatedEntryMemory, or a stand-in.
using TMemoryEstimate = std::function<std::int64_t(const QString&, const TConvertOptions&)>;
// The options of entry `index`, asked for once its turn has come and it has been announced.
using TEntryOptions = std::function<TConvertOptions(int index)>;

// What an entry may touch: its source file and the family of names its output may take in its
// folder ("name.ext", "name (2).ext", ...; letter case ignored, to stay on the safe side on folders
// that ignore it). Two entries that share either never run at once.
struct TEntryFiles {
    QString Source;
    QString OutputFamily;
    bool SharesWith(const TEntryFiles& other) const {
        return Source == other.Source || OutputFamily == other.OutputFamily;
    }
};
TEntryFiles EntryFiles(const QString& source, const TConvertOptions& options);

class TBatch : public QObject {
    Q_OBJECT
public:
    // sources: every entry of the list, in order (the planner knows them all from the start).
    explicit TBatch(const QStringList& sources, int maxInFlight = DefaultInFlight(),
                    TConvertFunction convert = ConvertOneImage, QObject* parent = nullptr);
    // Waits for the entries still on the pool's threads.
    ~TBatch() override;
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

    // Two entries at a time on a machine with two or more cores, else one.
    static int DefaultInFlight();

    void SetMemoryEstimate(TMemoryEstimate estimate) { FEstimate = std::move(estimate); }

    // Starts converting the entries in list order and returns; call it once, on the thread the
    // job lives in, which must serve its events until BatchFinished. When a slot is free the next
    // entry is announced (EntryStarted; a slot connected directly runs before anything else
    // happens to the entry), `options` gives its options (so they may change up to that moment),
    // its sizes are checked, and once no entry in flight shares a file with it and the memory
    // budget leaves room, it goes to a pool thread. An announced entry is converted even when
    // Stop comes while it is announced. A batch of no entries finishes within Start.
    void Start(TEntryOptions options);
    // From Start until BatchFinished has been emitted.
    bool Running() const { return FStarted && !FEnded; }
    // No entry starts after the ones in hand.
    void Stop() { FStopped = true; }
    // Stops, and remembers that the caller wants to close once the entries in hand are done.
    void RequestClose() {
        FCloseRequested = true;
        FStopped = true;
    }

    int Count() const { return static_cast<int>(FSources.size()); }
    int MaxInFlight() const { return FMaxInFlight; }
    // Entries reported converted, and failed (an entry that ended the batch counts as failed).
    int Processed() const { return FProcessed; }
    int Failed() const { return FFailed; }
    bool Stopped() const { return FStopped; }
    bool CloseRequested() const { return FCloseRequested; }
    // The caller no longer wants to close; the batch stays stopped.
    void KeepOpen() { FCloseRequested = false; }
    // The exception that ended the batch, if one did.
    std::exception_ptr Error() const { return FError; }

signals:
    // Entry `index` has its turn: it is about to be converted.
    void EntryStarted(int index);
    // Entry `index` is done; emitted in list order, after the counters have taken it in.
    void EntryFinished(int index, const TEntryResult& result);
    // Every entry started has been reported.
    void BatchFinished();

private:
    struct TRunning {
        int Index;
        TEntryFiles Files;
        std::int64_t Memory; // its estimate
    };
    bool GoesOn() const { return !FStopped && !FError; }
    int InFlight() const { return static_cast<int>(FRunning.size()); }
    // An entry announced and given its options, waiting for room to run.
    struct TAnnounced {
        int Index;
        TConvertOptions Options;
        TRunning Running;
    };
    // Takes in what finished, reports what is due, hands out what may start, and ends the batch
    // when nothing is left in hand. Runs on the job's thread only, never inside itself.
    void Advance();
    // Announces the next entry and takes its options; false when it ended the batch instead.
    bool Announce();
    bool FitsBeside(const TRunning& entry) const;
    void Launch(TAnnounced entry);
    void TakeFinished();
    void ReportInOrder();

    const QStringList FSources;
    TOutputPlanner FPlanner;
    const TConvertFunction FConvert;
    TMemoryEstimate FEstimate;
    const int FMaxInFlight;
    TEntryOptions FOptions;
    bool FStarted = false;
    bool FEnded = false;
    bool FAdvancing = false;    // inside Advance
    bool FAdvanceAgain = false; // Advance was asked for while it ran
    bool FStopped = false;
    bool FCloseRequested = false;
    std::exception_ptr FError;
    int FProcessed = 0;
    int FFailed = 0;

    // On the job's thread only.
    std::vector<TRunning> FRunning;       // handed to the pool and not yet taken back
    std::map<int, TEntryResult> FWaiting; // finished, waiting for their turn to be reported
    int FNextReport = 0;                  // the entry whose report comes next
    int FNextAnnounce = 0;                // the entry to announce next
    std::optional<TAnnounced> FAnnounced; // announced, not yet handed to a thread

    // Shared with the pool's threads.
    std::mutex FLock;
    std::condition_variable FLetGo;                      // a pool thread let go of the job
    std::vector<std::pair<int, TEntryResult>> FFinished; // finished, not yet taken in
    int FOnThreads = 0;                                  // entries whose thread has not let go
};
