#include "ParallelEntries.h"

#include "FileIdentity.h"

#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

bool OutputsIndependent(const QStringList& sources, const TConvertOptions& options) {
    QSet<QString> sourcePlaces;
    for (const QString& s : sources)
        sourcePlaces.insert(PlaceKey(s));
    QSet<QString> outputs;
    for (const QString& s : sources) {
        const QString out = PlainOutputPath(s, options);
        const QString place = PlaceKey(out);
        if (outputs.contains(place))
            return false; // two entries want one name
        outputs.insert(place);
        // The entry's own source may be its output (JPG to JPG beside itself); another entry's
        // source never is, and which entry meets it first would decide the names.
        if (sourcePlaces.contains(place) && place != PlaceKey(s))
            return false;
        if (QFileInfo(out).exists())
            for (const QString& other : sources)
                if (other != s && IsSameFile(out, other))
                    return false;
    }
    return true;
}

void RunEntriesInOrder(qsizetype count, int workers, const std::function<void(qsizetype)>& work,
                       const std::function<void(qsizetype)>& deliver,
                       const std::function<std::int64_t(qsizetype)>& estimate,
                       std::int64_t budget) {
    if (workers <= 1 || count <= 1) {
        for (qsizetype i = 0; i < count; ++i) {
            work(i);
            deliver(i);
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done(std::size_t(count), 0);
    qsizetype next = 0;         // the next entry to start
    std::int64_t nextCost = -1; // its estimate, once known
    int running = 0;
    std::int64_t inFlight = 0;

    // Takes the next entry when it may start now: nothing is running, or its estimate fits
    // beside those running. Called with the lock held.
    auto tryTake = [&](qsizetype& index, std::int64_t& cost) {
        if (next >= count)
            return false;
        if (nextCost < 0)
            nextCost = estimate ? std::max<std::int64_t>(0, estimate(next)) : 0;
        if (running > 0 && estimate && inFlight + nextCost > budget)
            return false;
        index = next++;
        cost = nextCost;
        nextCost = -1;
        ++running;
        inFlight += cost;
        return true;
    };
    auto run = [&](qsizetype index, std::int64_t cost) {
        work(index);
        {
            std::lock_guard lock(mutex);
            done[std::size_t(index)] = 1;
            --running;
            inFlight -= cost;
        }
        changed.notify_all();
    };
    auto helper = [&] {
        for (;;) {
            qsizetype index = 0;
            std::int64_t cost = 0;
            bool taken = false;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= count || (taken = tryTake(index, cost)); });
            }
            if (!taken)
                return;
            run(index, cost);
        }
    };
    std::vector<std::jthread> pool;
    for (int t = 1; t < workers; ++t)
        pool.emplace_back(helper);

    // The calling thread takes entries too, and hands over every finished one in order; it
    // delivers before starting another entry, so results come out as soon as they can.
    qsizetype delivered = 0;
    for (;;) {
        bool ready = false;
        qsizetype index = 0;
        std::int64_t cost = 0;
        bool taken = false;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                ready = delivered < count && done[std::size_t(delivered)];
                return ready || delivered >= count || (taken = tryTake(index, cost));
            });
        }
        if (ready) {
            deliver(delivered++);
            continue;
        }
        if (taken) {
            run(index, cost);
            continue;
        }
        if (delivered >= count)
            break;
    }
}
