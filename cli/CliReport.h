// What quarvel-cli prints besides its plain lines: the JSON report (one object per entry, then a
// summary) and the progress bar kept on a terminal.
#pragma once

#include <QString>

#include <cstdint>

// What became of one entry, as the report tells it.
enum class TEntryStatus { Converted, Skipped, ReadFailed, WriteFailed };

struct TEntryReport {
    QString Source;
    QString Output; // the file written or kept; empty when none
    TEntryStatus Status = TEntryStatus::ReadFailed;
    QString Reason; // why it failed or was skipped, or a remark on a converted one; else empty
    int Width = -1; // of the output picture; -1 when unknown
    int Height = -1;
    std::int64_t Bytes = -1; // size of the output file; -1 when none
    std::int64_t Milliseconds = 0;

    // Size target and smaller original: the quality a size target reached (-1: none), and
    // whether the source's bytes were copied; "quality" and "original_copied" in JSON, only
    // when they apply.
    int Quality = -1;
    bool OriginalCopied = false;
    // Converted, but the source is never deleted, whatever the options: "damaged" (the decoder
    // found its data cut short or broken) or "jpeg-not-repacked" (a JPEG for JPEG XL whose pixels
    // went out without loss as it could not be repacked); "source_kept" in JSON, only when set.
    QString SourceKept;
};

// "converted", "skipped", "read-failed", "write-failed".
const char* StatusName(TEntryStatus status);

// A JSON string with its quotes; control characters, quotes and backslashes escaped. A byte of a
// file name that is not UTF-8 (NativeNames.h) shows as U+FFFD.
QString JsonString(const QString& text);

// {"source":...,"output":...,"status":...,"reason":...,"width":...,"height":...,"bytes":...,
// "ms":...}; unknown values are null. A source or output name that is not valid UTF-8 (a Linux
// file name is bytes) is also given exactly, its bytes in standard base64, as "source_base64" or
// "output_base64"; these fields appear only for such names.
QString JsonEntryLine(const TEntryReport& entry);

struct TRunCounts {
    int Entries = 0;
    int Converted = 0;
    int Skipped = 0;
    int ReadFailed = 0;
    int WriteFailed = 0;
};

// {"summary":{"entries":...,"converted":...,"skipped":...,"read-failed":...,"write-failed":...,
// "ms":...}}
QString JsonSummaryLine(const TRunCounts& counts, std::int64_t milliseconds);

// One line of the progress bar, at most `columns` characters:
// "[#######.............]  37/100  12.5/s  0:05 left  name.jpg" (the name cut from the left as
// needed). The rate and the time left appear once something is done.
QString ProgressBarText(qsizetype done, qsizetype total, std::int64_t elapsedMs,
                        const QString& current, int columns);
