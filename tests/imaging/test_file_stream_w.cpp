/*
 * Exercises a file stream on real files in a temporary folder: what each open mode permits, what
 * reads, writes, seeks and resizes return, and what a failed open leaves behind. Failure shows in
 * return values, a handle of -1 and -1 from later calls, so the tests look at the handle first.
 * Streams that write sit in inner blocks where the file is examined again once they are destroyed.
 * The last test stands apart and covers text comparison that ignores case.
 */
#include "FileStreamW.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

using FileStreamW = TTempFolderTest;

// Nothing is written here, so the 12 old bytes must vanish through the open alone. The size is
// taken both while the stream lives and after it is gone.
TEST_F(FileStreamW, CreateTruncatesAtOnceAndLeavesTheEmptyFile) {
    const QString path = P("existing.bin");
    ASSERT_TRUE(WriteFile(path, "old contents"));
    {
        TFileStreamW stream(path, ModeCreate);
        ASSERT_GT(stream.Handle(), 0);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(ReadFile(path), QByteArray()) << "truncated before anything is written";
        EXPECT_EQ(stream.GetSize(), 0);
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST_F(FileStreamW, WriteSeekReadThroughTheHandle) {
    const QString path = P("data.bin");
    {
        TFileStreamW stream(path, ModeCreate);
        ASSERT_GT(stream.Handle(), 0);
        EXPECT_EQ(stream.Write("hello world", 11), 11);
        EXPECT_EQ(stream.Position(), 11);
        EXPECT_EQ(stream.Seek(6, TSeekOrigin::Beginning), 6);
        // Zero-filled, so the five bytes read end in a null and can be taken as a string.
        char buffer[16] = {};
        EXPECT_EQ(stream.Read(buffer, 16), 5); // short read at the end
        EXPECT_EQ(std::string(buffer), "world");
        // Seek returns the offset from the start: 11 bytes less 5 is 6.
        EXPECT_EQ(stream.Seek(-5, TSeekOrigin::End), 6);
        // The position stands at 6, past the new end, and has to come back to 5.
        EXPECT_TRUE(stream.SetSize(5));
        EXPECT_EQ(stream.GetSize(), 5);
        EXPECT_EQ(stream.Position(), 5);
    }
    EXPECT_EQ(ReadFile(path), QByteArray("hello"));
    TFileStreamW reader(path, ModeReadDenyNone);
    ASSERT_GT(reader.Handle(), 0);
    EXPECT_EQ(reader.ShareMode(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 5);
    EXPECT_EQ(reader.Write("x", 1), -1) << "opened for reading only";
}

// Access and sharing of the open modes; unknown values are refused.
TEST_F(FileStreamW, OpenModes) {
    const QString path = P("modes.bin");
    ASSERT_TRUE(WriteFile(path, "abc"));
    struct Case {
        std::uint16_t mode;
        bool opens, reads, writes;
        int share;
    };
    // The share column holds what other openers may still do, so denying writes leaves
    // FILE_SHARE_READ. The row with 0xFF00 added expects the same result as ModeReadDenyNone.
    const Case cases[] = {
        {ModeRead, true, true, false, 0},
        {ModeWrite | ModeShareExclusive, true, false, true, 0},
        {ModeReadWrite | ModeShareDenyWrite, true, true, true, FILE_SHARE_READ},
        {ModeRead | ModeShareDenyRead, true, true, false, FILE_SHARE_WRITE},
        {ModeReadDenyNone, true, true, false, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {0x0040 | 0xFF00, true, true, false,
         FILE_SHARE_READ | FILE_SHARE_WRITE}, // high bits ignored
        {0x0003, false, false, false, 0},
        {0x0050, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TFileStreamW stream(path, c.mode);
        EXPECT_EQ(stream.Handle() > 0, c.opens);
        if (!c.opens) {
            EXPECT_EQ(stream.Handle(), -1);
            continue;
        }
        EXPECT_EQ(int(stream.ShareMode()), c.share);
        char b = 0;
        EXPECT_EQ(stream.Read(&b, 1) == 1, c.reads);
        // The read above may have moved the position to 1; writing at the end keeps "abc" whole
        // for the check after the loop. Two rows can write, so the file ends as "abczz".
        stream.Seek(0, TSeekOrigin::End);
        EXPECT_EQ(stream.Write("z", 1) == 1, c.writes);
    }
    EXPECT_TRUE(ReadFile(path).startsWith("abc")) << "opening never truncates";
}

TEST_F(FileStreamW, FailedOpensGiveMinusOneAndRaiseNothing) {
    const QString missing = P("missing.bin");
    const QString underFile = P("plain") + "/child.bin"; // parent is a regular file
    ASSERT_TRUE(WriteFile(P("plain"), "x"));
    // In order: no such file, a parent that is no folder, a folder itself, and an empty path.
    const QString cases[] = {missing, underFile, Dir.path(), QString()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        TFileStreamW reader(path, ModeReadDenyNone);
        EXPECT_EQ(reader.Handle(), -1);
        // Even a request for zero bytes gives -1, which keeps a failed stream distinct from an
        // empty read.
        EXPECT_EQ(reader.Read(nullptr, 0), -1);
        EXPECT_EQ(reader.GetSize(), -1);
    }
    TFileStreamW creator(underFile, ModeCreate);
    EXPECT_EQ(creator.Handle(), -1);
    TFileStreamW folder(Dir.path(), ModeCreate);
    EXPECT_EQ(folder.Handle(), -1);
    EXPECT_FALSE(QFile::exists(missing)) << "opening never creates";
}

TEST_F(FileStreamW, NonAsciiPath) {
    const QString path = P(QString::fromUtf8("Фото 日本 ü.jpg"));
    {
        TFileStreamW stream(path, ModeCreate);
        ASSERT_GT(stream.Handle(), 0);
        EXPECT_EQ(stream.Path(), path);
        stream.Write("\xFF\xD8", 2);
    }
    EXPECT_EQ(ReadFile(path), QByteArray("\xFF\xD8"));
    // The folder listing confirms the name as stored on disk, independently of the path the stream
    // reports.
    EXPECT_TRUE(
        QDir(Dir.path()).entryList(QDir::Files).contains(QString::fromUtf8("Фото 日本 ü.jpg")));
    TFileStreamW reader(path, ModeReadDenyNone);
    EXPECT_EQ(reader.GetSize(), 2);
}

TEST(WideTextEqual, CaseAndLength) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // A trailing blank counts as a difference, and case is ignored beyond ASCII too, as the
    // Cyrillic row shows. "straße" has 6 characters against 7, so an upper-casing that expands ß
    // must not make them equal.
    const Case cases[] = {
        {"image/jpeg", "IMAGE/JPEG", true},
        {"image/jpeg", "image/jpeg", true},
        {"image/jpeg", "image/jpe", false},
        {"image/jpeg", "image/jpeg ", false},
        {"image/png", "image/gif", false},
        {"", "", true},
        {"Ёжик", "ёЖИК", true},
        {"straße", "STRASSE", false}, // different lengths: never equal
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideTextEqual(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal)
            << c.a << " / " << c.b;
}
