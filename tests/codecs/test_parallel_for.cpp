// ParallelFor over the process's thread pool: every item once, nested calls that cannot deadlock
// however busy the pool is, and a body's exception handed to the caller after every call ended.
#include "ParallelFor.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelFor, CallsEveryIndexExactlyOnce) {
    for (int maxThreads : {0, 1, 3})
        for (int count : {0, 1, 2, 1000}) {
            std::vector<std::atomic<int>> calls(std::size_t(count) + 1);
            std::atomic<bool> elsewhere{false};
            const auto caller = std::this_thread::get_id();
            ParallelFor(
                count,
                [&](int i) {
                    ++calls[std::size_t(i)];
                    if (std::this_thread::get_id() != caller)
                        elsewhere = true;
                },
                maxThreads);
            for (int i = 0; i <= count; ++i)
                EXPECT_EQ(calls[std::size_t(i)], i < count ? 1 : 0)
                    << "index " << i << " of " << count << ", threads " << maxThreads;
            if (maxThreads == 1) {
                EXPECT_FALSE(elsewhere) << "one thread is the caller's";
            }
        }
}

// Every pool thread busy with a picture of its own that spreads its rows, and each row again:
// the helpers cannot start, so each caller does its own work.
TEST(ParallelFor, NestedCallsFinishWhileThePoolIsSaturated) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int busy = pool->maxThreadCount();
    auto started = std::make_shared<std::latch>(busy);
    auto done = std::make_shared<std::atomic<int>>(0);
    for (int t = 0; t < busy; ++t)
        pool->start([started, done] {
            started->arrive_and_wait();
            ParallelFor(8, [&](int) { ParallelFor(8, [&](int) { ++*done; }); });
        });
    if (!pool->waitForDone(120000)) {
        std::fprintf(stderr, "ParallelFor deadlocked in a saturated pool\n");
        std::_Exit(1); // the pool would wait for its threads forever at exit
    }
    EXPECT_EQ(*done, busy * 64);
}

TEST(ParallelFor, ABodysExceptionReachesTheCallerAfterEveryCallEnded) {
    for (int maxThreads : {0, 1, 3}) {
        std::atomic<int> running{0};
        EXPECT_THROW(ParallelFor(
                         200,
                         [&](int i) {
                             ++running;
                             std::this_thread::yield();
                             --running;
                             if (i == 37)
                                 throw std::runtime_error("item 37");
                         },
                         maxThreads),
                     std::runtime_error)
            << "threads " << maxThreads;
        EXPECT_EQ(running, 0) << "threads " << maxThreads;
    }
}

// Work tried ahead runs only on threads that are free: with the pool idle every item runs, each
// beyond the first off the caller's thread; with every pool thread busy only the caller's item.
TEST(RunOnFreeThreads, RunsTheOthersOnlyWhenThreadsAreFree) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    pool->setMaxThreadCount(4);
    for (const bool saturated : {false, true}) {
        SCOPED_TRACE(saturated ? "saturated" : "idle");
        ASSERT_TRUE(pool->waitForDone(120000));
        QSemaphore release;
        auto started = std::make_shared<std::latch>(saturated ? 4 : 0);
        if (saturated)
            for (int t = 0; t < 4; ++t)
                pool->start([started, &release] {
                    started->count_down();
                    release.acquire();
                });
        started->wait();
        std::vector<std::atomic<int>> calls(4);
        std::vector<std::thread::id> threads(4);
        const std::vector<bool> ran = RunOnFreeThreads(4, [&](int i) {
            ++calls[std::size_t(i)];
            threads[std::size_t(i)] = std::this_thread::get_id();
        });
        release.release(4);
        for (std::size_t i = 0; i < 4; ++i) {
            const bool expected = i == 0 || !saturated;
            EXPECT_EQ(ran[i], expected) << "item " << i;
            EXPECT_EQ(calls[i], expected ? 1 : 0) << "item " << i;
            if (expected) {
                EXPECT_EQ(threads[i] == std::this_thread::get_id(), i == 0) << "item " << i;
            }
        }
    }
    ASSERT_TRUE(pool->waitForDone(120000));
    EXPECT_THROW(RunOnFreeThreads(3,
                                  [](int i) {
                                      if (i == 2)
                                          throw std::runtime_error("item 2");
                                  }),
                 std::runtime_error);
    pool->setMaxThreadCount(saved);
}

} // namespace
