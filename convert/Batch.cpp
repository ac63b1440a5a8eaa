#include "Batch.h"

#include "EntryMemory.h"
#include "FileIdentity.h"
#include "FileNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
    FChanged.wait(lock, [this] { return FOnThreads == 0; });
}

int TBatch::DefaultInFlight() {
    return QThread::idealThreadCount() >= 2 ? 2 : 1;
}

void TBatch::Run(const TEntryOptions& options) {
    const QCoreApplication* application = QCoreApplication::instance();
    FServesEvents = application && QThread::currentThread() == application->thread();
    for (int index = 0; index < Count() && GoesOn(); ++index) {
        WaitUntil([this] { return InFlight() < FMaxInFlight; });
        if (!GoesOn())
            break;
        emit EntryStarted(index);
        const TConvertOptions entryOptions = options(index);
        try {
            // Sizes that are no numbers end the batch here, before the entry leaves this thread;
            // the height is read first, as the conversion does.
            if (entryOptions.Resize) {
                StrToInt(entryOptions.YText);
                StrToInt(entryOptions.XText);
            }
        } catch (const EConvertError&) {
            FError = std::current_exception();
            FWaiting[index].BatchError = FError;
            break;
        }
        Launch(index, entryOptions);
    }
    // Reports every entry started, in order, as it waits.
    WaitUntil([this] { return FRunning.empty(); });
    emit BatchFinished();
}

void TBatch::Launch(int index, const TConvertOptions& options) {
    const QString& source = FSources[index];
    TRunning entry{index, {}, 0};
    if (FMaxInFlight > 1) {
        // With one entry at a time there is nothing to compare.
        entry.Files = EntryFiles(source, options);
        entry.Memory = FEstimate(source, options);
    }
    WaitUntil([&] {
        if (InFlight() >= FMaxInFlight)
            return false;
        std::int64_t inFlight = 0;
        for (const TRunning& running : FRunning) {
            if (running.Files.SharesWith(entry.Files))
                return false;
            inFlight += running.Memory;
        }
        return MayRunBeside(InFlight(), inFlight, entry.Memory);
    });
    FRunning.push_back(std::move(entry));
    {
        const std::lock_guard lock(FLock);
        ++FOnThreads;
    }
    QThreadPool::globalInstance()->start([this, index, source, options] {
        QElapsedTimer timer;
        timer.start();
        TEntryResult result = ConvertEntry(FConvert, source, options, &FPlanner);
        result.Milliseconds = timer.elapsed();
        // Everything this thread does with the job happens under the lock, so that the job,
        // which waits for FOnThreads to reach 0 before it goes, outlives it.
        const std::lock_guard lock(FLock);
        FFinished.emplace_back(index, std::move(result));
        --FOnThreads;
        FChanged.notify_all();
        if (FServesEvents) {
            // Wakes the local event loop of WaitForChange; an event for a job that is gone by
            // the time it would be handled is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (FLoop)
                        FLoop->quit();
                },
                Qt::QueuedConnection);
        }
    });
}

void TBatch::WaitUntil(const std::function<bool()>& done) {
    for (;;) {
        TakeFinished();
        ReportInOrder();
        if (done())
            return;
        WaitForChange();
    }
}

void TBatch::WaitForChange() {
    if (FServesEvents) {
        {
            const std::lock_guard lock(FLock);
            if (!FFinished.empty())
                return;
        }
        QEventLoop loop;
        FLoop = &loop;
        const int code = loop.exec();
        FLoop = nullptr;
        if (code == 0)
            return;
        // The application is leaving its event loops: wait without serving events.
    }
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return !FFinished.empty(); });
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
