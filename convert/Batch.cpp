#include "Batch.h"

#include "EntryMemory.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <sys/stat.h>

namespace {

// The same file however it is spelt (links, "..", a second hard link): device and inode when the
// file exists, else the cleaned absolute path.
QString FileIdentity(const QString& path) {
    struct stat st {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0) {
        return QStringLiteral("#%1:%2").arg(st.st_dev).arg(st.st_ino);
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TEntryFiles EntryFiles(const QString& source, const TConvertOptions& options) {
    const QFileInfo output(PlainOutputPath(source, options));
    // "name (2)" and "name" compete for the same names; letter case is ignored to stay on the safe
    // side on folders that ignore it.
    static const QRegularExpression counter(QStringLiteral("( \\(\\d+\\))+$"));
    QString stem = output.fileName();
    const qsizetype dot = stem.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? stem.mid(dot) : QString();
    if (dot >= 0) {
        stem.truncate(dot);
    }
    stem.remove(counter);
    TEntryFiles files;
    files.Source = FileIdentity(source);
    files.OutputFamily = FileIdentity(output.absolutePath()) + u'/' + stem.toCaseFolded() + u'|' +
                         extension.toCaseFolded();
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
