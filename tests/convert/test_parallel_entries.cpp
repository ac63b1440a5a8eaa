// Entries converted side by side by the batch job, here without an application object (the job
// then waits without an event loop): every entry runs once and is reported in list order, entries
// start beside others only within the memory budget, and the memory estimate counts what a
// conversion holds.
#include "Batch.h"
#include "BatchRun.h"

#include "EntryMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

TConvertOutcome Converted(const QString& output) {
    TConvertOutcome outcome;
    outcome.Result = TConvertResult::Converted;
    outcome.OutputPath = output;
    return outcome;
}

TEST(BatchSideBySide, EveryEntryRunsOnceAndIsReportedInOrder) {
    for (int inFlight : {1, 2, 4}) {
        for (int count : {0, 1, 2, 7, 40}) {
            QStringList sources;
            for (int i = 0; i < count; ++i)
                sources << QStringLiteral("/nowhere/e%1.png").arg(i);
            auto runs = std::make_unique<std::atomic<int>[]>(std::size_t(count) + 1);
            TBatch batch(sources, inFlight,
                         [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
                             const int i = int(sources.indexOf(source));
                             ++runs[std::size_t(i)];
                             // Uneven amounts of work, so that later entries often finish first.
                             double x = 0;
                             for (int k = 0; k < ((count - i) % 5) * 200000; ++k)
                                 x += std::sqrt(double(k));
                             return Converted(source + QString::number(x > -1));
                         });
            std::vector<int> order;
            QObject::connect(&batch, &TBatch::EntryFinished, &batch,
                             [&](int i, const TEntryResult& result) {
                                 EXPECT_EQ(result.Outcome.OutputPath, sources[i] + "1")
                                     << "reported before its work was done";
                                 order.push_back(i);
                             });
            RunToEnd(batch, [](int) { return TConvertOptions{}; });
            ASSERT_EQ(order.size(), std::size_t(count)) << inFlight;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(order[std::size_t(i)], i) << inFlight;
                EXPECT_EQ(runs[std::size_t(i)], 1) << inFlight;
            }
            EXPECT_EQ(batch.Processed(), count);
            EXPECT_EQ(batch.Failed(), 0);
        }
    }
}

TEST(BatchSideBySide, EntriesStartBesideOthersOnlyWithinTheMemoryBudget) {
    // Estimates in tenths of the budget: 3 + 3 fit together, 8 and 9 never have company.
    const std::vector<std::int64_t> tenths{3, 3, 8, 3, 9, 2, 2, 3};
    const std::int64_t tenth = SideBySideMemory / 10;
    QStringList sources;
    for (std::size_t i = 0; i < tenths.size(); ++i)
        sources << QStringLiteral("/nowhere/m%1.png").arg(i);
    auto indexOf = [&](const QString& source) { return std::size_t(sources.indexOf(source)); };

    std::mutex mutex;
    std::condition_variable started;
    std::vector<char> begun(tenths.size(), 0);
    std::int64_t inFlight = 0, peak = 0;
    bool together = false;
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        const std::size_t i = indexOf(source);
        std::unique_lock lock(mutex);
        begun[i] = 1;
        inFlight += tenths[i];
        peak = std::max(peak, inFlight);
        started.notify_all();
        if (i == 0) // entry 1 fits beside it and must come while it runs
            together =
                started.wait_for(lock, std::chrono::seconds(10), [&] { return begun[1] != 0; });
        if (i == 3) // entry 4 does not fit: give it the chance to start wrongly
            started.wait_for(lock, std::chrono::milliseconds(200), [&] { return begun[4] != 0; });
        inFlight -= tenths[i];
        return Converted(source);
    });
    batch.SetMemoryEstimate([&](const QString& source, const TConvertOptions&) {
        return tenths[indexOf(source)] * tenth;
    });
    std::vector<int> order;
    QObject::connect(&batch, &TBatch::EntryFinished, &batch, [&](int i) { order.push_back(i); });
    RunToEnd(batch, [](int) { return TConvertOptions{}; });

    EXPECT_TRUE(together);
    EXPECT_LE(peak, 10);
    ASSERT_EQ(order.size(), tenths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], int(i));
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

} // namespace
