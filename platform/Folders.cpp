/*
 * Trims trailing slashes from Qt's application folder, and tests for folders through QFileInfo,
 * which follows symbolic links.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ExecutableDir() {
    QString dir = QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

bool FolderExists(const QString& path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}
