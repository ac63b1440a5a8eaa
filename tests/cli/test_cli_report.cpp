// The JSON lines of quarvel-cli's report, read back by Qt's JSON reader, and its progress bar.
#include "CliNotify.h"
#include "CliReport.h"
#include "NativeNames.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// These tests hand fixed values to the functions that build report lines, the progress bar and the
// desktop notification, and compare what they return; no picture is converted. JSON lines go
// through Parsed, so fields are compared by value and not by spelling. A line that is not valid
// JSON marks the test as failed there and gives an empty object, in which later lookups find
// nothing.
QJsonObject Parsed(const QString& line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

} // namespace

TEST(CliReport, EntryLinesAreJsonWithEveryField) {
    TEntryReport converted;
    // Quotes, backslash, tab, line end and control character all need escaping in JSON. An
    // unescaped line end would also split the entry over two lines of the report.
    converted.Source = QString::fromUtf8("dir/\"quoted\" \\ tab\t nl\n \x01 фото.jpg");
    converted.Output = "out/x.png";
    converted.Status = TEntryStatus::Converted;
    converted.Width = 640;
    converted.Height = 480;
    converted.Bytes = 12345;
    converted.Milliseconds = 17;
    const QString line = JsonEntryLine(converted);
    EXPECT_FALSE(line.contains(u'\n'));
    const QJsonObject o = Parsed(line);
    // keys() returns the names sorted, so this list is alphabetical whatever their order in the
    // line. It is also complete: an extra field fails the test.
    EXPECT_EQ(o.keys(), (QStringList{"bytes", "height", "ms", "output", "reason", "source",
                                     "status", "width"}));
    EXPECT_EQ(o["source"].toString(), converted.Source);
    EXPECT_EQ(o["output"].toString(), "out/x.png");
    EXPECT_EQ(o["status"].toString(), "converted");
    EXPECT_TRUE(o["reason"].isNull());
    EXPECT_EQ(o["width"].toInt(), 640);
    EXPECT_EQ(o["height"].toInt(), 480);
    EXPECT_EQ(o["bytes"].toInt(), 12345);
    EXPECT_EQ(o["ms"].toInt(), 17);

    const std::pair<TEntryStatus, const char*> statuses[] = {
        {TEntryStatus::Skipped, "skipped"},
        {TEntryStatus::ReadFailed, "read-failed"},
        {TEntryStatus::WriteFailed, "write-failed"}};
    for (const auto& [status, name] : statuses) {
        TEntryReport failed;
        failed.Source = "a.png";
        failed.Status = status;
        failed.Reason = "could not read: no such file";
        const QJsonObject f = Parsed(JsonEntryLine(failed));
        EXPECT_EQ(f["status"].toString(), name);
        EXPECT_EQ(f["reason"].toString(), failed.Reason);
        // isNull is false for a missing key, so a failed entry has to carry these fields, with
        // null in them.
        for (const char* unknown : {"output", "width", "height", "bytes"})
            EXPECT_TRUE(f[unknown].isNull()) << unknown;
    }

    TRunCounts counts{7, 3, 2, 1, 1};
    const QJsonObject s = Parsed(JsonSummaryLine(counts, 900))["summary"].toObject();
    EXPECT_EQ(s["entries"].toInt(), 7);
    EXPECT_EQ(s["converted"].toInt(), 3);
    EXPECT_EQ(s["skipped"].toInt(), 2);
    EXPECT_EQ(s["read-failed"].toInt(), 1);
    EXPECT_EQ(s["write-failed"].toInt(), 1);
    EXPECT_EQ(s["ms"].toInt(), 900);
}

// A name that is not UTF-8 shows its bad bytes as U+FFFD and is given exactly in base64; a name
// of valid UTF-8 (one beyond U+FFFF among it) is given as it is, without the extra field.
TEST(CliReport, NamesThatAreNotUtf8AreGivenExactly) {
    TEntryReport entry;
    // E9 opens a three-byte sequence that the space breaks off, and FF never occurs in UTF-8, so
    // each becomes one U+FFFD.
    entry.Source = NameFromNative(QByteArray("in/caf\xE9 \xFF.png"));
    entry.Output = NameFromNative(QByteArray("out/caf\xE9 \xFF.jpg"));
    entry.Status = TEntryStatus::Converted;
    entry.Width = 4;
    entry.Height = 3;
    entry.Bytes = 99;
    const QJsonObject o = Parsed(JsonEntryLine(entry));
    EXPECT_EQ(o["source"].toString(), QString::fromUtf8("in/caf\uFFFD \uFFFD.png"));
    EXPECT_EQ(QByteArray::fromBase64(o["source_base64"].toString().toLatin1()),
              QByteArray("in/caf\xE9 \xFF.png"));
    EXPECT_EQ(QByteArray::fromBase64(o["output_base64"].toString().toLatin1()),
              QByteArray("out/caf\xE9 \xFF.jpg"));
    EXPECT_EQ(o["width"].toInt(), 4);

    // In UTF-16 both characters are surrogate pairs, U+10080 being D800 DC80. Neither half may be
    // taken for a bad byte.
    entry.Source = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x90\x82\x80.png"); // U+1F600 U+10080
    entry.Output = QStringLiteral("plain.jpg");
    const QJsonObject plain = Parsed(JsonEntryLine(entry));
    EXPECT_EQ(plain["source"].toString(), entry.Source);
    EXPECT_FALSE(plain.contains("source_base64"));
    EXPECT_FALSE(plain.contains("output_base64"));
}

TEST(CliReport, ProgressBarShowsCountRateAndTimeLeft) {
    struct Case {
        qsizetype Done, Total;
        std::int64_t Ms;
        const char* Current;
        int Columns;
        const char* Line;
    };
    // The bar has 20 cells, filled in whole steps: 999 of 1000 fills 19. Time left is the average
    // time per entry times the entries left, to the nearest second: 37 in 2960 ms is 80 ms each,
    // so 963 more take 77.04 s, shown as 1:17. With nothing done there is no average, and rate and
    // time are left out.
    const Case cases[] = {
        {0, 4, 0, "a.jpg", 80, "[....................]  0/4  a.jpg"},
        {1, 4, 500, "b.jpg", 80, "[#####...............]  1/4  2.0/s  0:02 left  b.jpg"},
        {37, 1000, 2960, "", 80, "[....................]    37/1000  13/s  1:17 left"},
        {999, 1000, 3600000, "", 80, "[###################.]   999/1000  0.3/s  0:04 left"},
        {1, 40000, 1000, "", 80, "[....................]      1/40000  1.0/s  11:06:39 left"},
        {2, 4, 1000, "a-very-long-file-name.jpg", 60,
         "[##########..........]  2/4  2.0/s  0:01 left  ...-name.jpg"},
        {2, 4, 1000, "name.jpg", 40, "[##########..........]  2/4  2.0/s  0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const QString line =
            ProgressBarText(c.Done, c.Total, c.Ms, QString::fromUtf8(c.Current), c.Columns);
        EXPECT_EQ(line, QString::fromUtf8(c.Line));
        // One column always stays free. At 60 columns the name loses its front to bring the line
        // to 59 characters; at 40 the name is gone and the rest is cut at 39.
        EXPECT_LT(line.size(), c.Columns);
    }
}

// The notification's body is markup to the desktop's service: names holding "&", "<" or ">" are
// shown as they are, never as markup or a link.
TEST(CliReport, NotificationBodyEscapesMarkup) {
    const TRunNotice notice =
        RunNotice(1, 0, 2, {"/p/a&b.jpg: could not read", "/p/<b>x</b>.png: could not read"});
    EXPECT_EQ(notice.Summary, QStringLiteral("Quarvel: 1 converted, 2 failed"));
    // Each character is escaped exactly once: the ampersand brought in by an escaped bracket must
    // not be escaped again.
    EXPECT_EQ(notice.Body, QStringLiteral("/p/a&amp;b.jpg: could not read\n"
                                          "/p/&lt;b&gt;x&lt;/b&gt;.png: could not read"));
}
