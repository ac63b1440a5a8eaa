// Which file a path names, answered one way for the whole program: the output planner, the
// batch's scheduler and the conversion's check before it deletes an original all ask here.
#pragma once

#include "NativeNames.h"

#include <QString>

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

// Device and inode of an existing file.
struct TFileId {
    dev_t Device;
    ino_t Inode;
    auto operator<=>(const TFileId&) const = default;
};

// What a file was when it was looked at: its identity, size and modification time (nanoseconds).
// A file saved anew under the same name differs in at least one of them.
struct TFileState {
    TFileId Id;
    std::int64_t Size;
    std::int64_t ModifiedNs;
    bool operator==(const TFileState&) const = default;
};

// The state of an open file.
std::optional<TFileState> OpenFileState(int handle);
// The state of the file `path` names now, symbolic links followed; nothing when there is none.
std::optional<TFileState> CurrentFileState(const QString& path);
std::optional<TFileState> CurrentFileState(const TNativeName& path);

// The identity of the file `path` names, symbolic links followed; nothing when there is no such
// file (or the path is empty).
std::optional<TFileId> ExistingFileId(const QString& path);
std::optional<TFileId> ExistingFileId(const TNativeName& path);

// True when both paths name one existing file, however they are spelt (links, "..", a second hard
// link).
bool IsSameFile(const QString& a, const QString& b);

// A key for the directory entry `path` names, whether or not the file exists yet: the identity of
// its folder (device and inode, links followed) and the file name as written, letter case kept
// (the file systems the program writes to tell case apart). Two spellings of one entry get one
// key. When the folder does not exist, the cleaned absolute path stands in for it. The key is a
// path-like text whose last "/" comes before the file name.
QString PlaceKey(const QString& path);

// A key for the file `path` names: its identity when it exists (one key for every name and link
// that leads to it), else its place.
QString FileKey(const QString& path);

// The places under which `path` is reached: its own place and, when it is a symbolic link to an
// existing file, the place of that file (which a save through the link replaces).
std::vector<QString> PlaceKeys(const QString& path);
std::vector<QString> PlaceKeys(const TNativeName& path);
