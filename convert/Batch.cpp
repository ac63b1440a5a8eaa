#include "Batch.h"

#include "EntryMemory.h"
#include "FileIdentity.h"
#include "FileNames.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

// Converts one entry on a pool thread. Sizes that are no numbers end the batch; any other
// exception that a conversion lets through fails the entry as unreadable, since it did not say
// how far it got.
TEntryResult ConvertEntry(const TConvertFunction& convert, const QString& source,
                          const TConvertOptions& options, TOutputPlanner* planner) {
    TEntryResult result;
    try {
        result.Outcome = convert(source, options, planner);
    } catch (const EConvertError&) {
        result.BatchError = std::current_exception();
    } catch (...) {
        result.Outcome = FailedByException(TConvertResult::ReadFailed);
    }
    return result;
}

} // namespace

TEntryFiles EntryFiles(const QString& source, const TConvertOptions& options) {
    // "name (2)" and "name" compete for the same names.
    static const QRegularExpression counter(QStringLiteral("( \\(\\d+\\))+$"));
    const QString output = PlaceKey(PlainOutputPath(source, options));
    const TPathSplit split = SplitPath(output);
    QString stem = output.mid(split.NameStart, split.ExtensionStart - split.NameStart);
    stem.remove(counter);
    TEntryFiles files;
    files.Source = FileKey(source);
    files.OutputFamily = output.left(split.NameStart) + stem.toCaseFolded() + u'|' +
                         output.mid(split.ExtensionStart).toCaseFolded();
    return files;
}

TBatch::TBatch(const QStringList& sources, int maxInFlight, TConvertFunction convert,
               QObject* parent)
    : QObject(parent), FSources(sources), FPlanner(sources), FConvert(std::move(convert)),
      FEstimate(EstimatedEntryMemory), FMaxInFlight(std::max(1, maxInFlight)) {}

TBatch::~TBatch() {
    std::unique_lock lock(FLock);
    FLetGo.wait(lock, [this] { return FOnThreads == 0; });
}

int TBatch::DefaultInFlight() {
    return QThread::idealThreadCount() >= 2 ? 2 : 1;
}

void TBatch::Start(TEntryOptions options) {
    if (FStarted)
        return;
    FStarted = true;
    FOptions = std::move(options);
    Advance();
}

void TBatch::Advance() {
    if (FAdvancing) {
        // A slot of a report served events (a modal box) and an entry ended meanwhile: the
        // running pass takes it in before it returns.
        FAdvanceAgain = true;
        return;
    }
    if (!FStarted || FEnded)
        return;
    FAdvancing = true;
    do {
        FAdvanceAgain = false;
        TakeFinished();
        ReportInOrder();
        while (FAnnounced || (GoesOn() && FNextAnnounce < Count() && InFlight() < FMaxInFlight)) {
            if (!FAnnounced && !Announce())
                break;
            if (!FitsBeside(FAnnounced->Running))
                break; // an entry that ends makes room
            TAnnounced entry = std::move(*FAnnounced);
            FAnnounced.reset();
            Launch(std::move(entry));
        }
        // An entry that ended the batch is reported once those before it are.
        ReportInOrder();
    } while (FAdvanceAgain);
    FAdvancing = false;
    if (FRunning.empty() && !FAnnounced && FWaiting.empty() &&
        (!GoesOn() || FNextAnnounce >= Count())) {
        FEnded = true;
        // The last thing this pass does: a slot may destroy the job.
        emit BatchFinished();
    }
}

bool TBatch::Announce() {
    const int index = FNextAnnounce++;
    emit EntryStarted(index);
    TAnnounced entry{index, FOptions(index), {index, {}, 0}};
    try {
        // Sizes that are no numbers end the batch here, before the entry leaves this thread;
        // the height is read first, as the conversion does. Only the Classic resize reads them.
        if (entry.Options.Resize && entry.Options.ResizeSpec.Mode == TResizeMode::Classic) {
            StrToInt(entry.Options.YText);
            StrToInt(entry.Options.XText);
        }
    } catch (const EConvertError&) {
        FError = std::current_exception();
        FWaiting[index].BatchError = FError;
        return false;
    }
    if (FMaxInFlight > 1) {
        // With one entry at a time there is nothing to compare.
        const QString& source = FSources[index];
        entry.Running.Files = EntryFiles(source, entry.Options);
        entry.Running.Memory = FEstimate(source, entry.Options);
    }
    FAnnounced = std::move(entry);
    return true;
}

bool TBatch::FitsBeside(const TRunning& entry) const {
    if (InFlight() >= FMaxInFlight)
        return false;
    std::int64_t inFlight = 0;
    for (const TRunning& running : FRunning) {
        if (running.Files.SharesWith(entry.Files))
            return false;
        inFlight += running.Memory;
    }
    return MayRunBeside(InFlight(), inFlight, entry.Memory);
}

void TBatch::Launch(TAnnounced entry) {
    const int index = entry.Index;
    const QString source = FSources[index];
    FRunning.push_back(std::move(entry.Running));
    {
        const std::lock_guard lock(FLock);
        ++FOnThreads;
    }
    QThreadPool::globalInstance()->start([this, index, source, options = std::move(entry.Options)] {
        QElapsedTimer timer;
        timer.start();
        TEntryResult result = ConvertEntry(FConvert, source, options, &FPlanner);
        result.Milliseconds = timer.elapsed();
        // Everything this thread does with the job happens under the lock, so that the job,
        // which waits for FOnThreads to reach 0 before it goes, outlives it. The event it posts
        // is dropped with a job that is gone by the time it would be handled.
        const std::lock_guard lock(FLock);
        FFinished.emplace_back(index, std::move(result));
        --FOnThreads;
        FLetGo.notify_all();
        QMetaObject::invokeMethod(this, &TBatch::Advance, Qt::QueuedConnection);
    });
}

void TBatch::TakeFinished() {
    std::vector<std::pair<int, TEntryResult>> finished;
    {
        const std::lock_guard lock(FLock);
        finished.swap(FFinished);
    }
    for (auto& [index, result] : finished) {
        FRunning.erase(std::find_if(FRunning.begin(), FRunning.end(),
                                    [index](const TRunning& r) { return r.Index == index; }));
        if (result.BatchError && !FError)
            FError = result.BatchError;
        FWaiting[index] = std::move(result);
    }
}

void TBatch::ReportInOrder() {
    for (auto next = FWaiting.find(FNextReport); next != FWaiting.end();
         next = FWaiting.find(FNextReport)) {
        const TEntryResult result = std::move(next->second);
        FWaiting.erase(next);
        if (!result.BatchError && result.Outcome.Result == TConvertResult::Converted)
            ++FProcessed;
        else
            ++FFailed;
        const int index = FNextReport++;
        emit EntryFinished(index, result);
    }
}
