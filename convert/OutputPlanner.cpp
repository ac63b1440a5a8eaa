/*
 * Hands out output paths for a batch and keeps, under one lock, what is already spoken for:
 * identities and place keys of the sources, and the keys of reserved outputs. The constructors
 * record the sources; Reserve then tries the wanted path and after it numbered ones, until one
 * clashes with nothing recorded. Testing and recording happen in a single hold of the lock, so two
 * threads cannot be given one name. Release finds a reservation by the exact text Reserve
 * returned.
 */
#include "OutputPlanner.h"

#include "FileIdentity.h"
#include "FileNames.h"
#include "NativeNames.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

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
    for (const QString& source : sources)
        AddSource(TNativeName(source));
}

TOutputPlanner::TOutputPlanner(const std::vector<TNativeName>& sources)
    : FState(std::make_unique<TState>()) {
    for (const TNativeName& source : sources)
        AddSource(source);
}

// Takes no lock: only the constructors call it, before another thread can reach the object.
void TOutputPlanner::AddSource(const TNativeName& source) {
    if (const auto id = ExistingFileId(source))
        FState->SourceIds.insert(*id);
    for (const QString& key : PlaceKeys(source))
        FState->SourceKeys.insert(key);
}

void TOutputPlanner::AddSourceName(const TNativeName& source) {
    const std::vector<QString> keys = PlaceKeys(source);
    std::lock_guard guard(FState->Lock);
    for (const QString& key : keys)
        FState->SourceKeys.insert(key);
}

TOutputPlanner::~TOutputPlanner() = default;

namespace {

// True when anything has the name, a dangling link included.
bool NameTaken(const TNativeName& path) {
    struct stat st {};
    return ::lstat(path.Data(), &st) == 0;
}

} // namespace

QString TOutputPlanner::Reserve(const QString& desired, const QString& source,
                                bool mayReplaceSource) {
    return Reserve(desired, TNativeName(source), mayReplaceSource);
}

QString TOutputPlanner::Reserve(const QString& desired, const TNativeName& source,
                                bool mayReplaceSource) {
    const auto ownId = ExistingFileId(source);
    const std::vector<QString> ownKeys = PlaceKeys(source);
    auto isOwn = [&](const std::optional<TFileId>& id, const std::vector<QString>& keys) {
        if (id && ownId && *id == *ownId)
            return true;
        for (const QString& key : keys)
            if (std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                return true;
        return false;
    };

    std::lock_guard guard(FState->Lock);
    auto isFree = [&](const TNativeName& candidate, const std::vector<QString>& keys,
                      bool numbered) {
        if (FState->IsReserved(keys))
            return false;
        // The own source is tested before the sets of sources, which hold it too when it belongs
        // to the batch and would refuse it even where it may be replaced.
        const auto id = ExistingFileId(candidate);
        // The entry's own source may be replaced when the originals are to go (the same file
        // listed twice counts as its own); the source of another entry never.
        if (isOwn(id, keys))
            return mayReplaceSource;
        // Only a numbered name must be unused on disk. A file that already has the name `desired`
        // and is no source does not make that name taken.
        if (numbered && NameTaken(candidate))
            return false;
        if (id && FState->SourceIds.count(*id))
            return false;
        for (const QString& key : keys)
            if (FState->SourceKeys.count(key))
                return false;
        return true;
    };

    TNativeName candidate(desired);
    std::vector<QString> keys = PlaceKeys(candidate);
    // n runs one ahead of the candidate: `desired` is tested with n = 2, "name (2)" with n = 3, so
    // `n > 2` holds from the first numbered name on.
    for (int n = 2; !isFree(candidate, keys, n > 2); ++n) {
        candidate = TNativeName(NumberedPath(desired, n));
        keys = PlaceKeys(candidate);
    }
    for (const QString& key : keys)
        FState->ReservedKeys.insert(key);
    FState->Reservations[candidate.Text()] = std::move(keys);
    return candidate.Text();
}

void TOutputPlanner::Release(const QString& path) {
    std::lock_guard guard(FState->Lock);
    const auto it = FState->Reservations.find(path);
    // A path that was never reserved, or was released before, changes nothing.
    if (it == FState->Reservations.end())
        return;
    // Erasing by iterator takes out one copy for each one inserted; erasing by value would drop
    // all equal copies.
    for (const QString& key : it->second)
        FState->ReservedKeys.erase(FState->ReservedKeys.find(key));
    FState->Reservations.erase(it);
}
