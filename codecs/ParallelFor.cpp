/*
 * Runs numbered calls on the calling thread and on pool helpers. Each run keeps its TShared on the
 * caller's stack and the helpers refer to it, so the caller must wait until Running is back at 0
 * before it returns or throws. ParallelFor's threads draw indices from a shared counter, while
 * RunOnFreeThreads ties each index to one helper.
 */
#include "ParallelFor.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

struct TShared {
    std::atomic<int> Next{0};
    std::atomic<bool> Failed{false};
    // Guards Running and Error; Next and Failed are also used outside it and are therefore atomic.
    std::mutex Lock;
    std::condition_variable Done;
    int Running = 0; // helpers started and not yet ended
    std::exception_ptr Error;
};

void TakeItems(TShared& shared, int count, const std::function<void(int)>& body) {
    try {
        // Failed is tested before an index is drawn. With count 3 the draws 0, 1 and 2 run, and a
        // draw of 3 or more ends that thread's loop.
        for (int i; !shared.Failed.load(std::memory_order_relaxed) &&
                    (i = shared.Next.fetch_add(1, std::memory_order_relaxed)) < count;)
            body(i);
    } catch (...) {
        const std::lock_guard<std::mutex> guard(shared.Lock);
        if (!shared.Error)
            shared.Error = std::current_exception();
        shared.Failed = true;
    }
}

} // namespace

int ParallelThreads() {
    return std::max(1, QThread::idealThreadCount());
}

void ParallelFor(int count, const std::function<void(int)>& body, int maxThreads) {
    if (count <= 0)
        return;
    const int threads = std::min(count, maxThreads > 0 ? maxThreads : ParallelThreads());
    TShared shared;
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int h = 1; h < threads; ++h) {
        {
            // Counted before the start, since a helper may finish before tryStart returns.
            const std::lock_guard<std::mutex> guard(shared.Lock);
            ++shared.Running;
        }
        // Only a thread that is free now: a queued helper could wait behind the caller itself.
        const bool started = pool->tryStart([&shared, count, &body] {
            TakeItems(shared, count, body);
            const std::lock_guard<std::mutex> guard(shared.Lock);
            // Notified under the lock, so the caller cannot see 0 and destroy shared while
            // notify_all still uses it.
            if (--shared.Running == 0)
                shared.Done.notify_all();
        });
        if (!started) {
            const std::lock_guard<std::mutex> guard(shared.Lock);
            --shared.Running;
            // Nothing is lost with fewer helpers: the caller's own loop below draws whatever they
            // leave.
            break;
        }
    }
    TakeItems(shared, count, body);
    std::unique_lock<std::mutex> lock(shared.Lock);
    shared.Done.wait(lock, [&] { return shared.Running == 0; });
    if (shared.Error)
        std::rethrow_exception(shared.Error);
}

std::vector<bool> RunOnFreeThreads(int count, const std::function<void(int)>& body) {
    std::vector<bool> ran(std::size_t(std::max(count, 0)), false);
    if (count <= 0)
        return ran;
    TShared shared;
    QThreadPool* pool = QThreadPool::globalInstance();
    // Catches here so that a throwing body(0) cannot skip the wait below; unlike in TakeItems, a
    // failure does not stop other items.
    const auto call = [&shared, &body](int i) {
        try {
            body(i);
        } catch (...) {
            const std::lock_guard<std::mutex> guard(shared.Lock);
            if (!shared.Error)
                shared.Error = std::current_exception();
        }
    };
    for (int i = 1; i < count; ++i) {
        {
            const std::lock_guard<std::mutex> guard(shared.Lock);
            ++shared.Running;
        }
        // Written by the calling thread alone: vector<bool> packs its elements into shared words,
        // so helpers must not write to it.
        ran[std::size_t(i)] = pool->tryStart([&shared, &call, i] {
            call(i);
            const std::lock_guard<std::mutex> guard(shared.Lock);
            if (--shared.Running == 0)
                shared.Done.notify_all();
        });
        // The loop goes on after a refusal, as a thread may be free by the next item.
        if (!ran[std::size_t(i)]) {
            const std::lock_guard<std::mutex> guard(shared.Lock);
            --shared.Running;
        }
    }
    call(0);
    ran[0] = true;
    std::unique_lock<std::mutex> lock(shared.Lock);
    shared.Done.wait(lock, [&] { return shared.Running == 0; });
    if (shared.Error)
        std::rethrow_exception(shared.Error);
    return ran;
}
