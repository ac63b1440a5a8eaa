#include "CliRun.h"

#include "CliArguments.h"
#include "EntryMemory.h"
#include "ParallelEntries.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

TCliBatch::TCliBatch(const TConvertOptions& options, const QStringList& files)
    : FOptions(options), FFiles(files), FPlanner(files) {}

TCliEntryReport TCliBatch::ConvertEntry(qsizetype i) {
    TCliEntryReport report;
    report.Source = FFiles[i];
    try {
        const TConvertOutcome outcome = ConvertOneImage(report.Source, FOptions, &FPlanner);
        switch (outcome.Result) {
        case TConvertResult::Converted:
            report.Converted = true;
            report.OutputPath = outcome.OutputPath;
            break;
        case TConvertResult::ReadFailed: {
            const QFileInfo info(report.Source);
            if (!info.exists())
                report.Reason = QStringLiteral("could not read: no such file");
            else if (info.isDir())
                report.Reason = QStringLiteral("could not read: is a folder");
            else
                report.Reason = QStringLiteral("could not read: not a picture it can decode");
            break;
        }
        case TConvertResult::WriteFailed:
            report.Reason = QStringLiteral("could not write %1").arg(outcome.FailedPath);
            break;
        }
    } catch (const std::exception& e) {
        report.Reason = QStringLiteral("error: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return report;
}

namespace {

// A progress line that the next report or the end wipes out again.
class TProgressLine {
public:
    TProgressLine(QTextStream& err, bool enabled) : FErr(err), FEnabled(enabled) {}
    ~TProgressLine() { Clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void Show(qsizetype number, qsizetype total, const QString& current) {
        if (!FEnabled)
            return;
        FErr << "\r\033[K[" << number << '/' << total << "] " << current;
        FErr.flush();
        FShown = true;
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
    bool FShown = false;
};

} // namespace

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress) {
    const TCliCommand command = ParseCliArguments(arguments);
    switch (command.Kind) {
    case TCliCommand::TKind::Help:
        out << CliUsage();
        out.flush();
        return 0;
    case TCliCommand::TKind::UsageError:
        err << "quarvel-cli: " << command.Error << "\n"
            << "Try 'quarvel-cli --help' for more information.\n";
        err.flush();
        return 2;
    case TCliCommand::TKind::Convert:
        break;
    }
    if (command.Options.SaveToDir && !QFileInfo(command.Options.OutputDir).isDir()) {
        err << "quarvel-cli: output folder '" << command.Options.OutputDir << "' does not exist\n";
        err.flush();
        return 2;
    }

    TCliBatch batch(command.Options, command.Files);
    TProgressLine line(err, progress);
    int failed = 0;
    // Two entries at once where no output name can depend on the order; reports in entry order.
    const int workers = OutputsIndependent(command.Files, command.Options)
                            ? int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 2))
                            : 1;
    std::vector<TCliEntryReport> reports(std::size_t(batch.Count()));
    if (batch.Count() > 0)
        line.Show(1, batch.Count(), batch.Source(0));
    RunEntriesInOrder(
        batch.Count(), workers,
        [&](qsizetype i) { reports[std::size_t(i)] = batch.ConvertEntry(i); },
        [&](qsizetype i) {
            const TCliEntryReport report = std::move(reports[std::size_t(i)]);
            line.Clear();
            if (report.Converted) {
                out << report.Source << " -> " << report.OutputPath << "\n";
                out.flush();
            } else {
                ++failed;
                err << report.Source << ": " << report.Reason << "\n";
                err.flush();
            }
            if (i + 1 < batch.Count())
                line.Show(i + 2, batch.Count(), batch.Source(i + 1));
        },
        [&](qsizetype i) { return EstimatedEntryMemory(batch.Source(i), command.Options); },
        SideBySideMemory);
    return failed == 0 ? 0 : 1;
}
