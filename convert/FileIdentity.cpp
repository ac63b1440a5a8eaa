#include "FileIdentity.h"

#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

std::optional<TFileId> ExistingFileId(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return TFileId{st.st_dev, st.st_ino};
}

bool IsSameFile(const QString& a, const QString& b) {
    const auto idA = ExistingFileId(a);
    const auto idB = ExistingFileId(b);
    return idA && idB && *idA == *idB;
}

namespace {

QString IdText(const TFileId& id) {
    return QStringLiteral("#%1:%2").arg(quint64(id.Device)).arg(quint64(id.Inode));
}

} // namespace

QString PlaceKey(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const qsizetype nameStart = SplitPath(absolute).NameStart;
    // The folder without its "/", except for the root itself.
    const QString folder = absolute.left(nameStart > 1 ? nameStart - 1 : nameStart);
    const auto id = ExistingFileId(folder);
    if (!id)
        return absolute;
    return IdText(*id) + u'/' + absolute.mid(nameStart);
}

QString FileKey(const QString& path) {
    if (const auto id = ExistingFileId(path))
        return IdText(*id);
    return PlaceKey(path);
}

std::vector<QString> PlaceKeys(const QString& path) {
    std::vector<QString> keys{PlaceKey(path)};
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty()) {
        QString target = PlaceKey(resolved);
        if (target != keys.front())
            keys.push_back(std::move(target));
    }
    return keys;
}
