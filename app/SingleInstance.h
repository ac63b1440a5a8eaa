// One running instance per user: a lock file in the user's runtime folder, held until the process
// ends. A process that ended without releasing it (a crash) leaves a stale lock that the next start
// takes over.
//
// Beside the lock, the running instance listens on a local socket that only its user may open. A
// later start hands it the files of its command line (possibly none) and ends; the running
// instance adds them and comes to the front.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// Takes the lock, waiting at most 10 ms; false when another instance holds it.
bool TakeSingleInstanceLock();

// The local socket of the running instance, beside the lock.
QString InstanceSocketPath();

// The listening side, kept by the instance that holds the lock.
class TInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;
    // Starts listening; a socket left behind by an instance that crashed is replaced (the caller
    // holds the lock, so no other instance can be listening). False when the socket cannot be
    // made.
    bool Listen();

signals:
    // A later start asked for the window, with the files of its command line (full paths,
    // possibly none).
    void FilesArrived(const QStringList& files);

private:
    void ReadFrom(QLocalSocket* socket);
    std::unique_ptr<QLocalServer> FServer;
};

// The starting side: hands `files` (full paths) to the running instance and waits until it has
// taken them. False when no instance answered within `timeoutMs`.
bool HandToRunningInstance(const QStringList& files, int timeoutMs = 10000);
