#include "SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// The first word of every request, so that a stray connection is not read as a file list.
constexpr quint32 kRequestMagic = 0x51564631; // "QVF1"
// A request holds paths; anything far beyond is no request of ours.
constexpr qint64 kMaxRequest = 64 << 20;
// The answer once the files are in the list.
constexpr char kTaken = 'K';

QString RuntimeFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(dir);
    return dir;
}

} // namespace

bool TakeSingleInstanceLock() {
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;
    auto lock = std::make_unique<QLockFile>(RuntimeFolder() + QStringLiteral("/Quarvel.lock"));
    // Only a lock whose process is gone is stale, however long an instance has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(10))
        return false;
    held = std::move(lock);
    return true;
}

QString InstanceSocketPath() {
    return RuntimeFolder() + QStringLiteral("/Quarvel.socket");
}

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), FServer(std::make_unique<QLocalServer>()) {
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
            ReadFrom(socket);
        }
    });
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen() {
    const QString path = InstanceSocketPath();
    QLocalServer::removeServer(path);
    return FServer->listen(path);
}

void TInstanceServer::ReadFrom(QLocalSocket* socket) {
    if (socket->bytesAvailable() > kMaxRequest) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 magic = 0;
    QStringList files;
    in >> magic;
    if (in.status() == QDataStream::Ok && magic != kRequestMagic) {
        in.abortTransaction();
        socket->abort();
        return;
    }
    in >> files;
    if (!in.commitTransaction())
        return; // the rest has not arrived yet
    // Only full paths are taken: the sender's working folder is not ours.
    QStringList taken;
    for (const QString& file : files)
        if (QDir::isAbsolutePath(file))
            taken << QDir::cleanPath(file);
    emit FilesArrived(taken);
    socket->write(&kTaken, 1);
    socket->flush();
}

bool HandToRunningInstance(const QStringList& files, int timeoutMs) {
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kRequestMagic << files;
    }
    // The running instance may have taken the lock a moment ago and not be listening yet.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(InstanceSocketPath());
        if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(qMax<qint64>(1, deadline.remainingTime())))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime())))
            return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}
