// The conversion batch without its window: converts the entries the window hands it off the UI
// thread (up to two at a time), names their outputs through one planner, and gives each result back
// on the UI thread, inside the wait calls, lowest index first. While it waits it runs a local event
// loop, so the window repaints and its buttons work.
#pragma once

#include "ConvertImage.h"
#include "OutputPlanner.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// What became of one entry: the conversion's outcome, or the exception it raised.
struct TEntryResult {
    TConvertOutcome Outcome;
    std::exception_ptr Error;
};

using TConvertFunction =
    std::function<TConvertOutcome(const QString&, const TConvertOptions&, TOutputPlanner*)>;

// What an entry may touch: its source file and the family of names its output may take in its
// folder ("name.ext", "name (2).ext", ...). Two entries that share either never run at once, so the
// planner hands out names in list order and the outputs equal those of a one-at-a-time run.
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
    // sources: every entry of the list when the batch starts (for the planner).
    explicit TBatch(const QStringList& sources, int maxInFlight = DefaultInFlight(),
                    TConvertFunction convert = ConvertOneImage);
    // Waits for the entries still in flight; their results are dropped.
    ~TBatch() override;
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

    // Two entries at a time on a machine with two or more cores, else one.
    static int DefaultInFlight();

    // Called on the UI thread, inside the wait calls below, for every entry that has finished.
    std::function<void(int index, const TEntryResult& result)> OnFinished;

    // Waits until fewer than the maximum number of entries are in flight.
    void WaitForSlot();
    // Converts entry `index`: first waits until a slot is free, no entry in flight shares a file
    // with it and the memory the entries in flight are expected to need leaves room for it, then
    // runs the conversion off the UI thread and returns at once.
    void Start(int index, const QString& source, const TConvertOptions& options);
    // Waits until every entry in flight has finished.
    void Drain();

    int InFlight() const { return static_cast<int>(FInFlight.size()); }
    int MaxInFlight() const { return FMaxInFlight; }
    TOutputPlanner& Planner() { return FPlanner; }

private:
    struct TRunning {
        int Index;
        TEntryFiles Files;
        std::int64_t Memory; // its estimate
        QFuture<TEntryResult> Future;
    };
    // Waits until at least one entry in flight has finished, then hands every finished one to
    // OnFinished, lowest index first.
    void WaitForOne();
    void CollectFinished();

    TOutputPlanner FPlanner;
    TConvertFunction FConvert;
    int FMaxInFlight;
    QThreadPool FPool;
    std::vector<TRunning> FInFlight;
};
