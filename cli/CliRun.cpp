#include "CliRun.h"

#include "CliArguments.h"
#include "FileStreamW.h"
#include "NativeNames.h"

#include <cstring>
#include <exception>

#include <sys/stat.h>

namespace {

// The system's text for an errno value, or ours for a source that is no regular file.
QString SystemReason(int errorNumber) {
    if (errorNumber == NotARegularFile)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Why a file was not converted, as its line on standard error says.
QString FailureReason(const TEntryResult& result) {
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

// Why a converted file's original was not deleted.
QString KeptReason(const TConvertOutcome& outcome) {
    if (outcome.ErrorNumber != 0)
        return QStringLiteral("original kept: the output's folder could not be synced: %1")
            .arg(SystemReason(outcome.ErrorNumber));
    return QStringLiteral("original kept: it changed while it was converted");
}

bool IsFolder(const QString& path) {
    struct stat st {};
    return ::stat(NativeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress,
           const TConvertFunction& convert) {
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
    if (command.Options.SaveToDir && !IsFolder(command.Options.OutputDir)) {
        err << "quarvel-cli: output folder '" << command.Options.OutputDir << "' does not exist\n";
        err.flush();
        return 2;
    }

    const QStringList& files = command.Files;
    const qsizetype count = files.size();
    TBatch batch(files, TBatch::DefaultInFlight(), convert);
    TProgressLine line(err, progress);
    QObject::connect(
        &batch, &TBatch::EntryFinished, &batch, [&](int index, const TEntryResult& result) {
            line.Clear();
            if (result.Outcome.Result == TConvertResult::Converted && !result.BatchError) {
                out << files[index] << " -> " << result.Outcome.OutputPath << "\n";
                out.flush();
                if (result.Outcome.SourceKept) {
                    err << files[index] << ": " << KeptReason(result.Outcome) << "\n";
                    err.flush();
                }
            } else {
                err << files[index] << ": " << FailureReason(result) << "\n";
                err.flush();
            }
            if (index + 1 < count)
                line.Show(index + 2, count, files[index + 1]);
        });
    if (count > 0)
        line.Show(1, count, files[0]);
    batch.Run([&](int) { return command.Options; });
    return batch.Failed() == 0 ? 0 : 1;
}
