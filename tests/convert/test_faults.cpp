// Faults around the conversion on real files: a source replaced while it is converted, a FIFO among
// the sources, the output folder removed in the middle of a batch, names the old code could not
// write (255 bytes, bytes that are not UTF-8), numbered names the user already has, and a JPG
// converted to JPG beside itself with the originals kept.
#include "Batch.h"
#include "BatchRun.h"
#include "FileStreamW.h"
#include "NativeNames.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FaultTest : public TTempFolderTest {
protected:
    QString Photo(const QString& name, int width, int height) const {
        const QString path = P(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(PhotoLike(width, height).save(path, "PNG"));
        return path;
    }
    // Hidden temporary files left anywhere under the test's folder.
    QStringList Leftovers() const {
        QStringList found;
        for (const QString& name : FolderEntries(Dir.path()))
            if (name.contains(QStringLiteral(".part")))
                found << name;
        return found;
    }
};

TConvertOptions Options(int format) {
    TConvertOptions o;
    o.FormatIndex = format;
    return o;
}

// Waits (at most `seconds`) until a file whose name contains `part` is created in `folder`.
bool WaitForCreation(const QString& folder, const char* part, int seconds) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return false;
    inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE);
    alignas(inotify_event) char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) {
            ::usleep(200);
            continue;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::strstr(event->name, part))
                seen = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return seen;
}

} // namespace

// A new version saved under the source's name while the old one is converted (here: as soon as the
// output's temporary file appears, so after the read) was never converted: with "delete originals"
// on it stays, and the outcome says it was kept. Saved in place or put there by a rename alike.
TEST_F(FaultTest, SourceReplacedDuringItsConversionIsKept) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "saved in place" : "renamed over it");
        const QString source = Photo("photo.png", 1500, 1000);
        TConvertOptions o = Options(4); // TIFF: long enough to replace the source meanwhile
        o.DeleteOriginals = true;
        auto converting =
            std::async(std::launch::async, [&] { return ConvertOneImage(source, o); });
        ASSERT_TRUE(WaitForCreation(Dir.path(), ".part", 60));
        const QByteArray newer = "a newer version, never converted";
        if (inPlace) {
            ASSERT_TRUE(WriteFile(source, newer));
        } else {
            ASSERT_TRUE(WriteFile(P("incoming"), newer));
            ASSERT_EQ(::rename(QFile::encodeName(P("incoming")).constData(),
                               QFile::encodeName(source).constData()),
                      0);
        }
        const TConvertOutcome outcome = converting.get();
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_TRUE(outcome.SourceKept);
        EXPECT_EQ(ReadFile(source), newer);
        EXPECT_EQ(ReadImage(P("photo.tif")).size(), QSize(1500, 1000));
        QFile::remove(P("photo.tif"));
    }
    // Left alone, the same source is deleted.
    const QString source = Photo("photo.png", 300, 200);
    TConvertOptions o = Options(4);
    o.DeleteOriginals = true;
    const TConvertOutcome outcome = ConvertOneImage(source, o);
    EXPECT_FALSE(outcome.SourceKept);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(Leftovers().isEmpty());
}

// A FIFO among the sources fails at once with its reason (an open for reading would wait for a
// writer for ever), and the entries after it are converted.
TEST_F(FaultTest, FifoSourceFailsAtOnceAndTheBatchGoesOn) {
    const QString before = Photo("a.png", 40, 30);
    const QString fifo = P("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString after = Photo("b.png", 40, 30);
    // Should the open wait after all, this writer end lets it go after a while, so the test fails
    // instead of hanging.
    std::atomic<bool> finished{false};
    auto release = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200 && !finished; ++i)
            ::usleep(100 * 1000);
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });

    const auto start = std::chrono::steady_clock::now();
    TBatch batch({before, fifo, after});
    std::vector<TConvertOutcome> outcomes(3);
    QObject::connect(&batch, &TBatch::EntryFinished,
                     [&](int index, const TEntryResult& r) { outcomes[index] = r.Outcome; });
    RunToEnd(batch, [](int) { return Options(0); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(outcomes[0].Result, TConvertResult::Converted);
    EXPECT_EQ(outcomes[1].Result, TConvertResult::ReadFailed);
    EXPECT_EQ(outcomes[1].ErrorNumber, NotARegularFile);
    EXPECT_EQ(outcomes[2].Result, TConvertResult::Converted);
    EXPECT_EQ(batch.Failed(), 1);
    finished = true;
}

// The output folder removed while a batch writes into it: the entries after it fail to write with
// the system's reason, their originals stay although deletion was asked for, and nothing is left.
TEST_F(FaultTest, OutputFolderGoneMidBatch) {
    QStringList sources;
    for (int i = 0; i < 6; ++i)
        sources << Photo(QStringLiteral("src/p%1.png").arg(i), 200, 150);
    QDir().mkpath(P("out"));
    TBatch batch(sources, 1);
    std::vector<TConvertOutcome> outcomes(sources.size());
    // The folder goes when the third entry is announced: a slot connected directly runs before
    // the entry is handed to a thread, and with one entry at a time none is writing into the
    // folder then (a file being written would keep the folder from going), so every entry from
    // the third on meets no folder, however the threads are scheduled.
    QObject::connect(&batch, &TBatch::EntryStarted, &batch, [&](int index) {
        if (index == 2) {
            EXPECT_TRUE(QDir(P("out")).removeRecursively());
        }
    });
    QObject::connect(&batch, &TBatch::EntryFinished,
                     [&](int index, const TEntryResult& r) { outcomes[index] = r.Outcome; });
    RunToEnd(batch, [&](int) {
        TConvertOptions o = Options(2);
        o.SaveToDir = true;
        o.OutputDir = P("out/");
        o.DeleteOriginals = true;
        return o;
    });
    for (std::size_t i = 2; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].Result, TConvertResult::WriteFailed) << i;
        EXPECT_EQ(outcomes[i].ErrorNumber, ENOENT) << i;
        EXPECT_EQ(outcomes[i].FailedPath, P(QStringLiteral("out/p%1.png").arg(i))) << i;
        EXPECT_TRUE(QFileInfo::exists(sources[int(i)])) << i;
    }
    EXPECT_GE(batch.Failed(), 4);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

// Names the file system allows are written: a 255-byte output name (the temporary file's name
// does not grow with it), and names whose bytes are not UTF-8, which keep their bytes.
TEST_F(FaultTest, LongAndNonUtf8NamesAreWritten) {
    const QString longStem(251, u'n');
    const QString longSource = Photo(longStem + ".png", 20, 10);
    TConvertOutcome outcome = ConvertOneImage(longSource, Options(0));
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P(longStem + ".bmp"));
    EXPECT_EQ(ReadImage(outcome.OutputPath).size(), QSize(20, 10));

    const QByteArray folder = QFile::encodeName(Dir.path());
    const QByteArray rawSource = folder + "/caf\xE9 \xFF.png";
    ASSERT_TRUE(PhotoLike(20, 10).save(QFile::decodeName(folder) + "/plain.png", "PNG"));
    ASSERT_EQ(::rename((folder + "/plain.png").constData(), rawSource.constData()), 0);
    TConvertOptions o = Options(1);
    o.DeleteOriginals = true;
    outcome = ConvertOneImage(NameFromNative(rawSource), o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(NativeName(outcome.OutputPath), folder + "/caf\xE9 \xFF.jpg");
    struct stat st {};
    EXPECT_EQ(::stat((folder + "/caf\xE9 \xFF.jpg").constData(), &st), 0);
    EXPECT_NE(::stat(rawSource.constData(), &st), 0) << "the original was deleted as asked";
    EXPECT_TRUE(Leftovers().isEmpty());
    ::unlink((folder + "/caf\xE9 \xFF.jpg").constData()); // Qt's clean-up cannot name it
}

// "Delete originals" off: a JPG converted to JPG beside itself never replaces the original (with a
// fit, the full-size picture would be gone); the output takes the next numbered name that nobody
// has. With the option on, the original is replaced in place as asked.
TEST_F(FaultTest, OriginalKeptMeansNotReplacedByItsOwnOutput) {
    ASSERT_TRUE(PhotoLike(400, 300).save(P("photo.jpg"), "JPEG", 95));
    ASSERT_TRUE(WriteFile(P("photo (2).jpg"), "the user's own file"));
    const QByteArray original = FileHash(P("photo.jpg"));
    TConvertOptions o = Options(1);
    o.Resize = true;
    o.XText = QStringLiteral("100");
    o.YText = QStringLiteral("100");
    TConvertOutcome outcome = ConvertOneImage(P("photo.jpg"), o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P("photo (3).jpg"));
    EXPECT_EQ(FileHash(P("photo.jpg")), original);
    EXPECT_EQ(ReadFile(P("photo (2).jpg")), "the user's own file");
    EXPECT_EQ(ReadImage(P("photo (3).jpg")).size(), QSize(100, 75));

    o.DeleteOriginals = true;
    outcome = ConvertOneImage(P("photo.jpg"), o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P("photo.jpg"));
    EXPECT_EQ(ReadImage(P("photo.jpg")).size(), QSize(100, 75));
}

// Numbered names skip files the user already has; a plain name that is not a source is replaced.
TEST_F(FaultTest, NumberedNamesNeverReplaceTheUsersFiles) {
    const QString one = Photo("one/x.png", 30, 20);
    const QString two = Photo("two/x.png", 40, 20);
    const QString three = Photo("three/x.png", 50, 20);
    QDir().mkpath(P("out"));
    ASSERT_TRUE(WriteFile(P("out/x.gif"), "older, replaced as before"));
    ASSERT_TRUE(WriteFile(P("out/x (2).gif"), "the user's"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(P("out/x (3).gif")).constData()), 0);
    TOutputPlanner planner({one, two, three});
    TConvertOptions o = Options(3);
    o.SaveToDir = true;
    o.OutputDir = P("out/");
    EXPECT_EQ(ConvertOneImage(one, o, &planner).OutputPath, P("out/x.gif"));
    EXPECT_EQ(ConvertOneImage(two, o, &planner).OutputPath, P("out/x (4).gif"));
    EXPECT_EQ(ConvertOneImage(three, o, &planner).OutputPath, P("out/x (5).gif"));
    EXPECT_EQ(ReadFile(P("out/x (2).gif")), "the user's");
    EXPECT_TRUE(QFileInfo(P("out/x (3).gif")).isSymLink());
    EXPECT_EQ(ReadImage(P("out/x.gif")).size(), QSize(30, 20));
}

// Why a source could not be read, from the call that failed.
TEST_F(FaultTest, ReadFailuresCarryTheSystemsReason) {
    ASSERT_EQ(::symlink("loop", QFile::encodeName(P("loop")).constData()), 0);
    QDir().mkpath(P("folder.png"));
    struct Case {
        QString Source;
        int Error;
    };
    const Case cases[] = {{P("loop"), ELOOP},
                          {P("missing.png"), ENOENT},
                          {P("folder.png"), EISDIR},
                          {P("nofolder/x.png"), ENOENT}};
    for (const Case& c : cases) {
        const TConvertOutcome outcome = ConvertOneImage(c.Source, Options(0));
        EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed) << c.Source.toStdString();
        EXPECT_EQ(outcome.ErrorNumber, c.Error) << c.Source.toStdString();
    }
    ASSERT_TRUE(WriteFile(P("text.png"), "no picture"));
    EXPECT_EQ(ConvertOneImage(P("text.png"), Options(0)).ErrorNumber, 0);
}

// An output name that is a symbolic link is never written through: the link itself gives way to
// the output, and the file it led to (outside the output folder, a text of the user's) keeps its
// bytes. A link that leads to the entry's own source neither overwrites it nor lets it be
// deleted: without "delete originals" the output takes a numbered name, with it the link is
// replaced and the source is kept, saying why.
TEST_F(FaultTest, OutputNameThatIsALinkIsReplacedNotWrittenThrough) {
    const QString photo = Photo("photo.png", 40, 30);
    QDir().mkpath(P("out"));
    QDir().mkpath(P("elsewhere"));
    ASSERT_TRUE(WriteFile(P("elsewhere/important.txt"), "keep me"));
    ASSERT_TRUE(QFile::link(P("elsewhere/important.txt"), P("out/photo.jpg")));
    TConvertOptions o = Options(1);
    o.SaveToDir = true;
    o.OutputDir = P("out/");
    TConvertOutcome outcome = ConvertOneImage(photo, o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P("out/photo.jpg"));
    EXPECT_EQ(ReadFile(P("elsewhere/important.txt")), "keep me");
    EXPECT_FALSE(QFileInfo(P("out/photo.jpg")).isSymLink());
    EXPECT_EQ(ReadImage(P("out/photo.jpg")).size(), QSize(40, 30));

    const QByteArray source = FileHash(photo);
    for (const bool deleteOriginals : {false, true}) {
        SCOPED_TRACE(deleteOriginals ? "originals to be deleted" : "originals kept");
        QFile::remove(P("out/photo.jpg"));
        QFile::remove(P("out/photo (2).jpg"));
        ASSERT_TRUE(QFile::link(photo, P("out/photo.jpg")));
        o.DeleteOriginals = deleteOriginals;
        outcome = ConvertOneImage(photo, o);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(FileHash(photo), source);
        EXPECT_EQ(ReadImage(outcome.OutputPath).size(), QSize(40, 30));
        if (deleteOriginals) {
            EXPECT_EQ(outcome.OutputPath, P("out/photo.jpg"));
            EXPECT_FALSE(QFileInfo(P("out/photo.jpg")).isSymLink());
            EXPECT_TRUE(outcome.SourceKept);
            EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("link")))
                << outcome.Reason.toStdString();
        } else {
            EXPECT_EQ(outcome.OutputPath, P("out/photo (2).jpg"));
            EXPECT_TRUE(QFileInfo(P("out/photo.jpg")).isSymLink());
        }
    }
    EXPECT_TRUE(Leftovers().isEmpty());
}

// A source that is itself a link, converted beside itself into its own name with "delete
// originals": the link gives way to the output, the file it led to stays, and the output (now
// under the source's name) is not deleted as the original.
TEST_F(FaultTest, SourceThatIsALinkGivesWayToItsOutput) {
    ASSERT_TRUE(PhotoLike(40, 30).save(P("real.jpg"), "JPEG", 95));
    const QByteArray real = FileHash(P("real.jpg"));
    ASSERT_TRUE(QFile::link(P("real.jpg"), P("alias.jpg")));
    TConvertOptions o = Options(1);
    o.DeleteOriginals = true;
    o.RotationIndex = 1;
    const TConvertOutcome outcome = ConvertOneImage(P("alias.jpg"), o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted);
    EXPECT_EQ(outcome.OutputPath, P("alias.jpg"));
    EXPECT_FALSE(QFileInfo(P("alias.jpg")).isSymLink());
    EXPECT_EQ(ReadImage(P("alias.jpg")).size(), QSize(30, 40));
    EXPECT_EQ(FileHash(P("real.jpg")), real);
}
