// The test for a folder.
#include "Folders.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks FolderExists against a temporary folder: directories pass with or without a trailing
// slash, while a regular file fails even with a slash after it, as do a missing name and an empty
// path.
TEST(Folders, FolderExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file.png"));
    ASSERT_TRUE(WriteFile(file, {}));
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_TRUE(FolderExists(dir.path() + "/"));
    EXPECT_TRUE(FolderExists(QStringLiteral("/")));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(file + "/"));
    EXPECT_FALSE(FolderExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(FolderExists(QString()));
}
