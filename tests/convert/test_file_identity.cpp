// Which file a path names: one key for every spelling of a directory entry, whether or not its
// file exists yet; "the same existing file" and its key through links.
#include "FileIdentity.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class FileIdentityTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString P(const QString& name) const { return Dir.path() + u'/' + name; }
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath("real/sub"));
        ASSERT_TRUE(WriteFile(P("real/a.png"), "a"));
        ASSERT_TRUE(WriteFile(P("real/b.png"), "b"));
        ASSERT_TRUE(QFile::link(P("real"), P("alias")));
        ASSERT_TRUE(QFile::link(P("real/a.png"), P("soft.png")));
        ASSERT_EQ(::link(QFile::encodeName(P("real/a.png")).constData(),
                         QFile::encodeName(P("hard.png")).constData()),
                  0);
    }
};

TEST_F(FileIdentityTest, OneKeyForEverySpellingOfAPlace) {
    struct Case {
        const char* A;
        const char* B;
        bool Same;
    };
    const Case cases[] = {
        {"real/a.png", "real/./a.png", true},
        {"real/a.png", "real/sub/../a.png", true},
        {"real/a.png", "alias/a.png", true},     // the folder through a link
        {"real/new.jpg", "alias/new.jpg", true}, // a file that does not exist yet
        {"gone/x.jpg", "gone/./x.jpg", true},    // nor its folder
        {"real/a.png", "real/A.png", false},     // letter case counts
        {"real/a.png", "real/b.png", false},
        {"real/a.png", "soft.png", false}, // another directory entry, though one file
        {"real/a.png", "hard.png", false},
        {"real/new.jpg", "real/sub/new.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.B);
        EXPECT_EQ(PlaceKey(P(c.A)) == PlaceKey(P(c.B)), c.Same);
    }
    // A relative spelling is taken from the working folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(P("real")));
    EXPECT_EQ(PlaceKey("a.png"), PlaceKey(P("alias/a.png")));
    QDir::setCurrent(before);
}

TEST_F(FileIdentityTest, SameExistingFileThroughLinks) {
    EXPECT_TRUE(IsSameFile(P("real/a.png"), P("alias/a.png")));
    EXPECT_TRUE(IsSameFile(P("real/a.png"), P("soft.png")));
    EXPECT_TRUE(IsSameFile(P("real/a.png"), P("hard.png")));
    EXPECT_FALSE(IsSameFile(P("real/a.png"), P("real/b.png")));
    EXPECT_FALSE(IsSameFile(P("real/new.jpg"), P("real/new.jpg"))); // no such file
    EXPECT_FALSE(IsSameFile(QString(), QString()));
    // One key for every name of an existing file; the place for one that does not exist yet.
    EXPECT_EQ(FileKey(P("hard.png")), FileKey(P("soft.png")));
    EXPECT_EQ(FileKey(P("hard.png")), FileKey(P("alias/a.png")));
    EXPECT_NE(FileKey(P("real/a.png")), FileKey(P("real/b.png")));
    EXPECT_EQ(FileKey(P("real/new.jpg")), PlaceKey(P("alias/new.jpg")));
    // A symbolic link is reached under its own place and that of the file it leads to.
    const std::vector<QString> keys = PlaceKeys(P("soft.png"));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], PlaceKey(P("soft.png")));
    EXPECT_EQ(keys[1], PlaceKey(P("real/a.png")));
    EXPECT_EQ(PlaceKeys(P("alias/a.png")), std::vector<QString>{PlaceKey(P("real/a.png"))});
}

} // namespace
