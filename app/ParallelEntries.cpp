#include "ParallelEntries.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A spelling of the path that is the same for every spelling of the same place: the folder with
// links resolved (when it exists) and the file name.
QString PlaceOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool SameExistingFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdString()),
                                       std::filesystem::path(b.toStdString()), error) &&
           !error;
}

} // namespace

bool OutputsIndependent(const QStringList& sources, const TConvertOptions& options) {
    QSet<QString> sourcePlaces;
    for (const QString& s : sources)
        sourcePlaces.insert(PlaceOf(s));
    QSet<QString> outputs;
    for (const QString& s : sources) {
        const QString out = PlainOutputPath(s, options);
        const QString place = PlaceOf(out);
        if (outputs.contains(place))
            return false; // two entries want one name
        outputs.insert(place);
        // The entry's own source may be its output (JPG to JPG beside itself); another entry's
        // source never is, and which entry meets it first would decide the names.
        if (sourcePlaces.contains(place) && place != PlaceOf(s))
            return false;
        if (QFileInfo(out).exists())
            for (const QString& other : sources)
                if (other != s && SameExistingFile(out, other))
                    return false;
    }
    return true;
}

void RunEntriesInOrder(qsizetype count, int workers, const std::function<void(qsizetype)>& work,
                       const std::function<void(qsizetype)>& deliver) {
    if (workers <= 1 || count <= 1) {
        for (qsizetype i = 0; i < count; ++i) {
            work(i);
            deliver(i);
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable doneChanged;
    std::vector<char> done(std::size_t(count), 0);
    std::atomic<qsizetype> next{0};
    auto helper = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            work(i);
            {
                std::lock_guard lock(mutex);
                done[std::size_t(i)] = 1;
            }
            doneChanged.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    for (int t = 1; t < workers; ++t)
        pool.emplace_back(helper);
    // The calling thread takes entries too, and hands over every finished one in order; it
    // delivers before starting another entry, so results come out as soon as they can.
    qsizetype delivered = 0;
    auto deliverReady = [&] {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (delivered >= count || !done[std::size_t(delivered)])
                    return;
            }
            deliver(delivered++);
        }
    };
    for (qsizetype i = next++; i < count; i = next++) {
        work(i);
        {
            std::lock_guard lock(mutex);
            done[std::size_t(i)] = 1;
        }
        deliverReady();
    }
    while (delivered < count) {
        {
            std::unique_lock lock(mutex);
            doneChanged.wait(lock, [&] { return done[std::size_t(delivered)] != 0; });
        }
        deliverReady();
    }
}
