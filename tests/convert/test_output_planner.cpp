// Output names within one batch: no output may overwrite what the batch wrote or another entry's
// source; files that are neither are replaced.
#include "ConvertImage.h"
#include "FileNames.h"
#include "NativeNames.h"
#include "OutputPlanner.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class PlannerTest : public TTempFolderTest {
protected:
    void Touch(const QString& name) const {
        ASSERT_TRUE(WriteFile(P(name), "x")) << name.toStdString();
    }
};

} // namespace

TEST_F(PlannerTest, SecondWriteToOneNameGetsANumber) {
    QDir(Dir.path()).mkpath("a");
    QDir(Dir.path()).mkpath("b");
    QDir(Dir.path()).mkpath("out");
    Touch("a/cat.png");
    Touch("b/cat.png");
    Touch("b/cat.gif");
    TOutputPlanner planner({P("a/cat.png"), P("b/cat.png"), P("b/cat.gif")});
    EXPECT_EQ(planner.Reserve(P("out/cat.jpg"), P("a/cat.png")), P("out/cat.jpg"));
    EXPECT_EQ(planner.Reserve(P("out/cat.jpg"), P("b/cat.png")), P("out/cat (2).jpg"));
    EXPECT_EQ(planner.Reserve(P("out/cat.jpg"), P("b/cat.gif")), P("out/cat (3).jpg"));
}

TEST_F(PlannerTest, AnotherEntrysSourceIsNeverTheOutput) {
    Touch("a.png");
    Touch("a.jpg");
    Touch("a (2).jpg"); // also a source: the numbering skips it
    TOutputPlanner planner({P("a.png"), P("a.jpg"), P("a (2).jpg")});
    EXPECT_EQ(planner.Reserve(P("a.jpg"), P("a.png")), P("a (3).jpg"));
    // Its own source may be replaced: a JPG converted to JPG beside itself.
    EXPECT_EQ(planner.Reserve(P("a.jpg"), P("a.jpg")), P("a.jpg"));
}

TEST_F(PlannerTest, FilesThatAreNotSourcesAreReplaced) {
    Touch("a.png");
    Touch("a.bmp"); // existed before the batch, not in the list
    TOutputPlanner planner({P("a.png")});
    EXPECT_EQ(planner.Reserve(P("a.bmp"), P("a.png")), P("a.bmp"));
}

TEST_F(PlannerTest, SourcesAreMatchedByIdentityNotSpelling) {
    QDir(Dir.path()).mkpath("real");
    Touch("real/s.jpg");
    Touch("x.png");
    Touch("y.png");
    Touch("z.png");
    ASSERT_TRUE(QFile::link(P("real"), P("linkdir")));
    ASSERT_EQ(::link(QFile::encodeName(P("real/s.jpg")).constData(),
                     QFile::encodeName(P("hard.jpg")).constData()),
              0);
    ASSERT_TRUE(QFile::link(P("real/s.jpg"), P("soft.jpg")));
    TOutputPlanner planner({P("real/s.jpg"), P("x.png"), P("y.png"), P("z.png")});
    // Each of these names leads to the source real/s.jpg.
    EXPECT_EQ(planner.Reserve(P("linkdir/s.jpg"), P("x.png")), P("linkdir/s (2).jpg"));
    EXPECT_EQ(planner.Reserve(P("hard.jpg"), P("y.png")), P("hard (2).jpg"));
    EXPECT_EQ(planner.Reserve(P("real/../soft.jpg"), P("z.png")), P("real/../soft (2).jpg"));
}

TEST_F(PlannerTest, ReservationsAreMatchedBeforeTheFileExists) {
    QDir(Dir.path()).mkpath("out");
    ASSERT_TRUE(QFile::link(P("out"), P("alias")));
    Touch("a.png");
    Touch("b.png");
    TOutputPlanner planner({P("a.png"), P("b.png")});
    EXPECT_EQ(planner.Reserve(P("out/a.gif"), P("a.png")), P("out/a.gif"));
    EXPECT_EQ(planner.Reserve(P("alias/./a.gif"), P("b.png")), P("alias/./a (2).gif"));
}

TEST_F(PlannerTest, ReleasedNameIsFreeAgain) {
    Touch("a.png");
    Touch("b.png");
    TOutputPlanner planner({P("a.png"), P("b.png")});
    const QString first = planner.Reserve(P("out.tif"), P("a.png"));
    planner.Release(first);
    EXPECT_EQ(planner.Reserve(P("out.tif"), P("b.png")), P("out.tif"));
}

TEST_F(PlannerTest, NameWithoutExtensionAndSameFileListedTwice) {
    Touch("pic.jpg");
    TOutputPlanner planner({P("pic.jpg"), P("pic.jpg")});
    EXPECT_EQ(planner.Reserve(P("pic.jpg"), P("pic.jpg")), P("pic.jpg"));
    EXPECT_EQ(planner.Reserve(P("pic.jpg"), P("pic.jpg")), P("pic (2).jpg"));
    EXPECT_EQ(planner.Reserve(P("noext"), P("pic.jpg")), P("noext"));
    EXPECT_EQ(planner.Reserve(P("noext"), P("pic.jpg")), P("noext (2)"));
    EXPECT_EQ(planner.Reserve(P("dir.d/noext"), P("pic.jpg")), P("dir.d/noext"));
    EXPECT_EQ(planner.Reserve(P("dir.d/noext"), P("pic.jpg")), P("dir.d/noext (2)"));
}

TEST_F(PlannerTest, ConcurrentReservationsAreAllDistinct) {
    constexpr int Threads = 4;
    constexpr int PerThread = 50;
    Touch("s.png");
    TOutputPlanner planner({P("s.png")});
    std::vector<std::vector<QString>> got(Threads);
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < Threads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < PerThread; ++i)
                    got[t].push_back(planner.Reserve(P("o.gif"), P("s.png")));
            });
    }
    std::set<QString> all;
    for (const auto& list : got)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), std::size_t{Threads * PerThread});
    EXPECT_TRUE(all.count(P("o.gif")));
    EXPECT_TRUE(all.count(P(QStringLiteral("o (%1).gif").arg(Threads * PerThread))));
}

// A numbered name never grows past the 255 bytes a file name may have: the stem loses whole
// characters from its end (UTF-8 ones whole, a byte that is not UTF-8 as one byte).
TEST(NumberedPath, ShortensTheStemToFitTheNameLimit) {
    const struct {
        QByteArray Name; // native bytes
        int N;
        QByteArray Numbered;
    } cases[] = {
        {"x.png", 2, "x (2).png"},
        {QByteArray(251, 'n') + ".png", 2, QByteArray(247, 'n') + " (2).png"},
        {QByteArray(251, 'n') + ".png", 10, QByteArray(246, 'n') + " (10).png"},
        {QByteArray(247, 'n') + ".png", 2, QByteArray(247, 'n') + " (2).png"},
        // 125 two-byte letters: 250 + 4 + 4 bytes; two letters go.
        {QString(125, QChar(0x444)).toUtf8() + ".jpg", 2,
         QString(123, QChar(0x444)).toUtf8() + " (2).jpg"},
        // A four-byte character goes whole.
        {QByteArray(248, 'a') + "\xF0\x9F\x98\x80" + ".gif", 3, QByteArray(247, 'a') + " (3).gif"},
        {QByteArray(251, '\xFF') + ".png", 2, QByteArray(247, '\xFF') + " (2).png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.left(20).toStdString());
        const QString numbered = NumberedPath("/dir/" + NameFromNative(c.Name), c.N);
        EXPECT_EQ(NativeName(numbered), "/dir/" + c.Numbered);
        EXPECT_LE(NativeName(numbered).size() - 5, 255);
    }
}

// A 255-byte name converted beside itself, the original kept: the output takes a numbered name
// that fits.
TEST_F(PlannerTest, LongestNameGetsANumberedNameThatFits) {
    const QString source = P(QString(251, u'n') + ".png");
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(source, "PNG"));
    TConvertOptions o;
    o.FormatIndex = 2; // PNG, beside itself
    const TConvertOutcome outcome = ConvertOneImage(source, o);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
    EXPECT_EQ(outcome.OutputPath, P(QString(247, u'n') + " (2).png"));
    EXPECT_EQ(QImage(outcome.OutputPath).size(), QSize(8, 6));
}
