// Entries converted side by side: results in entry order, and side by side only when the output
// names cannot depend on the order.
#include "ParallelEntries.h"

#include "EntryMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(RunEntriesInOrder, EveryEntryRunsOnceAndIsDeliveredInOrder) {
    for (int workers : {1, 2, 4}) {
        for (qsizetype count : {0, 1, 2, 7, 40}) {
            auto runs = std::make_unique<std::atomic<int>[]>(std::size_t(count) + 1);
            std::vector<double> results(std::size_t(count), 0);
            std::vector<qsizetype> order;
            std::set<std::thread::id> threads;
            std::mutex threadsMutex;
            RunEntriesInOrder(
                count, workers,
                [&](qsizetype i) {
                    ++runs[std::size_t(i)];
                    // Uneven amounts of work, so that later entries often finish first.
                    double x = 0;
                    for (int k = 0; k < ((count - i) % 5) * 200000; ++k)
                        x += std::sqrt(double(k));
                    results[std::size_t(i)] = x + 1;
                    std::lock_guard lock(threadsMutex);
                    threads.insert(std::this_thread::get_id());
                },
                [&](qsizetype i) {
                    EXPECT_GT(results[std::size_t(i)], 0) << "delivered before its work was done";
                    order.push_back(i);
                });
            ASSERT_EQ(order.size(), std::size_t(count)) << workers;
            for (qsizetype i = 0; i < count; ++i) {
                EXPECT_EQ(order[std::size_t(i)], i) << workers;
                EXPECT_EQ(runs[std::size_t(i)], 1) << workers;
            }
            if (workers == 1) {
                EXPECT_LE(threads.size(), 1u);
            }
        }
    }
}

TEST(RunEntriesInOrder, EntriesStartBesideOthersOnlyWithinTheMemoryBudget) {
    // Estimates against a budget of 10: 3 + 3 fit together, 8 and 9 never have company.
    const std::vector<std::int64_t> estimate{3, 3, 8, 3, 9, 2, 2, 3};
    std::mutex mutex;
    std::condition_variable started;
    std::vector<char> begun(estimate.size(), 0);
    std::int64_t inFlight = 0, peak = 0;
    bool together = false;
    std::vector<qsizetype> order;
    RunEntriesInOrder(
        qsizetype(estimate.size()), 2,
        [&](qsizetype i) {
            std::unique_lock lock(mutex);
            begun[std::size_t(i)] = 1;
            inFlight += estimate[std::size_t(i)];
            peak = std::max(peak, inFlight);
            started.notify_all();
            if (i == 0) // entry 1 fits beside it and must come while it runs
                together =
                    started.wait_for(lock, std::chrono::seconds(10), [&] { return begun[1] != 0; });
            if (i == 3) // entry 4 does not fit: give it the chance to start wrongly
                started.wait_for(lock, std::chrono::milliseconds(200),
                                 [&] { return begun[4] != 0; });
            inFlight -= estimate[std::size_t(i)];
        },
        [&](qsizetype i) { order.push_back(i); },
        [&](qsizetype i) { return estimate[std::size_t(i)]; }, 10);
    EXPECT_TRUE(together);
    EXPECT_LE(peak, 10);
    ASSERT_EQ(order.size(), estimate.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], qsizetype(i));
}

TEST(EstimatedEntryMemory, CountsWhatTheConversionHolds) {
    const QString progressive = QUARVEL_CORPUS_DIR "/jpeg/libjpeg-turbo/testimgp.jpg";
    const QString baseline = QUARVEL_CORPUS_DIR "/jpeg/libjpeg-turbo/testorig.jpg";
    const std::int64_t pixels = 227 * 149;
    TConvertOptions bmp;
    const std::int64_t base = EstimatedEntryMemory(baseline, bmp);
    EXPECT_GE(base, pixels * 4); // at least the decoded picture
    // A progressive JPEG keeps its coefficients (2 bytes each) while it decodes.
    EXPECT_GE(EstimatedEntryMemory(progressive, bmp) - base, pixels * 2);
    TConvertOptions turned = bmp;
    turned.RotationIndex = 1;
    EXPECT_GE(EstimatedEntryMemory(baseline, turned) - base, pixels * 4);
    TConvertOptions fitted = bmp;
    fitted.Resize = true;
    fitted.XText = "40";
    fitted.YText = "30";
    EXPECT_LT(EstimatedEntryMemory(baseline, fitted), base);
    EXPECT_EQ(EstimatedEntryMemory(QUARVEL_CORPUS_DIR "/no such file.jpg", bmp), 0);
}

struct TIndependenceCase {
    const char* Name;
    QStringList Files; // relative to a temporary folder; created there
    bool SaveToDir;
    int FormatIndex;
    bool Expected;
};

TEST(OutputsIndependent, OnlyWhenEveryEntryGetsItsOwnPlainName) {
    const TIndependenceCase cases[] = {
        {"distinct names beside their sources", {"a/x.jpg", "a/y.jpg", "b/x.png"}, false, 2, true},
        {"a JPG to JPG beside itself", {"a/x.jpg", "a/y.jpg"}, false, 1, true},
        {"same name from two folders into one", {"a/x.jpg", "b/x.jpg"}, true, 2, false},
        {"two sources that differ only in extension", {"a/x.jpg", "a/x.bmp"}, false, 2, false},
        {"output is another entry's source", {"a/x.jpg", "a/x.png"}, false, 2, false},
    };
    for (const TIndependenceCase& c : cases) {
        QTemporaryDir dir;
        QStringList sources;
        for (const QString& f : c.Files) {
            const QString path = dir.filePath(f);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            sources << path;
        }
        QDir().mkpath(dir.filePath("out"));
        TConvertOptions options;
        options.FormatIndex = c.FormatIndex;
        options.SaveToDir = c.SaveToDir;
        options.OutputDir = dir.filePath("out") + "/";
        EXPECT_EQ(OutputsIndependent(sources, options), c.Expected) << c.Name;
    }
}

TEST(OutputsIndependent, TheSameFolderThroughALinkIsOneFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    for (const char* f : {"real/x.jpg", "real/x.bmp"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TConvertOptions options;
    options.FormatIndex = 2; // both want x.png in one folder, spelt two ways
    EXPECT_FALSE(
        OutputsIndependent({dir.filePath("real/x.jpg"), dir.filePath("link/x.bmp")}, options));
}

} // namespace
