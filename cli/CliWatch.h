// quarvel-cli --watch DIR: converts every picture that appears in DIR with the options of the
// command line (normally a --preset), until a stop signal.
//
// A picture becomes a candidate when its writer closes it (inotify IN_CLOSE_WRITE) or when it is
// moved or renamed into the folder (IN_MOVED_TO), and it is taken only once it has settled: left
// alone for the settle interval (another open, write or close starts the wait anew) and with the
// same size and modification time at the end of the wait as at its start. So a file written in
// pieces, through one handle or by a writer that closes and opens it again, is converted once,
// when it is whole. A file is not converted again while it stays as it was converted (same
// identity, size and time); the pictures in DIR when the watch begins count as converted. Hidden
// names, names without a picture's extension and the outputs this run wrote (matched by the
// folder's device and inode and the name, however -o spells the folder) are left alone, so outputs
// are never converted in turn. An output never replaces a picture the watcher has seen in DIR: it
// takes a numbered name instead. When the kernel's event queue overflows, the folder is looked
// through and every picture not converted yet is taken. When DIR is removed (or moved away) the
// watcher waits for a folder of that name to come back in its parent and converts the pictures it
// finds in it. SIGTERM, SIGINT and SIGHUP end it after the picture in hand, with exit status 0.
//
// It prints "watching DIR" each time the folder is watched (at the start and after it came back),
// "SOURCE -> OUTPUT" per converted picture, "SOURCE: reason" on `err` per failure, and
// "stopped" at the end.
#pragma once

#include "Batch.h"
#include "CliArguments.h"
#include "FileIdentity.h"
#include "OutputPlanner.h"

#include <QTextStream>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <set>

using TWatchClock = std::chrono::steady_clock;

// How long a picture must be left alone after its writer closed it before it is taken.
constexpr std::chrono::milliseconds DefaultSettleInterval{1000};

int RunWatch(const TCliCommand& command, QTextStream& out, QTextStream& err,
             const TConvertFunction& convert,
             std::chrono::milliseconds settle = DefaultSettleInterval);

// SIGINT, SIGTERM and SIGHUP, told through a pipe that Fd() reads instead of ending the process
// at once (the handlers of StopSignals.h) while it lives, so that the picture in hand is finished
// first; the earlier handlers are put back when it goes. Fd() is -1 when no pipe could be made.
class TWatchStopSignals {
public:
    TWatchStopSignals();
    ~TWatchStopSignals();
    TWatchStopSignals(const TWatchStopSignals&) = delete;
    TWatchStopSignals& operator=(const TWatchStopSignals&) = delete;
    int Fd() const { return FRead; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction FOld[3]{};
    int FRead = -1;
};

// What RunWatch decides, apart from the waiting: it reads the folder's events, keeps the
// candidates waiting to settle and takes them. The times come from the caller, so that a test
// decides when a wait is over.
class TFolderWatcher {
public:
    // inotify: a non-blocking inotify descriptor; stop: a descriptor that becomes readable when the
    // watcher is to stop (-1: none).
    TFolderWatcher(const TCliCommand& command, QTextStream& out, QTextStream& err,
                   const TConvertFunction& convert, int inotify, int stop,
                   std::chrono::milliseconds settle);
    ~TFolderWatcher();
    TFolderWatcher(const TFolderWatcher&) = delete;
    TFolderWatcher& operator=(const TFolderWatcher&) = delete;

    // False, with the reason on `err`, when the folder or its parent cannot be watched.
    bool Start();
    // Reads the events that are waiting and acts on them; false when the watch cannot go on.
    bool Serve(TWatchClock::time_point now);
    // Acts on one event: watch descriptor, mask and name as inotify gives them. IN_Q_OVERFLOW
    // looks through the folder for what the lost events told.
    bool Handle(int watch, std::uint32_t mask, const QByteArray& name, TWatchClock::time_point now);
    // Takes the candidates whose wait is over, in the order their waits began. Before each one it
    // looks at the stop descriptor: false, with the rest left, once a stop was asked for.
    bool TakeDue(TWatchClock::time_point now);
    // When the first wait is over; nothing when no candidate waits.
    std::optional<TWatchClock::time_point> NextDue() const;

private:
    struct TCandidate {
        QString Path;
        TWatchClock::time_point Due;
        std::optional<TFileState> State; // as it was when the wait began
    };

    bool WatchFolder();
    void Reset();
    // Every picture in the folder: a candidate, or (asDone) counted as converted already.
    void Scan(TWatchClock::time_point now, bool asDone);
    bool Wanted(const QString& path) const;
    void See(const QString& path);
    void Expect(const QString& path, TWatchClock::time_point now);
    void Wait(std::list<TCandidate>::iterator candidate, TWatchClock::time_point now);
    bool StopAsked() const;
    void Take(const QString& path, const TFileState& state);

    const TCliCommand& FCommand;
    QTextStream& FOut;
    QTextStream& FErr;
    const TConvertFunction& FConvert;
    int FInotify;
    int FStop;
    std::chrono::milliseconds FSettle;
    QString FDir;
    QString FParent;
    QString FName;
    int FParentWatch = -1;
    int FFolderWatch = -1;
    std::set<QString> FOutputs;             // places (PlaceKey) of the outputs written
    std::map<QString, QString> FOutputOf;   // each converted source's output, whose name it holds
    std::map<QString, TFileState> FDone;    // converted sources as they were afterwards
    std::set<QString> FSeen;                // every source seen in the folder
    std::optional<TOutputPlanner> FPlanner; // names outputs around the sources seen
    std::list<TCandidate> FWaiting;         // by Due: one interval for all, so a wait begun
                                            // anew goes to the end
    std::map<QString, std::list<TCandidate>::iterator> FWaitingAt;
};
