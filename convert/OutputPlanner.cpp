#include "OutputPlanner.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using TFileId = std::pair<dev_t, ino_t>;

// Device and inode of an existing file (symbolic links followed).
std::optional<TFileId> FileIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return TFileId{st.st_dev, st.st_ino};
}

// The spellings under which a path is matched: its folder made canonical followed by its name
// (the directory entry a save replaces) and, for an existing file, its fully resolved path (the
// file a symbolic link leads to).
std::vector<QString> PathKeys(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    const qsizetype slash = absolute.lastIndexOf(u'/');
    const QString name = absolute.mid(slash + 1);
    QString folder =
        QFileInfo(slash > 0 ? absolute.left(slash) : QStringLiteral("/")).canonicalFilePath();
    std::vector<QString> keys;
    if (folder.isEmpty())
        keys.push_back(absolute);
    else
        keys.push_back(folder.endsWith(u'/') ? folder + name : folder + u'/' + name);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty() && resolved != keys.front())
        keys.push_back(resolved);
    return keys;
}

// "dir/name.ext" -> "dir/name (n).ext"; the extension starts at the last "." of the file name.
QString NumberedPath(const QString& path, int n) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        dot = path.size();
    return path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot);
}

} // namespace

bool IsSameFile(const QString& a, const QString& b) {
    const auto idA = FileIdentity(a);
    const auto idB = FileIdentity(b);
    return idA && idB && *idA == *idB;
}

struct TOutputPlanner::TState {
    std::mutex Lock;
    std::multiset<TFileId> SourceIds;    // sources that existed when the batch was planned
    std::multiset<QString> SourceKeys;   // every source, under each of its spellings
    std::multiset<QString> ReservedKeys; // outputs handed out and not given back
    std::map<QString, std::vector<QString>> Reservations; // handed-out path -> its keys

    bool IsReserved(const std::vector<QString>& keys) const {
        for (const QString& key : keys)
            if (ReservedKeys.count(key))
                return true;
        return false;
    }
};

TOutputPlanner::TOutputPlanner(const QStringList& sources) : FState(std::make_unique<TState>()) {
    for (const QString& source : sources) {
        if (const auto id = FileIdentity(source))
            FState->SourceIds.insert(*id);
        for (const QString& key : PathKeys(source))
            FState->SourceKeys.insert(key);
    }
}

TOutputPlanner::~TOutputPlanner() = default;

QString TOutputPlanner::Reserve(const QString& desired, const QString& source) {
    const auto ownId = FileIdentity(source);
    const std::vector<QString> ownKeys = PathKeys(source);
    auto isOwn = [&](const std::optional<TFileId>& id, const std::vector<QString>& keys) {
        if (id && ownId && *id == *ownId)
            return true;
        for (const QString& key : keys)
            if (std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                return true;
        return false;
    };

    std::lock_guard guard(FState->Lock);
    auto isFree = [&](const QString& candidate, const std::vector<QString>& keys) {
        if (FState->IsReserved(keys))
            return false;
        const auto id = FileIdentity(candidate);
        // The entry's own source may be replaced (the same file listed twice counts as its own);
        // the source of another entry never.
        if (isOwn(id, keys))
            return true;
        if (id && FState->SourceIds.count(*id))
            return false;
        for (const QString& key : keys)
            if (FState->SourceKeys.count(key))
                return false;
        return true;
    };

    QString candidate = desired;
    std::vector<QString> keys = PathKeys(candidate);
    for (int n = 2; !isFree(candidate, keys); ++n) {
        candidate = NumberedPath(desired, n);
        keys = PathKeys(candidate);
    }
    for (const QString& key : keys)
        FState->ReservedKeys.insert(key);
    FState->Reservations[candidate] = std::move(keys);
    return candidate;
}

void TOutputPlanner::Release(const QString& path) {
    std::lock_guard guard(FState->Lock);
    const auto it = FState->Reservations.find(path);
    if (it == FState->Reservations.end())
        return;
    for (const QString& key : it->second)
        FState->ReservedKeys.erase(FState->ReservedKeys.find(key));
    FState->Reservations.erase(it);
}
