#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

bool TakeSingleInstanceLock() {
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/Quarvel.lock"));
    // Only a lock whose process is gone is stale, however long an instance has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(10))
        return false;
    held = std::move(lock);
    return true;
}
