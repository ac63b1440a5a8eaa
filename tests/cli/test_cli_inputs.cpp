// Where quarvel-cli's entries come from: lists of names, folders walked with -R, the folders an
// output keeps below -o DIR and the names that stay apart across processes; on real folders.
#include "CliInputs.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

TEST(CliInputs, NameListsSplitAtLineEndsOrNulBytes) {
    struct Case {
        QByteArray Bytes;
        bool Null;
        QStringList Names;
    };
    const Case cases[] = {
        {"a.jpg\nb c.png\n", false, {"a.jpg", "b c.png"}},
        {"a.jpg\n\n\nb.png", false, {"a.jpg", "b.png"}}, // empty lines, no last line end
        {"a.jpg\r\n", false, {"a.jpg\r"}},               // the name is what the line holds
        {QByteArray("x\ny.jpg\0z.png\0", 14), true, {"x\ny.jpg", "z.png"}},
        {QByteArray("\0\0a\0", 4), true, {"a"}},
        {"", false, {}},
        {"\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg\n", false, {QString::fromUtf8("фото.jpg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes.toStdString());
        EXPECT_EQ(SplitNameList(c.Bytes, c.Null), c.Names);
    }
}

TEST(CliInputs, KeptFoldersNeverClimbAboveTheOutputFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.png", ""},
        {"a/b/x.png", "a/b/"},
        {"./a//b/./x.png", "a/b/"},
        {"a/b/../c/x.png", "a/c/"},
        {"../../x.png", ""},
        {"../p/../../q/x.png", "q/"},
        {"/m/p/x.png", "m/p/"},
        {"/../x.png", ""},
        {"a/..", ""},
    };
    for (const auto& [name, kept] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeptFolderOf(QString::fromUtf8(name)), QString::fromUtf8(kept));
    }
}

class CliInputsFolder : public TTempFolderTest {};

// A folder given with -R stands for its pictures in name order with the folders below it kept;
// other names, hidden ones and linked folders are left out; files and folders without -R are
// entries as given.
TEST_F(CliInputsFolder, FoldersStandForThePicturesBelowThemInNameOrder) {
    for (const char* folder : {"in/b", "in/a", "in/.hidden", "elsewhere"})
        ASSERT_TRUE(QDir().mkpath(P(folder)));
    for (const char* file :
         {"in/z.jpg", "in/b/y.PNG", "in/a/x.gif", "in/a/w.tif", "in/c.bmp", "in/notes.txt",
          "in/.secret.png", "in/.hidden/h.png", "elsewhere/e.png"})
        ASSERT_TRUE(WriteFile(P(file), "bytes"));
    ASSERT_TRUE(QFile::link(P("elsewhere"), P("in/linked")));
    ASSERT_TRUE(QFile::link(P("elsewhere/e.png"), P("in/l.png")));

    const std::vector<TCliEntry> entries =
        ExpandInputs({P("in"), P("in/z.jpg"), "rel/q.png"}, true);
    QStringList sources;
    QStringList kept;
    for (const TCliEntry& e : entries) {
        sources << e.Source;
        kept << e.KeptFolder;
    }
    EXPECT_EQ(sources,
              (QStringList{P("in/a/w.tif"), P("in/a/x.gif"), P("in/b/y.PNG"), P("in/c.bmp"),
                           P("in/l.png"), P("in/z.jpg"), P("in/z.jpg"), "rel/q.png"}));
    EXPECT_EQ(kept.mid(0, 6), (QStringList{"a/", "a/", "b/", "", "", ""}));
    EXPECT_EQ(kept[7], "rel/");

    const std::vector<TCliEntry> flat = ExpandInputs({P("in")}, false);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].Source, P("in"));
}

// Pictures of one folder that differ only by extension or counter get names decided by the folder
// alone: the same for every process, and all different.
TEST_F(CliInputsFolder, StemsOfOneFolderStayApart) {
    for (const char* file : {"a.jpg", "a.png", "a (2).gif", "A.tif", "b.png", "a.txt", "c.xyz"})
        ASSERT_TRUE(WriteFile(P(file), "bytes"));
    const std::pair<const char*, const char*> expected[] = {
        {"A.tif", "A"},
        {"a (2).gif", "a (2)"},
        {"a.jpg", "a (3)"},
        {"a.png", "a (4)"},
        {"b.png", "b"},
        {"c.xyz", "c"}, // not a picture by its name: its own stem
        {"missing.png", "missing"},
    };
    TStemPlanner first;
    TStemPlanner second;
    // The second planner is asked in the other order, as another process would be.
    for (const auto& [name, stem] : expected)
        EXPECT_EQ(first.StemFor(P(name)), QString::fromUtf8(stem)) << name;
    for (auto it = std::rbegin(expected); it != std::rend(expected); ++it)
        EXPECT_EQ(second.StemFor(P(it->first)), QString::fromUtf8(it->second)) << it->first;
}

TEST_F(CliInputsFolder, KeptFoldersAreMadeInsideTheOutputFolderOnly) {
    ASSERT_TRUE(QDir().mkpath(P("out/inner")));
    ASSERT_TRUE(QDir().mkpath(P("outside")));
    ASSERT_TRUE(QFile::link(P("outside"), P("out/away")));
    ASSERT_TRUE(QFile::link(P("out/inner"), P("out/near")));
    ASSERT_TRUE(WriteFile(P("out/file"), "x"));

    TKeptFolders kept(P("out"));
    EXPECT_EQ(kept.Prepare(""), "");
    EXPECT_EQ(kept.Prepare("a/b/c/"), "");
    EXPECT_TRUE(QFileInfo(P("out/a/b/c")).isDir());
    EXPECT_EQ(kept.Prepare("near/d/"), ""); // a link that stays inside is followed
    EXPECT_TRUE(QFileInfo(P("out/inner/d")).isDir());

    const QString away = kept.Prepare("away/e/");
    EXPECT_TRUE(away.contains("outside the output folder")) << away.toStdString();
    EXPECT_TRUE(kept.Prepare("file/f/").contains("not a folder"));
    EXPECT_EQ(FolderEntries(P("outside")), QStringList{});
}
