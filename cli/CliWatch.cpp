#include "CliWatch.h"

#include "FileIdentity.h"
#include "Formats.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A descriptor closed on every way out.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The write end of the pipe that the stop signals are told through while the watcher runs.
int StopPipe = -1;

extern "C" void TellStop(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(StopPipe, &byte, 1);
}

// The stop signals, told through a pipe instead of ending the process at once (the handlers of
// StopSignals.h) while the watcher runs, so that the picture in hand is finished first; the
// earlier handlers are put back when it ends. Any thread may take the signal: the handler only
// writes to the pipe.
class TStopSignals {
public:
    TStopSignals() {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return;
        FRead = ends[0];
        StopPipe = ends[1];
        struct sigaction action {};
        action.sa_handler = TellStop;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            ::sigaction(kSignals[i], nullptr, &FOld[i]);
            // A signal ignored by whoever started the program (nohup) stays ignored.
            if (FOld[i].sa_handler != SIG_IGN)
                ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~TStopSignals() {
        if (FRead < 0)
            return;
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &FOld[i], nullptr);
        ::close(FRead);
        ::close(StopPipe);
        StopPipe = -1;
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;
    int Fd() const { return FRead; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction FOld[3]{};
    int FRead = -1;
};

constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

class TWatcher {
public:
    TWatcher(const TCliCommand& command, QTextStream& out, QTextStream& err,
             const TConvertFunction& convert, int inotify)
        : FCommand(command), FOut(out), FErr(err), FConvert(convert), FInotify(inotify),
          FDir(QDir::cleanPath(QDir(command.WatchDir).absolutePath())) {
        const QFileInfo info(FDir);
        FParent = info.absolutePath();
        FName = info.fileName();
    }

    // False, with the reason on `err`, when the folder or its parent cannot be watched.
    bool Start() {
        FParentWatch =
            ::inotify_add_watch(FInotify, QFile::encodeName(FParent).constData(), kParentEvents);
        if (FParentWatch < 0 || !WatchFolder()) {
            FErr << "quarvel-cli: cannot watch '" << FCommand.WatchDir
                 << "': " << QString::fromLocal8Bit(std::strerror(errno)) << "\n";
            FErr.flush();
            return false;
        }
        return true;
    }

    // Reads the events that are waiting and acts on them; false when the watch cannot go on.
    bool Serve() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(FInotify, buffer, sizeof buffer);
            if (got <= 0)
                return true; // nothing more for now (EAGAIN)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QString name =
                    event->len > 0 ? QFile::decodeName(QByteArray(event->name)) : QString();
                if (event->wd == FFolderWatch) {
                    if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                        if (event->mask & IN_MOVE_SELF)
                            ::inotify_rm_watch(FInotify, FFolderWatch);
                        FFolderWatch = -1;
                        // A new folder of that name holds new files: names written or converted
                        // before are no longer ours.
                        FOutputs.clear();
                        FDone.clear();
                        FOut << "folder " << FCommand.WatchDir << " is gone; waiting for it\n";
                        FOut.flush();
                    } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO) &&
                               !(event->mask & IN_ISDIR))
                        Take(FDir + u'/' + name);
                } else if (event->wd == FParentWatch) {
                    if (event->mask & IN_IGNORED)
                        return false; // the parent itself is gone
                    if (FFolderWatch < 0 && event->mask & IN_ISDIR && name == FName &&
                        WatchFolder())
                        TakeAll();
                }
            }
        }
    }

private:
    bool WatchFolder() {
        FFolderWatch =
            ::inotify_add_watch(FInotify, QFile::encodeName(FDir).constData(), kFolderEvents);
        if (FFolderWatch < 0)
            return false;
        FOut << "watching " << FCommand.WatchDir << "\n";
        FOut.flush();
        return true;
    }

    // The folder came back: the pictures already in it.
    void TakeAll() {
        const QStringList names = QDir(FDir).entryList(QDir::Files, QDir::Name);
        for (const QString& name : names)
            Take(FDir + u'/' + name);
    }

    void Take(const QString& path) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(u'.') || !HasReadableExtension(name) || FOutputs.count(path))
            return;
        const auto state = CurrentFileState(path);
        if (!state)
            return; // gone again
        if (const auto done = FDone.find(path); done != FDone.end() && done->second == *state)
            return;
        const TConvertOutcome outcome = FConvert(path, FCommand.Options, nullptr);
        if (outcome.Result == TConvertResult::Converted) {
            const QString output =
                QDir::cleanPath(QFileInfo(outcome.OutputPath).absoluteFilePath());
            FOutputs.insert(output);
            FOut << path << " -> " << outcome.OutputPath << "\n";
            FOut.flush();
        } else {
            QString reason = outcome.Reason;
            if (reason.isEmpty())
                reason = outcome.Error.isEmpty()
                             ? (outcome.Result == TConvertResult::WriteFailed
                                    ? QStringLiteral("could not write %1").arg(outcome.FailedPath)
                                    : QStringLiteral("could not read: not a picture it can decode"))
                             : QStringLiteral("error: %1").arg(outcome.Error);
            FErr << path << ": " << reason << "\n";
            FErr.flush();
        }
        // Looked at again after the conversion: a source that was deleted with it is gone, and a
        // kept one is not taken again while it stays as it is.
        if (const auto after = CurrentFileState(path))
            FDone[path] = *after;
        else
            FDone.erase(path);
    }

    const TCliCommand& FCommand;
    QTextStream& FOut;
    QTextStream& FErr;
    const TConvertFunction& FConvert;
    int FInotify;
    QString FDir;
    QString FParent;
    QString FName;
    int FParentWatch = -1;
    int FFolderWatch = -1;
    std::set<QString> FOutputs;
    std::map<QString, TFileState> FDone;
};

} // namespace

int RunWatch(const TCliCommand& command, QTextStream& out, QTextStream& err,
             const TConvertFunction& convert) {
    if (!QFileInfo(command.WatchDir).isDir()) {
        err << "quarvel-cli: folder '" << command.WatchDir << "' does not exist\n";
        err.flush();
        return 2;
    }
    const TStopSignals stop;
    const TFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (stop.Fd() < 0 || inotify.Get() < 0) {
        err << "quarvel-cli: cannot watch folders: " << QString::fromLocal8Bit(std::strerror(errno))
            << "\n";
        err.flush();
        return 1;
    }
    TWatcher watcher(command, out, err, convert, inotify.Get());
    if (!watcher.Start())
        return 1;
    for (;;) {
        pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {inotify.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN)
            break;
        if ((fds[1].revents & POLLIN) && !watcher.Serve()) {
            err << "quarvel-cli: the folder above '" << command.WatchDir
                << "' is gone; stopped watching\n";
            err.flush();
            out << "stopped\n";
            out.flush();
            return 1;
        }
    }
    out << "stopped\n";
    out.flush();
    return 0;
}
