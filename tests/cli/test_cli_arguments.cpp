// The command line of quarvel-cli.
#include "CliArguments.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

TCliCommand Parse(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return ParseCliArguments(list);
}

} // namespace

TEST(CliArguments, DefaultsAreBmpUnturnedBesideTheSource) {
    const TCliCommand c = Parse({"a.png", "b.gif"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(c.Files, (QStringList{"a.png", "b.gif"}));
    EXPECT_EQ(c.Options.FormatIndex, 0);
    EXPECT_EQ(c.Options.RotationIndex, 0);
    EXPECT_FALSE(c.Options.Resize);
    EXPECT_FALSE(c.Options.SaveToDir);
    EXPECT_FALSE(c.Options.DeleteOriginals);
}

TEST(CliArguments, FormatsMapToTheirRows) {
    const std::pair<const char*, int> cases[] = {{"bmp", 0}, {"jpg", 1},  {"png", 2}, {"gif", 3},
                                                 {"tif", 4}, {"JPEG", 1}, {"tiff", 4}};
    for (const auto& [name, index] : cases) {
        SCOPED_TRACE(name);
        const TCliCommand c = Parse({"-f", name, "x"});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(c.Options.FormatIndex, index);
    }
}

TEST(CliArguments, DegreesCounterClockwiseMapToRotationItems) {
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};
    for (const auto& [degrees, index] : cases) {
        SCOPED_TRACE(degrees);
        const TCliCommand c = Parse({"-r", degrees, "x"});
        ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
        EXPECT_EQ(c.Options.RotationIndex, index);
    }
}

TEST(CliArguments, FitOutputFolderAndDeletion) {
    const TCliCommand c =
        Parse({"--fit", "800x600", "-o", "/tmp/out", "--delete-originals", "--", "-odd.png"});
    ASSERT_EQ(c.Kind, TCliCommand::TKind::Convert);
    EXPECT_TRUE(c.Options.Resize);
    EXPECT_EQ(c.Options.XText, "800");
    EXPECT_EQ(c.Options.YText, "600");
    EXPECT_TRUE(c.Options.SaveToDir);
    EXPECT_EQ(c.Options.OutputDir, "/tmp/out/");
    EXPECT_TRUE(c.Options.DeleteOriginals);
    EXPECT_EQ(c.Files, QStringList{"-odd.png"});

    const TCliCommand d = Parse({"--fit=1X30000", "-o", "out/", "x"});
    ASSERT_EQ(d.Kind, TCliCommand::TKind::Convert);
    EXPECT_EQ(d.Options.XText, "1");
    EXPECT_EQ(d.Options.YText, "30000");
    EXPECT_EQ(d.Options.OutputDir, "out/");
}

TEST(CliArguments, HelpWinsOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_EQ(Parse({"-f", "png", "a", "--help"}).Kind, TCliCommand::TKind::Help);
    EXPECT_TRUE(CliUsage().contains("--delete-originals"));
}

TEST(CliArguments, UsageErrorsNameTheProblem) {
    struct Case {
        std::vector<const char*> Args;
        const char* Mentions;
    };
    const Case cases[] = {
        {{}, "no input files"},
        {{"-f", "png"}, "no input files"},
        {{"-f", "webp", "a"}, "webp"},
        {{"-f"}, "-f"},
        {{"-r", "45", "a"}, "45"},
        {{"-r", "-90", "a"}, "-90"},
        {{"--fit", "0x600", "a"}, "0x600"},
        {{"--fit", "800x30001", "a"}, "800x30001"},
        {{"--fit", "800", "a"}, "800"},
        {{"--fit", "x600", "a"}, "x600"},
        {{"--fit", "+8x6", "a"}, "+8x6"},
        {{"--fit", "8x6x2", "a"}, "8x6x2"},
        {{"-o", "", "a"}, "-o"},
        {{"--rotate", "90", "a"}, "--rotate"},
        {{"-x", "a"}, "-x"},
    };
    for (const Case& c : cases) {
        QStringList args;
        for (const char* a : c.Args)
            args << QString::fromUtf8(a);
        SCOPED_TRACE(args.join(' ').toStdString());
        const TCliCommand parsed = ParseCliArguments(args);
        ASSERT_EQ(parsed.Kind, TCliCommand::TKind::UsageError);
        EXPECT_TRUE(parsed.Error.contains(QString::fromUtf8(c.Mentions)))
            << parsed.Error.toStdString();
        EXPECT_FALSE(parsed.Error.contains(u'\n'));
    }
}
