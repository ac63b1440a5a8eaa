// Files that declare far more than they hold, as the conversion meets them: refused as unreadable
// with the reason in the outcome, nothing written or deleted, and no reader's big allocation on
// the way, the batch's memory estimate of the entry included.
#include "ConvertImage.h"
#include "EntryMemory.h"
#include "HostileFiles.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

class RefusedFilesTest : public TTempFolderTest {};

TEST_F(RefusedFilesTest, ReadFailsWithTheReasonAndLeavesEverything) {
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"text.png", PngWithOverlongTextChunk(), "past the end of the file"},
        {"screen.gif", GifWithTinyFrame(), "first frame covers 1 x 1"},
        {"empty.bmp", EmptyRunLengthBmp(), "run-length BMP"},
        {"cut.jpg", JpegCutShort(), "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = P(c.Name);
        ASSERT_TRUE(WriteFile(source, c.Bytes));
        for (const bool fit : {false, true}) {
            TConvertOptions o;
            o.FormatIndex = 2; // png
            o.Resize = fit;
            o.XText = o.YText = QStringLiteral("800");
            o.DeleteOriginals = true;
            const long growth = PeakGrowthKB([&] { (void)ConvertOneImage(source, o); });
            EXPECT_GE(growth, 0);
            EXPECT_LT(growth, 64 * 1024);
            const TConvertOutcome outcome = ConvertOneImage(source, o);
            EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
            EXPECT_EQ(outcome.Cause, TResultStatus::Refused);
            EXPECT_TRUE(outcome.Reason.startsWith(QLatin1String("could not read: ")));
            EXPECT_TRUE(outcome.Reason.contains(QLatin1String(c.Reason)))
                << outcome.Reason.toStdString();
        }
        EXPECT_EQ(ReadFile(source), c.Bytes);
        // The estimate reads the header with a general reader: it must not see the PNG chunk.
        const long growth =
            PeakGrowthKB([&] { (void)EstimatedEntryMemory(source, TConvertOptions()); });
        EXPECT_GE(growth, 0);
        EXPECT_LT(growth, 64 * 1024);
    }
    EXPECT_EQ(FolderEntries(Dir.path()),
              QStringList({"cut.jpg", "empty.bmp", "screen.gif", "text.png"}));
}

} // namespace
