/*
 * Identifies files by device and inode, so that different spellings of a path, or a path through a
 * link, can be matched. Path lookups end in stat, which follows links, and an open handle is asked
 * through fstat; both give nothing on failure. The text keys build on those ids, falling back on
 * the folder's id and the name when the file cannot be looked up.
 */
#include "FileIdentity.h"

#include "FileNames.h"
#include "NativeNames.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

namespace {

// Puts the modification time into one count of nanoseconds: 2 s and 5 ns become 2000000005.
TFileState StateOf(const struct stat& st) {
    return {TFileId{st.st_dev, st.st_ino}, std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The path with every link and ".." resolved, or empty when it names no file.
QString ResolvedPath(const TNativeName& path) {
    char resolved[PATH_MAX];
    if (path.IsEmpty() || !::realpath(path.Data(), resolved))
        return {};
    return NameFromNative(QByteArray(resolved));
}

} // namespace

std::optional<TFileState> OpenFileState(int handle) {
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return std::nullopt;
    return StateOf(st);
}

std::optional<TFileState> CurrentFileState(const QString& path) {
    return CurrentFileState(TNativeName(path));
}

std::optional<TFileState> CurrentFileState(const TNativeName& path) {
    struct stat st {};
    if (path.IsEmpty() || ::stat(path.Data(), &st) != 0)
        return std::nullopt;
    return StateOf(st);
}

std::optional<TFileId> ExistingFileId(const QString& path) {
    return ExistingFileId(TNativeName(path));
}

std::optional<TFileId> ExistingFileId(const TNativeName& path) {
    if (const auto state = CurrentFileState(path))
        return state->Id;
    return std::nullopt;
}

bool IsSameFile(const QString& a, const QString& b) {
    const auto idA = ExistingFileId(a);
    const auto idB = ExistingFileId(b);
    // Two paths that both name no file are not the same file, although their empty ids would
    // compare equal.
    return idA && idB && *idA == *idB;
}

namespace {

QString IdText(const TFileId& id) {
    // The "#" keeps an id apart from PlaceKey's fallback, an absolute path.
    return QStringLiteral("#%1:%2").arg(quint64(id.Device)).arg(quint64(id.Inode));
}

} // namespace

QString PlaceKey(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // For "/a/b.jpg" the name starts at 3 and the folder is "/a"; for "/b.jpg" it starts at 1 and
    // "/" stays.
    const qsizetype nameStart = SplitPath(absolute).NameStart;
    // The folder without its "/", except for the root itself.
    const QString folder = absolute.left(nameStart > 1 ? nameStart - 1 : nameStart);
    const auto id = ExistingFileId(folder);
    if (!id)
        return absolute;
    return IdText(*id) + u'/' + absolute.mid(nameStart);
}

QString FileKey(const QString& path) {
    // Hard links to one file share this key, whatever their names.
    if (const auto id = ExistingFileId(path))
        return IdText(*id);
    return PlaceKey(path);
}

std::vector<QString> PlaceKeys(const QString& path) {
    return PlaceKeys(TNativeName(path));
}

std::vector<QString> PlaceKeys(const TNativeName& name) {
    const QString& path = name.Text();
    std::vector<QString> keys{PlaceKey(path)};
    const QString resolved = ResolvedPath(name);
    if (!resolved.isEmpty()) {
        QString target = PlaceKey(resolved);
        // A link yields two places, its own first and then its target's; a plain file yields one.
        if (target != keys.front())
            keys.push_back(std::move(target));
    }
    return keys;
}
