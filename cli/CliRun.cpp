#include "CliRun.h"

#include "CliArguments.h"
#include "CliInputs.h"
#include "CliNotify.h"
#include "CliPresetOptions.h"
#include "CliReport.h"
#include "CliWatch.h"
#include "FileIdentity.h"
#include "FileStreamW.h"
#include "Limits.h"
#include "Load.h"
#include "NativeNames.h"
#include "Presets.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

// Why a file was not converted, as its line on standard error says.
QString FailureReason(const QString& source, const TEntryResult& result) {
    if (result.BatchError) {
        try {
            std::rethrow_exception(result.BatchError);
        } catch (const std::exception& e) {
            return QStringLiteral("error: %1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
        }
        return QStringLiteral("error: unknown exception");
    }
    const TConvertOutcome& outcome = result.Outcome;
    if (!outcome.Error.isEmpty())
        return QStringLiteral("error: %1").arg(outcome.Error);
    if (outcome.Result == TConvertResult::ReadFailed && IsFolderNamed(source))
        return QStringLiteral("could not read: is a folder (-R converts the pictures in it)");
    if (!outcome.Reason.isEmpty())
        return outcome.Reason;
    // An outcome that carries no reason of its own.
    if (outcome.Result == TConvertResult::WriteFailed) {
        if (outcome.ErrorNumber != 0)
            return QStringLiteral("could not write %1: %2")
                .arg(outcome.FailedPath, SystemReason(outcome.ErrorNumber));
        return QStringLiteral("could not write %1").arg(outcome.FailedPath);
    }
    if (outcome.ErrorNumber != 0)
        return QStringLiteral("could not read: %1").arg(SystemReason(outcome.ErrorNumber));
    return QStringLiteral("could not read: not a picture it can decode");
}

// The JSON report's name of why a converted file's source stays whatever the options; empty for
// none.
QString CaveatName(TSourceCaveat caveat) {
    switch (caveat) {
    case TSourceCaveat::Damaged:
        return QStringLiteral("damaged");
    case TSourceCaveat::JpegNotRepacked:
        return QStringLiteral("jpeg-not-repacked");
    case TSourceCaveat::None:
        break;
    }
    return {};
}

// Why a converted file's original was not deleted.
QString KeptReason(const TConvertOutcome& outcome) {
    if (!outcome.Reason.isEmpty())
        return outcome.Reason;
    if (outcome.ErrorNumber != 0)
        return QStringLiteral("original kept: the output's folder could not be synced: %1")
            .arg(SystemReason(outcome.ErrorNumber));
    return QStringLiteral("original kept: it changed while it was converted");
}

// The longest name a list may hold: the longest path the system takes (PATH_MAX).
constexpr qsizetype MaxListedName = PATH_MAX;
// Empty names in a row that make a list no list (the endless NULs of /dev/zero with -0).
constexpr qsizetype MaxEmptyNamesInARow = 65536;

// The names of a --files-from list; false, with the reason, when it cannot be read or holds a
// name longer than any path.

bool ReadNameList(const QString& list, bool nullSeparated, QStringList& names, QString& error) {
    QFile file;
    const bool opened = list == QLatin1String("-")
                            ? file.open(STDIN_FILENO, QIODevice::ReadOnly)
                            : (file.setFileName(list), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = file.errorString();
        return false;
    }
    // Read a piece at a time, so that a list with a name no path can have (the endless line of
    // /dev/zero, a file that is no list) is refused as soon as that name is too long, before it
    // fills the memory.
    const char separator = nullSeparated ? '\0' : '\n';
    QByteArray bytes;
    qsizetype nameStart = 0; // where the name being read begins
    qsizetype emptyRun = 0;  // empty names just before it
    char piece[65536];
    for (;;) {
        const qint64 got = file.read(piece, sizeof piece);
        if (got < 0) {
            error = file.errorString();
            return false;
        }
        if (got == 0)
            break;
        const qsizetype scanned = bytes.size();
        bytes.append(piece, got);
        bool tooLong = false;
        for (qsizetype end = bytes.indexOf(separator, scanned); end >= 0 && !tooLong;
             end = bytes.indexOf(separator, nameStart)) {
            tooLong = end - nameStart > MaxListedName;
            emptyRun = end == nameStart ? emptyRun + 1 : 0;
            nameStart = end + 1;
            if (emptyRun > MaxEmptyNamesInARow) {
                error = QStringLiteral("it holds more than %1 empty names in a row: not a list "
                                       "of names")
                            .arg(MaxEmptyNamesInARow);
                return false;
            }
        }
        if (tooLong || bytes.size() - nameStart > MaxListedName) {
            error = QStringLiteral("a name in it is longer than %1 bytes").arg(MaxListedName);
            return false;
        }
    }
    names = SplitNameList(bytes, nullSeparated);
    return true;
}

// The size of the output's picture and file into the report, read through the name's own bytes
// (Qt's file names would lose a name that is not UTF-8).
void MeasureOutput(const QString& output, TEntryReport& report) {
    const int fd = ::open(NativeName(output).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    report.Bytes = std::int64_t(st.st_size);
    QSize size = QImageReader(&file).size();
    if (!size.isValid() && file.seek(0)) {
        // A format Qt has no reader for here (AVIF, JPEG XL): the engine's own header reading.
        TDecodeProbe probe;
        if (ProbeEncoded(file.readAll(), probe))
            size = probe.Size;
    }
    report.Width = size.isValid() ? size.width() : -1;
    report.Height = size.isValid() ? size.height() : -1;
}

// True when `output` exists as a file other than `source` and is not older than it.
bool UpToDate(const QString& output, const QString& source) {
    struct stat out {};
    struct stat in {};
    if (::stat(NativeName(output).constData(), &out) != 0 || !S_ISREG(out.st_mode) ||
        ::stat(NativeName(source).constData(), &in) != 0 || IsSameFile(output, source))
        return false;
    if (out.st_mtim.tv_sec != in.st_mtim.tv_sec)
        return out.st_mtim.tv_sec > in.st_mtim.tv_sec;
    return out.st_mtim.tv_nsec >= in.st_mtim.tv_nsec;
}

// A progress bar that the next printed line or the end wipes out again; redrawn at most ten
// times a second.
class TProgressLine {
public:
    TProgressLine(QTextStream& err, bool enabled, int columns)
        : FErr(err), FEnabled(enabled), FColumns(columns) {
        FClock.start();
    }
    ~TProgressLine() { Clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void Show(qsizetype done, qsizetype total, const QString& current) {
        if (!FEnabled)
            return;
        const std::int64_t now = FClock.elapsed();
        if (FDrawn && now - FLastDraw < 100)
            return;
        FErr << "\r\033[K" << ProgressBarText(done, total, now, current, FColumns);
        FErr.flush();
        FShown = true;
        FDrawn = true;
        FLastDraw = now;
    }
    void Clear() {
        if (!FShown)
            return;
        FErr << "\r\033[K";
        FErr.flush();
        FShown = false;
    }

private:
    QTextStream& FErr;
    bool FEnabled;
    int FColumns;
    QElapsedTimer FClock;
    bool FShown = false;
    bool FDrawn = false;
    std::int64_t FLastDraw = 0;
};

// Outputs kept by --skip-existing: written by pool threads, read by the job's thread.
class TSkipped {
public:
    void Add(const QString& output) {
        const std::lock_guard guard(FLock);
        FOutputs.insert(output);
    }
    bool Take(const QString& output) {
        const std::lock_guard guard(FLock);
        return FOutputs.erase(output) > 0;
    }

private:
    std::mutex FLock;
    std::set<QString> FOutputs;
};

} // namespace

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress,
           const TConvertFunction& convert, int columns) {
    const TCliCommand command = ParseCliArguments(arguments);
    switch (command.Kind) {
    case TCliCommand::TKind::Help:
        out << CliUsage();
        out.flush();
        return 0;
    case TCliCommand::TKind::Version:
        out << CliVersion() << "\n";
        out.flush();
        return 0;
    case TCliCommand::TKind::UsageError:
        err << "quarvel-cli: " << command.Error << "\n"
            << "Try 'quarvel-cli --help' for more information.\n";
        err.flush();
        return 2;
    case TCliCommand::TKind::ListPresets:
        out << PresetListText();
        out.flush();
        return 0;
    case TCliCommand::TKind::Convert:
        break;
    }
    for (const QString& warning : command.Warnings)
        err << "quarvel-cli: warning: " << warning << "\n";
    err.flush();
    if (!command.SavePreset.isEmpty()) {
        QString error;
        if (!SaveUserPreset(command.SavePreset, command.Options, error)) {
            err << "quarvel-cli: " << error << "\n";
            err.flush();
            return 1;
        }
        err << "quarvel-cli: saved the preset '" << command.SavePreset << "' in "
            << PresetFile(command.SavePreset) << "\n";
        err.flush();
        if (command.Files.isEmpty() && command.FilesFrom.isEmpty() && command.WatchDir.isEmpty())
            return 0;
    }
    // Set once, before anything is decoded: every loader's size check reads it.
    if (command.MaxPixels > 0)
        SetPixelLimit(command.MaxPixels);
    const TConvertOptions& base = command.Options;
    if (base.SaveToDir && !IsFolderNamed(base.OutputDir)) {
        err << "quarvel-cli: output folder '" << base.OutputDir << "' does not exist\n";
        err.flush();
        return 2;
    }
    if (!command.WatchDir.isEmpty())
        return RunWatch(command, out, err, convert);
    QStringList inputs = command.Files;
    if (!command.FilesFrom.isEmpty()) {
        QStringList listed;
        QString error;
        if (!ReadNameList(command.FilesFrom, command.NullSeparated, listed, error)) {
            err << "quarvel-cli: cannot read the list '" << command.FilesFrom << "': " << error
                << "\n";
            err.flush();
            return 2;
        }
        inputs += listed;
    }

    QElapsedTimer runClock;
    runClock.start();
    const std::vector<TCliEntry> entries = ExpandInputs(inputs, command.Recursive);
    QStringList files;
    files.reserve(static_cast<qsizetype>(entries.size()));
    for (const TCliEntry& entry : entries)
        files << entry.Source;
    const qsizetype count = files.size();

    const int jobs = command.Jobs > 0 ? command.Jobs : TBatch::DefaultInFlight();
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < jobs)
        pool->setMaxThreadCount(jobs);

    TKeptFolders kept(base.OutputDir);
    TStemPlanner stems;
    TSkipped skipped;
    auto convertEntry = [&](const QString& source, const TConvertOptions& options,
                            TOutputPlanner* planner) {
        if (command.KeepStructure) {
            const QString refusal = kept.Prepare(options.OutputDir.mid(base.OutputDir.size()));
            if (!refusal.isEmpty()) {
                TConvertOutcome outcome;
                outcome.Result = TConvertResult::WriteFailed;
                outcome.FailedPath = PlainOutputPath(source, options);
                outcome.Error = refusal;
                return outcome;
            }
        }
        if (command.SkipExisting && planner) {
            // The name this entry would write, as the planner gives it; kept when up to date, so
            // that no later entry takes it.
            const QString path = planner->Reserve(PlainOutputPath(source, options), source);
            if (UpToDate(path, source)) {
                skipped.Add(path);
                TConvertOutcome outcome;
                outcome.Result = TConvertResult::Converted;
                outcome.OutputPath = path;
                return outcome;
            }
            planner->Release(path);
        }
        return convert(source, options, planner);
    };

    QTextStream& human = command.JsonReport ? err : out;
    TRunCounts counts;
    counts.Entries = static_cast<int>(count);
    QStringList failures; // "NAME: reason" for --notify
    TBatch batch(files, jobs, convertEntry);
    TProgressLine line(err, progress, columns);
    QObject::connect(
        &batch, &TBatch::EntryFinished, &batch, [&](int index, const TEntryResult& result) {
            line.Clear();
            TEntryReport report;
            report.Source = files[index];
            report.Milliseconds = result.Milliseconds;
            const TConvertOutcome& outcome = result.Outcome;
            if (!result.BatchError && outcome.Result == TConvertResult::Converted) {
                report.Output = outcome.OutputPath;
                if (skipped.Take(outcome.OutputPath)) {
                    report.Status = TEntryStatus::Skipped;
                    report.Reason = QStringLiteral("the output is not older than the source");
                    ++counts.Skipped;
                    human << files[index] << " -> " << outcome.OutputPath
                          << " (skipped: not older than the source)\n";
                } else {
                    report.Status = TEntryStatus::Converted;
                    ++counts.Converted;
                    human << files[index] << " -> " << outcome.OutputPath << "\n";
                }
                human.flush();
                if (!outcome.Note.isEmpty()) {
                    report.Reason = outcome.Note;
                    err << files[index] << ": " << outcome.Note << "\n";
                    err.flush();
                }
                // The note says it already when the source stays for what the conversion found.
                if (outcome.SourceKept && outcome.Caveat == TSourceCaveat::None) {
                    err << files[index] << ": " << KeptReason(outcome) << "\n";
                    err.flush();
                }
                report.Quality = outcome.TargetQuality;
                report.OriginalCopied = outcome.OriginalCopied;
                report.SourceKept = CaveatName(outcome.Caveat);
                if (command.JsonReport)
                    MeasureOutput(outcome.OutputPath, report);
            } else {
                report.Reason = FailureReason(files[index], result);
                if (!result.BatchError && outcome.Result == TConvertResult::WriteFailed) {
                    report.Status = TEntryStatus::WriteFailed;
                    ++counts.WriteFailed;
                } else {
                    report.Status = TEntryStatus::ReadFailed;
                    ++counts.ReadFailed;
                }
                err << files[index] << ": " << report.Reason << "\n";
                err.flush();
                failures << QFileInfo(files[index]).fileName() + QStringLiteral(": ") +
                                report.Reason;
            }
            if (command.JsonReport) {
                out << JsonEntryLine(report) << "\n";
                out.flush();
            }
            if (index + 1 < count)
                line.Show(index + 1, count, QFileInfo(files[index + 1]).fileName());
        });
    if (count > 0)
        line.Show(0, count, QFileInfo(files[0]).fileName());
    // The batch goes on while this thread serves its events, until it has finished.
    QEventLoop loop;
    QObject::connect(&batch, &TBatch::BatchFinished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    batch.Start([&](int index) {
        TConvertOptions options = base;
        if (command.KeepStructure) {
            const TCliEntry& entry = entries[static_cast<std::size_t>(index)];
            options.OutputDir = base.OutputDir + entry.KeptFolder;
            kept.Prepare(entry.KeptFolder); // before the batch looks at the output's folder
            options.OutputStem = stems.StemFor(entry.Source);
        }
        return options;
    });
    if (batch.Running())
        loop.exec();
    line.Clear();
    if (command.Notify)
        NotifyDesktop(RunNotice(counts.Converted, counts.Skipped,
                                counts.ReadFailed + counts.WriteFailed, failures));
    if (command.JsonReport) {
        out << JsonSummaryLine(counts, runClock.elapsed()) << "\n";
        out.flush();
    }
    // Standard output that could not be written (a reader that went away: EPIPE) lost lines the
    // user asked for; the outputs were written all the same, but the run did not do all it should.
    if (out.status() == QTextStream::WriteFailed) {
        err << "quarvel-cli: could not write to standard output\n";
        err.flush();
        return 1;
    }
    return batch.Failed() == 0 ? 0 : 1;
}
