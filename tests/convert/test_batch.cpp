// The batch controller without a window: which entries may run side by side, the order and thread
// of the results, exceptions, a responsive UI thread while it waits, and outputs that do not depend
// on how many entries run at once.
#include "Batch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <map>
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

} // namespace

class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void entriesThatShareFiles_data();
    void entriesThatShareFiles();
    void runsTwoEntriesAtOnceButNeverTwoThatShareFiles();
    void resultsComeOnTheUiThreadOncePerEntry();
    void anExceptionComesBackWithItsEntry();
    void theUiThreadServesEventsWhileItWaits();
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
    for (const char* name : {"one/a.png", "one/A.png", "one/b.png", "one/a.bmp", "two/a.png"}) {
        WriteImage(dir.filePath(name), Qt::red);
    }
    QVERIFY(QFile::link(dir.filePath("one/a.png"), dir.filePath("two/symlink.png")));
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
    batch.OnFinished = [&](int, const TEntryResult&) { ++finished; };
    for (int i = 0; i < sources.size(); ++i) {
        batch.WaitForSlot();
        QVERIFY(batch.InFlight() < 2);
        batch.Start(i, sources[i], Options(1));
        QVERIFY(batch.InFlight() <= 2);
    }
    batch.Drain();

    QCOMPARE(finished, sources.size());
    QVERIFY(firstSawSecond);
    QCOMPARE(most, 2);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("; ")));
}

void TestBatch::resultsComeOnTheUiThreadOncePerEntry() {
    QStringList sources;
    for (int i = 0; i < 7; ++i) {
        sources << QStringLiteral("/nowhere/p%1.png").arg(i);
    }
    // Entry 0 takes longest, so later entries finish before it.
    TBatch batch(sources, 2, [&](const QString& source, const TConvertOptions&, TOutputPlanner*) {
        QThread::msleep(source == sources[0] ? 50 : 2);
        const bool failed = source.endsWith("1.png") || source.endsWith("3.png");
        return Outcome(failed ? TConvertResult::ReadFailed : TConvertResult::Converted,
                       failed ? QString() : source + ".out");
    });
    std::map<int, TConvertResult> results;
    bool onUiThread = true;
    batch.OnFinished = [&](int index, const TEntryResult& result) {
        onUiThread =
            onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        QVERIFY(!result.Error);
        QVERIFY(results.emplace(index, result.Outcome.Result).second);
    };
    for (int i = 0; i < sources.size(); ++i) {
        batch.WaitForSlot();
        batch.Start(i, sources[i], Options(1));
    }
    batch.Drain();
    QVERIFY(onUiThread);
    QCOMPARE(batch.InFlight(), 0);
    QCOMPARE(results.size(), size_t(sources.size()));
    for (const auto& [index, result] : results) {
        QCOMPARE(result,
                 index == 1 || index == 3 ? TConvertResult::ReadFailed : TConvertResult::Converted);
    }
}

void TestBatch::anExceptionComesBackWithItsEntry() {
    TBatch batch({"/nowhere/a.png", "/nowhere/b.png"}, 2,
                 [](const QString& source, const TConvertOptions&, TOutputPlanner*) {
                     if (source.endsWith("b.png")) {
                         throw EConvertError("'x' is not a valid integer value");
                     }
                     return Outcome(TConvertResult::Converted, source);
                 });
    std::map<int, TEntryResult> results;
    batch.OnFinished = [&](int index, const TEntryResult& result) { results[index] = result; };
    batch.Start(0, "/nowhere/a.png", Options(2));
    batch.Start(1, "/nowhere/b.png", Options(2));
    batch.Drain();
    QCOMPARE(results.size(), size_t(2));
    QVERIFY(!results[0].Error);
    QVERIFY(results[1].Error);
    try {
        std::rethrow_exception(results[1].Error);
    } catch (const EConvertError& error) {
        QCOMPARE(QString(error.what()), QString("'x' is not a valid integer value"));
    } catch (...) {
        QFAIL("the exception changed its type");
    }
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
    batch.OnFinished = [&](int, const TEntryResult& result) { outcome = result.Outcome.Result; };
    batch.Start(0, "/nowhere/a.png", Options(0));
    QTimer::singleShot(0, [&] { timerFired.release(); });
    batch.Drain();
    QCOMPARE(outcome, TConvertResult::Converted);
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
        batch.OnFinished = [&](int, const TEntryResult& result) {
            converted += result.Outcome.Result == TConvertResult::Converted;
        };
        for (int i = 0; i < sources.size(); ++i) {
            batch.WaitForSlot();
            batch.Start(i, sources[i], options);
        }
        batch.Drain();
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
