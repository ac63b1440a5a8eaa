/*
 * Builds the texts of the run's report: a JSON line per entry, a JSON summary and the progress
 * bar. The functions return text and keep no state between calls; printing is the caller's part.
 * The JSON is put together by hand, so names and reasons have to pass through JsonString, directly
 * or by way of OrNull, which turns empty text and negative numbers into null.
 */
#include "CliReport.h"

#include "NativeNames.h"

#include <algorithm>

const char* StatusName(TEntryStatus status) {
    switch (status) {
    case TEntryStatus::Converted:
        return "converted";
    case TEntryStatus::Skipped:
        return "skipped";
    case TEntryStatus::ReadFailed:
        return "read-failed";
    case TEntryStatus::WriteFailed:
        break;
    }
    // Reached by WriteFailed and by a value outside the enumeration, so the result is never a null
    // pointer.
    return "write-failed";
}

QString JsonString(const QString& text) {
    QString json;
    json.reserve(text.size() + 2);
    json += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The low half of a pair (U+10000 and above) is text; a lone one stands for a raw byte.
        const bool paired = c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        switch (c.unicode()) {
        case u'"':
            json += QLatin1String("\\\"");
            break;
        case u'\\':
            json += QLatin1String("\\\\");
            break;
        case u'\n':
            json += QLatin1String("\\n");
            break;
        case u'\r':
            json += QLatin1String("\\r");
            break;
        case u'\t':
            json += QLatin1String("\\t");
            break;
        default:
            if (!paired && c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
                json += QChar(0xFFFD); // a byte that is no UTF-8: exactly in the base64 field
            else if (c.unicode() < 0x20)
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
    }
    json += u'"';
    return json;
}

namespace {

QString OrNull(const QString& text) {
    return text.isEmpty() ? QStringLiteral("null") : JsonString(text);
}

// 0 is a known value and stays "0"; only negative numbers, such as the report's default of -1,
// become null.
QString OrNull(std::int64_t value) {
    return value < 0 ? QStringLiteral("null") : QString::number(value);
}

// ,"field_base64":"..." for a name that is not UTF-8; empty for any other.
QString ExactName(const char* field, const QString& name) {
    if (!HasRawBytes(name))
        return {};
    return QStringLiteral(",\"%1_base64\":\"%2\"")
        .arg(QLatin1String(field), QString::fromLatin1(NativeName(name).toBase64()));
}

} // namespace

QString JsonEntryLine(const TEntryReport& entry) {
    // One arg() call with all eight texts fills the places in a single pass. With chained calls, a
    // source named "a%2.png" would have its "%2" replaced by the output. The closing brace comes
    // last, after the optional fields, each of which brings its own leading comma.
    return QStringLiteral("{\"source\":%1,\"output\":%2,\"status\":\"%3\",\"reason\":%4,"
                          "\"width\":%5,\"height\":%6,\"bytes\":%7,\"ms\":%8")
               .arg(JsonString(entry.Source), OrNull(entry.Output),
                    QString::fromLatin1(StatusName(entry.Status)), OrNull(entry.Reason),
                    OrNull(entry.Width), OrNull(entry.Height), OrNull(entry.Bytes),
                    QString::number(entry.Milliseconds)) +
           ExactName("source", entry.Source) + ExactName("output", entry.Output) +
           (entry.Quality >= 0 ? QStringLiteral(",\"quality\":%1").arg(entry.Quality) : QString()) +
           (entry.OriginalCopied ? QStringLiteral(",\"original_copied\":true") : QString()) +
           (entry.SourceKept.isEmpty()
                ? QString()
                : QStringLiteral(",\"source_kept\":%1").arg(JsonString(entry.SourceKept))) +
           u'}';
}

QString JsonSummaryLine(const TRunCounts& counts, std::int64_t milliseconds) {
    // Chained arg() calls do no harm here: the values are numbers and cannot hold a "%".
    return QStringLiteral("{\"summary\":{\"entries\":%1,\"converted\":%2,\"skipped\":%3,"
                          "\"read-failed\":%4,\"write-failed\":%5,\"ms\":%6}}")
        .arg(counts.Entries)
        .arg(counts.Converted)
        .arg(counts.Skipped)
        .arg(counts.ReadFailed)
        .arg(counts.WriteFailed)
        .arg(milliseconds);
}

namespace {

// "0:07", "12:30", "3:04:05".
QString Clock(std::int64_t seconds) {
    // 11045 seconds: h = 3, m = 184 % 60 = 4, s = 5, shown as "3:04:05".
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 % 60;
    const std::int64_t s = seconds % 60;
    // Minutes are filled to two digits only behind an hour: 245 seconds give "4:05".
    const QString ms =
        QStringLiteral("%1:%2")
            .arg(h > 0 ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m))
            .arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + u':' + ms : ms;
}

} // namespace

QString ProgressBarText(qsizetype done, qsizetype total, std::int64_t elapsedMs,
                        const QString& current, int columns) {
    constexpr int BarWidth = 20;
    // Rounded down, so the bar is full only when all is done: 37 of 100 gives 740 / 100 = 7 marks.
    // A total of 0 gives an empty bar instead of a division by zero.
    const qsizetype filled = total > 0 ? done * BarWidth / total : 0;
    QString line = u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'.') + u']';
    const QString count = QString::number(total);
    // The done count is padded to the width of the total ("  7/100"), so the text after it does
    // not shift as the count grows.
    line += QStringLiteral("  %1/%2").arg(done, count.size()).arg(count);
    // Both values end up as divisors, so neither may be 0. 30 of 100 done in 6000 ms: the rate is
    // 5.0/s, and 70 / 5 = 14 seconds are left. The 0.5 rounds to the nearest second.
    if (done > 0 && elapsedMs > 0) {
        const double rate = double(done) * 1000.0 / double(elapsedMs);
        const auto left = static_cast<std::int64_t>(double(total - done) / rate + 0.5);
        line +=
            QStringLiteral("  %1/s  %2 left").arg(rate, 0, 'f', rate < 10 ? 1 : 0).arg(Clock(left));
    }
    if (!current.isEmpty()) {
        // What is left after the free last column and the two spaces before the name: 80 columns
        // and a line of 50 leave 27. A longer name then shows "..." and its last 24 characters;
        // with room for fewer than 8, the name is left out.
        const qsizetype room = columns - 1 - line.size() - 2;
        if (room >= 8) {
            const QString name =
                current.size() <= room ? current : QStringLiteral("...") + current.right(room - 3);
            line += QStringLiteral("  ") + name;
        }
    }
    // On a narrow terminal the bar itself is cut. With 0 columns the length would be -1, so it is
    // held at 0.
    if (line.size() > columns - 1)
        line.truncate(std::max(0, columns - 1));
    return line;
}
