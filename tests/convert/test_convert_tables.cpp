// The format and rotation tables, the integer conversion of the size fields and the plain output
// names.
#include "ConvertImage.h"
#include "ConvertSupport.h"

#include <gtest/gtest.h>

#include <climits>

// Tables of inputs and expected results pin down four helpers of the conversion without touching a
// file. FormatRow and RotateCode turn a chosen index into table data and answer an index outside
// their range with a null pointer or -1. StrToInt either returns an int or throws EConvertError,
// and PlainOutputPath derives the output name from the source path and the options alone.
TEST(FormatTable, EachRowHasItsExtensionAndEncoder) {
    struct Case {
        int Index;
        const char* Extension;
        int Encoder; // position in the encoder table bmp, png, gif, jpeg, tiff
    };
    const Case cases[] = {
        {0, ".bmp", 0}, {1, ".jpg", 3}, {2, ".png", 1}, {3, ".gif", 2}, {4, ".tif", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        const TFormatRow* row = FormatRow(c.Index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Index, c.Index);
        EXPECT_STREQ(row->Extension, c.Extension);
        EXPECT_EQ(row->EncoderIndex, c.Encoder);
    }
    EXPECT_EQ(FormatRow(-1), nullptr);
    EXPECT_EQ(FormatRow(5), nullptr);
}

// A valid code is the index less one. Index 0 gives the same -1 as an index out of range, so a
// caller cannot tell the two apart by the result.
TEST(RotationTable, IndexesOneToThreeGiveCodesZeroToTwo) {
    EXPECT_EQ(RotateCode(0), -1);
    EXPECT_EQ(RotateCode(1), 0);
    EXPECT_EQ(RotateCode(2), 1);
    EXPECT_EQ(RotateCode(3), 2);
    EXPECT_EQ(RotateCode(4), -1);
    EXPECT_EQ(RotateCode(-1), -1);
}

TEST(StrToInt, AcceptsDecimalAndHexadecimal) {
    struct Case {
        const char* Text;
        int Value;
    };
    // Leading blanks are skipped and a sign may stand before the hexadecimal prefix: "-$10" is
    // minus 16. INT_MIN is the edge case, since its magnitude 2147483648 does not fit a positive
    // int.
    const Case cases[] = {
        {"800", 800},
        {"0", 0},
        {"-0", 0},
        {"+15", 15},
        {"-15", -15},
        {"  42", 42},
        {"007", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.Text)), c.Value);
    }
}

TEST(StrToInt, RefusesOtherTextNamingIt) {
    // Blanks are refused after the number though allowed before it. "$80000000" is 2147483648, one
    // past INT_MAX, and must fail rather than wrap to a negative value. The last two texts hold
    // Cyrillic letters and full-width digits, which do not count as ASCII digits.
    const char* texts[] = {
        "",    " ",   "abc", "12a",        "12 ",         "1.5",       "+",
        "-",   "$",   "0x",  "2147483648", "-2147483649", "$80000000", "99999999999999999999",
        "8оо", "１２"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString q = QString::fromUtf8(text);
        try {
            StrToInt(q);
            // Reached only when StrToInt returns; the failure is recorded and the remaining texts
            // are still tried.
            ADD_FAILURE() << "no error raised";
        } catch (const EConvertError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("'%1' is not a valid integer value").arg(q));
        }
    }
}

TEST(PlainOutputPath, BesideTheSourceOrInTheOutputFolder) {
    struct Case {
        const char* Source;
        int Format;
        bool SaveToDir;
        const char* Folder;
        const char* Expected;
    };
    // Folder counts only when SaveToDir is set; otherwise the source's own folder is used. For
    // "/pics/a.b.c" the last dot cuts off ".c", leaving "a.b" to take ".gif".
    const Case cases[] = {
        {"/pics/cat.png", 1, false, "", "/pics/cat.jpg"},
        {"/pics/photo.jpeg", 2, false, "", "/pics/photo.png"},
        {"/pics/noext", 0, false, "", "/pics/noext.bmp"},
        {"/pics.d/noext", 4, false, "", "/pics.d/noext.tif"}, // a dot in a folder is no extension
        {"/pics/a.b.c", 3, false, "", "/pics/a.b.gif"},
        {"/pics/cat.JPG", 1, false, "", "/pics/cat.jpg"},
        {"/pics/.hidden", 2, false, "", "/pics/.png"}, // the extension runs from the last "."
        // In the output folder only the extension is dropped, whatever its length.
        {"/pics/cat.png", 3, true, "/out/", "/out/cat.gif"},
        {"/pics/photo.jpeg", 3, true, "/out/", "/out/photo.gif"},
        {"/pics/ab", 2, true, "/out/", "/out/ab.png"},
        {"/pics.d/x", 2, true, "/out/", "/out/x.png"},
        {"/pics/cat.png", 0, true, "/out", "/out/cat.bmp"}, // the separator is added once
        {"/pics/кот.png", 1, true, "/выход/", "/выход/кот.jpg"},
    };
    for (const Case& c : cases) {
        // "/pics/cat.png" is the source of three rows, so tell them apart by the expected path in
        // the failure message.
        SCOPED_TRACE(c.Source);
        TConvertOptions options;
        options.FormatIndex = c.Format;
        options.SaveToDir = c.SaveToDir;
        options.OutputDir = QString::fromUtf8(c.Folder);
        EXPECT_EQ(PlainOutputPath(QString::fromUtf8(c.Source), options),
                  QString::fromUtf8(c.Expected));
    }
}
