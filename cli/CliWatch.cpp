#include "CliWatch.h"

#include "Formats.h"
#include "NativeNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>

#include <dirent.h>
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

// A writer's close or a move into the folder makes a candidate; an open, a write or another close
// of a candidate begins its wait anew (inotify does not tell an open for writing from one for
// reading: any open does).
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_OPEN | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

// The names in `folder` as the file system holds them, in order; none when it cannot be read.
QStringList FolderNames(const QString& folder) {
    QStringList names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(NativeName(folder).constData()),
                                                  ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get()))
        names << NameFromNative(QByteArray(entry->d_name));
    names.sort();
    return names;
}

} // namespace

TWatchStopSignals::TWatchStopSignals() {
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

TWatchStopSignals::~TWatchStopSignals() {
    if (FRead < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &FOld[i], nullptr);
    ::close(FRead);
    ::close(StopPipe);
    StopPipe = -1;
}

TFolderWatcher::TFolderWatcher(const TCliCommand& command, QTextStream& out, QTextStream& err,
                               const TConvertFunction& convert, int inotify, int stop,
                               std::chrono::milliseconds settle)
    : FCommand(command), FOut(out), FErr(err), FConvert(convert), FInotify(inotify), FStop(stop),
      FSettle(settle), FDir(QDir::cleanPath(QDir(command.WatchDir).absolutePath())) {
    const QFileInfo info(FDir);
    FParent = info.absolutePath();
    FName = info.fileName();
    Reset();
}

TFolderWatcher::~TFolderWatcher() = default;

bool TFolderWatcher::Start() {
    // The pictures there before the watch begins: a picture written once it has begun has an
    // event to tell of it and is never counted among them.
    Scan(TWatchClock::now(), true);
    FParentWatch = ::inotify_add_watch(FInotify, NativeName(FParent).constData(), kParentEvents);
    if (FParentWatch < 0 || !WatchFolder()) {
        FErr << "quarvel-cli: cannot watch '" << FCommand.WatchDir
             << "': " << QString::fromLocal8Bit(std::strerror(errno)) << "\n";
        FErr.flush();
        return false;
    }
    return true;
}

bool TFolderWatcher::Serve(TWatchClock::time_point now) {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(FInotify, buffer, sizeof buffer);
        if (got <= 0)
            return true; // nothing more for now (EAGAIN)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (!Handle(event->wd, event->mask, event->len > 0 ? QByteArray(event->name) : "", now))
                return false;
        }
    }
}

bool TFolderWatcher::Handle(int watch, std::uint32_t mask, const QByteArray& name,
                            TWatchClock::time_point now) {
    if (mask & IN_Q_OVERFLOW) {
        // Events were lost: whatever they told is in the folder now.
        if (FFolderWatch >= 0 || (IsFolderNamed(FDir) && WatchFolder()))
            Scan(now, false);
        return true;
    }
    const QString path = FDir + u'/' + NameFromNative(name);
    if (watch == FFolderWatch) {
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            if (mask & IN_MOVE_SELF)
                ::inotify_rm_watch(FInotify, FFolderWatch);
            FFolderWatch = -1;
            // A new folder of that name holds new files: names written or converted before are
            // no longer ours.
            Reset();
            FOut << "folder " << FCommand.WatchDir << " is gone; waiting for it\n";
            FOut.flush();
        } else if (name.isEmpty() || mask & IN_ISDIR) {
            // the folder itself, or a folder in it
        } else if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
            Expect(path, now);
        } else if (const auto waiting = FWaitingAt.find(path); waiting != FWaitingAt.end()) {
            Wait(waiting->second, now); // opened or written again
        }
    } else if (watch == FParentWatch) {
        if (mask & IN_IGNORED)
            return false; // the parent itself is gone
        if (FFolderWatch < 0 && mask & IN_ISDIR && NameFromNative(name) == FName && WatchFolder())
            Scan(now, false);
    }
    return true;
}

bool TFolderWatcher::TakeDue(TWatchClock::time_point now) {
    while (!FWaiting.empty() && FWaiting.front().Due <= now) {
        if (StopAsked())
            return false;
        const auto first = FWaiting.begin();
        const auto state = CurrentFileState(first->Path);
        if (state && state != first->State) {
            // Changed while no event told of it (written through a mapping, or the event is
            // still to be read): it has not settled.
            first->State = state;
            Wait(first, now);
            continue;
        }
        const QString path = first->Path;
        FWaitingAt.erase(path);
        FWaiting.pop_front();
        if (state)
            Take(path, *state);
    }
    return true;
}

std::optional<TWatchClock::time_point> TFolderWatcher::NextDue() const {
    if (FWaiting.empty())
        return std::nullopt;
    return FWaiting.front().Due;
}

bool TFolderWatcher::WatchFolder() {
    FFolderWatch = ::inotify_add_watch(FInotify, NativeName(FDir).constData(), kFolderEvents);
    if (FFolderWatch < 0)
        return false;
    FOut << "watching " << FCommand.WatchDir << "\n";
    FOut.flush();
    return true;
}

void TFolderWatcher::Reset() {
    FOutputs.clear();
    FDone.clear();
    FSeen.clear();
    FWaiting.clear();
    FWaitingAt.clear();
    FPlanner.emplace(std::vector<TNativeName>{});
}

void TFolderWatcher::Scan(TWatchClock::time_point now, bool asDone) {
    for (const QString& name : FolderNames(FDir)) {
        const QString path = FDir + u'/' + name;
        if (!Wanted(path) || !IsRegularFileNamed(path))
            continue;
        if (!asDone) {
            Expect(path, now);
        } else if (const auto state = CurrentFileState(path)) {
            See(path);
            FDone[path] = *state;
        }
    }
}

bool TFolderWatcher::Wanted(const QString& path) const {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return !name.startsWith(u'.') && HasReadableExtension(name) && !FOutputs.count(PlaceKey(path));
}

void TFolderWatcher::See(const QString& path) {
    if (FSeen.insert(path).second)
        FPlanner->AddSourceName(TNativeName(path));
}

void TFolderWatcher::Expect(const QString& path, TWatchClock::time_point now) {
    if (!Wanted(path))
        return;
    See(path);
    auto waiting = FWaitingAt.find(path);
    if (waiting == FWaitingAt.end()) {
        FWaiting.push_back({path, now, std::nullopt});
        waiting = FWaitingAt.emplace(path, std::prev(FWaiting.end())).first;
    }
    waiting->second->State = CurrentFileState(path);
    Wait(waiting->second, now);
}

void TFolderWatcher::Wait(std::list<TCandidate>::iterator candidate, TWatchClock::time_point now) {
    candidate->Due = now + FSettle;
    FWaiting.splice(FWaiting.end(), FWaiting, candidate);
}

bool TFolderWatcher::StopAsked() const {
    pollfd stop{FStop, POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0 && (stop.revents & POLLIN);
}

void TFolderWatcher::Take(const QString& path, const TFileState& state) {
    if (const auto done = FDone.find(path); done != FDone.end() && done->second == state)
        return;
    // An output's name stays held for its own source alone: a later version of the same source
    // writes it again, and another source's output (a.png beside a.jpg, both to a.webp) takes a
    // name of its own instead of replacing it, also once that first source is gone.
    const auto earlier = FOutputOf.find(path);
    if (earlier != FOutputOf.end())
        FPlanner->Release(earlier->second);
    const TConvertOutcome outcome = FConvert(path, FCommand.Options, &*FPlanner);
    if (earlier != FOutputOf.end() && outcome.OutputPath != earlier->second)
        FPlanner->Reserve(earlier->second, path); // not written over: still held
    if (outcome.Result == TConvertResult::Converted) {
        FOutputOf[path] = outcome.OutputPath;
        // Its place is kept too, so that the output itself is never taken as a source.
        FOutputs.insert(PlaceKey(outcome.OutputPath));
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

int RunWatch(const TCliCommand& command, QTextStream& out, QTextStream& err,
             const TConvertFunction& convert, std::chrono::milliseconds settle) {
    if (!IsFolderNamed(command.WatchDir)) {
        err << "quarvel-cli: folder '" << command.WatchDir << "' does not exist\n";
        err.flush();
        return 2;
    }
    const TWatchStopSignals stop;
    const TFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (stop.Fd() < 0 || inotify.Get() < 0) {
        err << "quarvel-cli: cannot watch folders: " << QString::fromLocal8Bit(std::strerror(errno))
            << "\n";
        err.flush();
        return 1;
    }
    TFolderWatcher watcher(command, out, err, convert, inotify.Get(), stop.Fd(), settle);
    if (!watcher.Start())
        return 1;
    for (;;) {
        int timeout = -1;
        if (const auto due = watcher.NextDue()) {
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(*due - TWatchClock::now()).count();
            timeout = int(std::clamp<std::int64_t>(wait, 0, INT_MAX));
        }
        pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {inotify.Get(), POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN)
            break;
        if ((fds[1].revents & POLLIN) && !watcher.Serve(TWatchClock::now())) {
            err << "quarvel-cli: the folder above '" << command.WatchDir
                << "' is gone; stopped watching\n";
            err.flush();
            out << "stopped\n";
            out.flush();
            return 1;
        }
        if (!watcher.TakeDue(TWatchClock::now()))
            break;
    }
    out << "stopped\n";
    out.flush();
    return 0;
}
