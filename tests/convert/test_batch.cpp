// The batch job without a window: which entries may run side by side, the order and thread of its
// reports and its counts, exceptions (one entry fails, or sizes that are no numbers end the batch),
// stop, a responsive UI thread while it waits, and outputs that do not depend on how many entries
// run at once.
#include "Batch.h"
#include "BatchRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <map>
#include <new>
#include <set>
#include <unistd.h>

namespace {

TConvertOptions Options(int format, const QString& outputDir = {}) {
    TConvertOptions options;
    options.FormatIndex = format;
    options.SaveToDir = !outputDir.isEmpty();
    options.OutputDir = outputDir;
    return options;
}

TConvertOutcome Outcome(TConvertResult result, const QString& output) {
    TConvertOutcome outcome;
    outcome.Result = result;
    outcome.OutputPath = output;
    return outcome;
}

void WriteImage(const QString& path, QColor colour, int width = 24, int height = 16) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < width; ++x) {
        image.setPixelColor(x, x % height, Qt::white);
    }
    QVERIFY2(image.save(path), qPrintable(path));
}

QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every file of a folder with its digest.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        files[name] = Digest(folder + u'/' + name);
    }
    return files;
}

// Runs the batch with the same options for every entry.
void RunAll(TBatch& batch, const TConvertOptions& options) {
    RunToEnd(batch, [&](int) { return options; });
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void entriesThatShareFiles_data();
    void entriesThatShareFiles();
    void runsTwoEntriesAtOnceButNeverTwoThatShareFiles();
    void reportsComeOnTheUiThreadInListOrder();
    void anExceptionFailsOnlyItsEntry();
    void sizesThatAreNoNumbersEndTheBatch_data();
    void sizesThatAreNoNumbersEndTheBatch();
    void stopLetsTheEntriesInHandFinish();
    void theUiThreadServesEventsWhileItWaits();
    void startReturnsAndTheBatchGoesOnWithTheEvents();
    void outputsDoNotDependOnHowManyRunAtOnce_data();
    void outputsDoNotDependOnHowManyRunAtOnce();
};

void TestBatch::entriesThatShareFiles_data() {
    QTest::addColumn<QString>("sourceA");
    QTest::addColumn<QString>("sourceB");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<bool>("shared");

    // Relative to a temporary folder with sub-folders one/ and two/.
    QTest::newRow("same output name beside") << "one/a.png"
                                             << "one/a.bmp" << 1 << false << true;
    QTest::newRow("different names") << "one/a.png"
                                     << "one/b.png" << 1 << false << false;
    QTest::newRow("numbered name competes") << "one/a.png"
                                            << "one/a (2).png" << 1 << false << true;
    QTest::newRow("letter case") << "one/a.png"
                                 << "one/A.png" << 1 << false << true;
    QTest::newRow("same name, other folders") << "one/a.png"
                                              << "two/a.png" << 1 << false << false;
    QTest::newRow("same name into one folder") << "one/a.png"
                                               << "two/a.png" << 1 << true << true;
    QTest::newRow("same file spelt twice") << "one/a.png"
                                           << "two/../one/a.png" << 1 << false << true;
    QTest::newRow("symbolic link") << "one/a.png"
                                   << "two/symlink.png" << 1 << false << true;
    QTest::newRow("hard link") << "one/a.png"
                               << "two/link.png" << 1 << false << true;
    QTest::newRow("other extension out") << "one/a.png"
                                         << "one/a.bmp" << 0 << false << true;
    QTest::newRow("prefix is no family") << "one/a.png"
                                         << "one/ab.png" << 2 << false << false;
    QTest::newRow("output is the other's source") << "one/a.png"
                                                  << "one/a.jpg" << 1 << false << true;
    QTest::newRow("one folder through a link") << "one/a.png"
                                               << "link/a.bmp" << 1 << false << true;
}

void TestBatch::entriesThatShareFiles() {
    QFETCH(QString, sourceA);
    QFETCH(QString, sourceB);
    QFETCH(int, format);
    QFETCH(bool, toFolder);
    QFETCH(bool, shared);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("one") && QDir(dir.path()).mkpath("two") &&
            QDir(dir.path()).mkpath("out"));
    for (const char* name :
         {"one/a.png", "one/A.png", "one/b.png", "one/a.bmp", "one/a.jpg", "two/a.png"}) {
        WriteImage(dir.filePath(name), Qt::red);
    }
    QVERIFY(QFile::link(dir.filePath("one/a.png"), dir.filePath("two/symlink.png")));
    QVERIFY(QFile::link(dir.filePath("one"), dir.filePath("link")));
    QVERIFY(::link(QFile::encodeName(dir.filePath("one/a.png")).constData(),
                   QFile::encodeName(dir.filePath("two/link.png")).constData()) == 0);

    const TConvertOptions options = Options(format, toFolder ? dir.filePath("out") + "/" : "");
    const TEntryFiles a = EntryFiles(dir.filePath(sourceA), options);
    const TEntryFiles b = EntryFiles(dir.filePath(sourceB), options);
    QCOMPARE(a.SharesWith(b), shared);
    QCOMPARE(b.SharesWith(a), shared);
}

void TestBatch::runsTwoEntriesAtOnceButNeverTwoThatShareFiles() {
    QTemporaryDir dir;
    // Long entries are still running when the next entry that shares a file with them comes up:
    // entry 2 shares its source with entry 0, entry 5 its output name with entry 4. Entry 0 does
    // not end before entry 1 has begun, so two entries must run at once.
    struct TCase {
        const char* Name;
        bool Long;
    };
    const TCase cases[] = {{"a.png", true},  {"b.png", false}, {"a.png", false},
                           {"b.bmp", false}, {"d.png", true},  {"d.bmp", false}};
    QStringList sources;
    for (const TCase& c : cases) {
        sources << dir.filePath(c.Name);
    }
    QMutex mutex;
    std::map<int, TEntryFiles> running;
    QStringList overlaps;
    int most = 0;
    QSemaphore secondBegun;
    std::atomic<bool> firstSawSecond = false;
    std::atomic<int> next = 0;

    TBatch batch(sources, 2,
                 [&](const QString& source, const TConvertOptions& options, TOutputPlanner*) {
                     const int index = next++; // entries start in list order
                     const TEntryFiles mine = EntryFiles(source, options);
                     {
                         QMutexLocker lock(&mutex);
                         for (const auto& [other, files] : running) {
                             if (files.SharesWith(mine)) {
                                 overlaps << QStringLiteral("%1 with %2").arg(index).arg(other);
                             }
                         }
                         running[index] = mine;
                         most = std::max(most, static_cast<int>(running.size()));
                     }
                     if (index == 1) {
                         secondBegun.release();
                     } else if (index == 0) {
                         firstSawSecond = secondBegun.tryAcquire(1, 10000);
                     }
                     QThread::msleep(cases[index].Long ? 150 : 5);
                     QMutexLocker lock(&mutex);
                     running.erase(index);
                     return Outcome(TConvertResult::Converted, source);
                 });
    int finished = 0;
    connect(&batch, &TBatch::EntryFinished, this, [&] { ++finished; });
    RunAll(batch, Options(1));

    QCOMPARE(finished, sources.size());
    QCOMPARE(batch.Processed(), sources.size());
    QVERIFY(firstSawSecond);
    QCOMPARE(most, 2);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("; ")));
}

void TestBatch::reportsComeOnTheUiThreadInListOrder() {
    QStringList sources;
    for (int i = 0; i < 7; ++i) {
        sources << QStringLiteral("/nowhere/p%1.png").arg(i);
    }
    // Entry 0 takes longest, so later entries finish before it; their reports wait for it.
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        QThread::msleep(source == sources[0] ? 80 : 2);
        const bool failed = source.endsWith("1.png") || source.endsWith("3.png");
        return Outcome(failed ? TConvertResult::ReadFailed : TConvertResult::Converted,
                       failed ? QString() : source + ".out");
    });
    QList<int> started;
    QList<int> reported;
    QStringList counts;
    bool onUiThread = true;
    auto onUi = [&] {
        onUiThread =
            onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    connect(&batch, &TBatch::EntryStarted, this, [&](int index) {
        onUi();
        started << index;
    });
    connect(&batch, &TBatch::EntryFinished, this, [&](int index, const TEntryResult& result) {
        onUi();
        QVERIFY(!result.BatchError);
        const bool failed = index == 1 || index == 3;
        QCOMPARE(result.Outcome.Result,
                 failed ? TConvertResult::ReadFailed : TConvertResult::Converted);
        QCOMPARE(result.Outcome.OutputPath, failed ? QString() : sources[index] + ".out");
        reported << index;
        // The counters have taken the entry in by the time it is reported.
        counts << QStringLiteral("%1+%2").arg(batch.Processed()).arg(batch.Failed());
    });
    int ends = 0;
    connect(&batch, &TBatch::BatchFinished, this, [&] {
        onUi();
        QCOMPARE(reported.size(), sources.size());
        ++ends;
    });
    RunAll(batch, Options(1));

    QVERIFY(onUiThread);
    QCOMPARE(ends, 1);
    QCOMPARE(started, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(reported, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(counts.join(' '), QString("1+0 1+1 2+1 2+2 3+2 4+2 5+2"));
    QVERIFY(!batch.Error());
}

void TestBatch::anExceptionFailsOnlyItsEntry() {
    // Real pictures; the middle one runs out of memory. The others are converted, the batch goes
    // on and counts the failure, and nothing stands for the failed entry.
    QTemporaryDir dir;
    QStringList sources;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        sources << dir.filePath(name);
        WriteImage(sources.back(), Qt::green);
    }
    TBatch batch(sources, 2,
                 [&](const QString& source, const TConvertOptions& options,
                     TOutputPlanner* planner) -> TConvertOutcome {
                     if (source == sources[1]) {
                         throw std::bad_alloc();
                     }
                     return ConvertOneImage(source, options, planner);
                 });
    std::map<int, TEntryResult> results;
    connect(&batch, &TBatch::EntryFinished, this,
            [&](int index, const TEntryResult& result) { results[index] = result; });
    RunAll(batch, Options(2));

    QCOMPARE(results.size(), size_t(3));
    QCOMPARE(results[0].Outcome.Result, TConvertResult::Converted);
    QCOMPARE(results[2].Outcome.Result, TConvertResult::Converted);
    QCOMPARE(results[1].Outcome.Result, TConvertResult::ReadFailed);
    QCOMPARE(results[1].Outcome.Error, QString("std::bad_alloc"));
    QVERIFY(!results[1].BatchError);
    QCOMPARE(batch.Processed(), 2);
    QCOMPARE(batch.Failed(), 1);
    QVERIFY(!batch.Error());
    // PNG to PNG with the originals kept: each output takes the next free name beside its source.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"a (2).png", "a.png", "b.png", "c (2).png", "c.png"}));
    QVERIFY(!QFile::exists(dir.filePath("b (2).png")));
}

void TestBatch::sizesThatAreNoNumbersEndTheBatch_data() {
    QTest::addColumn<bool>("fromTheConversion");
    // The job reads the sizes before it hands an entry to a thread; a conversion may still raise
    // the same error itself.
    QTest::newRow("found by the job") << false;
    QTest::newRow("raised by the conversion") << true;
}

void TestBatch::sizesThatAreNoNumbersEndTheBatch() {
    QFETCH(bool, fromTheConversion);
    const QStringList sources{"/nowhere/a.png", "/nowhere/b.png", "/nowhere/c.png",
                              "/nowhere/d.png"};
    std::atomic<int> converted = 0;
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        if (fromTheConversion && source.endsWith("b.png")) {
            throw EConvertError("'x' is not a valid integer value");
        }
        QThread::msleep(source.endsWith("a.png") ? 100 : 1);
        ++converted;
        return Outcome(TConvertResult::Converted, source);
    });
    std::map<int, TEntryResult> results;
    connect(&batch, &TBatch::EntryFinished, this,
            [&](int index, const TEntryResult& result) { results[index] = result; });
    RunToEnd(batch, [&](int index) {
        TConvertOptions options = Options(2);
        options.Resize = true;
        options.XText = !fromTheConversion && index == 1 ? "x" : "20";
        options.YText = "20";
        return options;
    });

    // Entry 0 finishes, entry 1 fails and ends the batch, nothing after it starts.
    QVERIFY(results.size() <= size_t(3));
    QCOMPARE(results[0].Outcome.Result, TConvertResult::Converted);
    QVERIFY(results[1].BatchError);
    QVERIFY(batch.Error());
    try {
        std::rethrow_exception(batch.Error());
    } catch (const EConvertError& error) {
        QCOMPARE(QString(error.what()), QString("'x' is not a valid integer value"));
    } catch (...) {
        QFAIL("the exception changed its type");
    }
    QCOMPARE(batch.Processed() + batch.Failed(), int(results.size()));
    if (!fromTheConversion) {
        // Found before the entry left the UI thread: entry 2 never had its turn.
        QCOMPARE(results.size(), size_t(2));
        QCOMPARE(converted.load(), 1);
    }
    QVERIFY(!results.count(3));
}

void TestBatch::stopLetsTheEntriesInHandFinish() {
    QStringList sources;
    for (int i = 0; i < 6; ++i) {
        sources << QStringLiteral("/nowhere/s%1.png").arg(i);
    }
    std::atomic<int> converted = 0;
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        QThread::msleep(20);
        ++converted;
        return Outcome(TConvertResult::Converted, source);
    });
    QList<int> reported;
    connect(&batch, &TBatch::EntryStarted, this, [&](int index) {
        if (index == 2) {
            batch.Stop();
        }
    });
    connect(&batch, &TBatch::EntryFinished, this, [&](int index) { reported << index; });
    RunAll(batch, Options(1));

    // The entry announced when the stop came is still converted; none after it starts.
    QCOMPARE(reported, (QList<int>{0, 1, 2}));
    QCOMPARE(converted.load(), 3);
    QVERIFY(batch.Stopped());
    QVERIFY(!batch.CloseRequested());
    QCOMPARE(batch.Processed(), 3);
}

void TestBatch::theUiThreadServesEventsWhileItWaits() {
    // The conversion cannot end before a timer has fired on the UI thread.
    QSemaphore timerFired;
    TBatch batch(
        {"/nowhere/a.png"}, 1, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
            const bool fired = timerFired.tryAcquire(1, 10000);
            return Outcome(fired ? TConvertResult::Converted : TConvertResult::WriteFailed, source);
        });
    TConvertResult outcome = TConvertResult::ReadFailed;
    connect(&batch, &TBatch::EntryFinished, this,
            [&](int, const TEntryResult& result) { outcome = result.Outcome.Result; });
    connect(&batch, &TBatch::EntryStarted, this,
            [&] { QTimer::singleShot(0, [&] { timerFired.release(); }); });
    RunAll(batch, Options(0));
    QCOMPARE(outcome, TConvertResult::Converted);
}

void TestBatch::startReturnsAndTheBatchGoesOnWithTheEvents() {
    // No conversion can end before Start has returned: a Start that waited for the batch would
    // fail every entry (after a bounded wait) instead of hanging.
    QSemaphore startReturned;
    QStringList sources;
    for (int i = 0; i < 4; ++i) {
        sources << QStringLiteral("/nowhere/r%1.png").arg(i);
    }
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        const bool returned = startReturned.tryAcquire(1, 30000);
        return Outcome(returned ? TConvertResult::Converted : TConvertResult::WriteFailed, source);
    });
    QList<int> started;
    connect(&batch, &TBatch::EntryStarted, this, [&](int index) { started << index; });
    QSignalSpy finished(&batch, &TBatch::BatchFinished);
    batch.Start([&](int) { return Options(1); });

    // Two entries in hand (one per slot), none reported yet.
    QVERIFY(batch.Running());
    QCOMPARE(started, (QList<int>{0, 1}));
    QCOMPARE(batch.Processed() + batch.Failed(), 0);
    startReturned.release(int(sources.size()));
    QVERIFY(finished.wait(60000));
    QVERIFY(!batch.Running());
    QCOMPARE(started, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(batch.Processed(), int(sources.size()));
    QCOMPARE(finished.size(), 1);
}

void TestBatch::outputsDoNotDependOnHowManyRunAtOnce_data() {
    QTest::addColumn<bool>("toFolder");
    QTest::newRow("beside the sources") << false;
    QTest::newRow("into a folder") << true;
}

void TestBatch::outputsDoNotDependOnHowManyRunAtOnce() {
    QFETCH(bool, toFolder);
    // Names that compete: a.png, a.bmp and "a (2).png" all want a.jpg or its numbered forms;
    // a.jpg is itself a source; two folders hold a photo of the same name.
    const QStringList names{"one/a.png", "one/a.bmp", "one/a (2).png", "one/a.jpg",
                            "two/a.png", "one/b.png", "one/c.tif",     "two/d.png"};
    std::map<QString, QByteArray> results[2];
    for (int run = 0; run < 2; ++run) {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("one") && QDir(dir.path()).mkpath("two") &&
                QDir(dir.path()).mkpath("out"));
        QStringList sources;
        for (int i = 0; i < names.size(); ++i) {
            sources << dir.filePath(names[i]);
            WriteImage(sources.back(), QColor::fromHsv(i * 40, 200, 200), 40 + i, 30);
        }
        const TConvertOptions options = Options(1, toFolder ? dir.filePath("out") + "/" : "");
        TBatch batch(sources, run + 1);
        int converted = 0;
        connect(&batch, &TBatch::EntryFinished, this, [&](int, const TEntryResult& result) {
            converted += result.Outcome.Result == TConvertResult::Converted;
        });
        RunAll(batch, options);
        QCOMPARE(converted, sources.size());
        for (const char* folder : {"one", "two", "out"}) {
            for (const auto& [name, digest] : Snapshot(dir.filePath(folder))) {
                results[run][QString(folder) + u'/' + name] = digest;
            }
        }
    }
    QCOMPARE(results[1].size(), results[0].size());
    QVERIFY(results[0] == results[1]);
    // The JPEG source is kept and the other a-sources got numbered names next to it.
    const QString base = toFolder ? "out/" : "one/";
    QVERIFY(results[0].count(base + "a (2).jpg") && results[0].count(base + "a (3).jpg"));
}

QTEST_GUILESS_MAIN(TestBatch)
#include "test_batch.moc"
