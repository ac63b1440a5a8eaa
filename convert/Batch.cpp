#include "Batch.h"

#include "EntryMemory.h"
#include "FileIdentity.h"
#include "FileNames.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

TEntryFiles EntryFiles(const QString& source, const TConvertOptions& options) {
    // "name (2)" and "name" compete for the same names; letter case is ignored to stay on the safe
    // side on folders that ignore it.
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

TBatch::TBatch(const QStringList& sources, int maxInFlight, TConvertFunction convert)
    : FPlanner(sources), FConvert(std::move(convert)), FMaxInFlight(std::max(1, maxInFlight)) {
    FPool.setMaxThreadCount(FMaxInFlight);
}

TBatch::~TBatch() {
    for (TRunning& running : FInFlight) {
        running.Future.waitForFinished();
    }
    FPool.waitForDone();
}

int TBatch::DefaultInFlight() {
    return QThread::idealThreadCount() >= 2 ? 2 : 1;
}

void TBatch::WaitForSlot() {
    while (InFlight() >= FMaxInFlight) {
        WaitForOne();
    }
}

void TBatch::Start(int index, const QString& source, const TConvertOptions& options) {
    TEntryFiles files = EntryFiles(source, options);
    const std::int64_t memory = FMaxInFlight > 1 ? EstimatedEntryMemory(source, options) : 0;
    auto blocked = [&] {
        std::int64_t inFlight = 0;
        for (const TRunning& running : FInFlight)
            inFlight += running.Memory;
        return InFlight() >= FMaxInFlight || !MayRunBeside(InFlight(), inFlight, memory) ||
               std::any_of(FInFlight.begin(), FInFlight.end(), [&](const TRunning& running) {
                   return running.Files.SharesWith(files);
               });
    };
    while (blocked()) {
        WaitForOne();
    }

    TOutputPlanner* planner = &FPlanner;
    QFuture<TEntryResult> future =
        QtConcurrent::run(&FPool, [convert = FConvert, source, options, planner] {
            TEntryResult result;
            try {
                result.Outcome = convert(source, options, planner);
            } catch (...) {
                result.Error = std::current_exception();
            }
            return result;
        });
    FInFlight.push_back(TRunning{index, std::move(files), memory, std::move(future)});
}

void TBatch::Drain() {
    while (InFlight() > 0) {
        WaitForOne();
    }
}

void TBatch::WaitForOne() {
    if (FInFlight.empty()) {
        return;
    }
    auto anyFinished = [this] {
        return std::any_of(FInFlight.begin(), FInFlight.end(),
                           [](const TRunning& running) { return running.Future.isFinished(); });
    };
    if (!anyFinished()) {
        // The watchers report on this thread once their future is finished; until then the window
        // goes on handling its events here.
        QEventLoop loop;
        std::vector<std::unique_ptr<QFutureWatcher<TEntryResult>>> watchers;
        for (const TRunning& running : FInFlight) {
            auto watcher = std::make_unique<QFutureWatcher<TEntryResult>>();
            QObject::connect(watcher.get(), &QFutureWatcherBase::finished, &loop,
                             &QEventLoop::quit);
            watcher->setFuture(running.Future);
            watchers.push_back(std::move(watcher));
        }
        while (!anyFinished()) {
            if (loop.exec() != 0 && !anyFinished()) {
                // The application is leaving its event loops: wait without serving the window.
                FInFlight.front().Future.waitForFinished();
            }
        }
    }
    CollectFinished();
}

void TBatch::CollectFinished() {
    std::vector<TRunning> finished;
    for (auto it = FInFlight.begin(); it != FInFlight.end();) {
        if (it->Future.isFinished()) {
            finished.push_back(std::move(*it));
            it = FInFlight.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(finished.begin(), finished.end(),
              [](const TRunning& a, const TRunning& b) { return a.Index < b.Index; });
    for (TRunning& running : finished) {
        const TEntryResult result = running.Future.result();
        if (OnFinished) {
            OnFinished(running.Index, result);
        }
    }
}
