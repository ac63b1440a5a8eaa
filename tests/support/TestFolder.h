// The GoogleTest fixture of tests that work on real files: a temporary folder of its own, removed
// with all it holds when the test ends.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TTempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // A path in the folder.
    QString P(const QString& name) const { return Dir.filePath(name); }
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
};
