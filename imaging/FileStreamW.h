// A file stream whose file is named by a wide (UTF-16) path, and the case-insensitive comparison
// of wide texts. Files are opened with open(2) on the native form of the path (NativeNames.h:
// UTF-8, with the bytes of names that are not valid UTF-8 kept). This system has no share modes:
// the sharing bits of a mode are recorded and not enforced.
#pragma once

#include "NativeNames.h"

#include <QString>

#include <cstdint>

using THandle = int;
constexpr THandle INVALID_HANDLE_VALUE = -1;

// Open modes: access in bits 0-1, sharing in bits 4-7, or ModeCreate.
constexpr std::uint16_t ModeRead = 0x0000;
constexpr std::uint16_t ModeWrite = 0x0001;
constexpr std::uint16_t ModeReadWrite = 0x0002;
constexpr std::uint16_t ModeShareCompat = 0x0000;
constexpr std::uint16_t ModeShareExclusive = 0x0010;
constexpr std::uint16_t ModeShareDenyWrite = 0x0020;
constexpr std::uint16_t ModeShareDenyRead = 0x0030;
constexpr std::uint16_t ModeShareDenyNone = 0x0040;
constexpr std::uint16_t ModeCreate = 0xFFFF;
constexpr std::uint16_t ModeReadDenyNone = ModeRead | ModeShareDenyNone;

// Sharing that a mode asks for (recorded only).
constexpr std::uint32_t FILE_SHARE_READ = 1;
constexpr std::uint32_t FILE_SHARE_WRITE = 2;

enum class TSeekOrigin { Beginning, Current, End };

// A stream over one file handle: reading, writing, seeking and the size all go through it.
class THandleStream {
public:
    explicit THandleStream(THandle handle) : FHandle(handle) {}
    virtual ~THandleStream() = default;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    THandle Handle() const { return FHandle; }

    virtual std::int64_t GetSize();
    // Cuts or extends the file; false when that failed.
    virtual bool SetSize(std::int64_t size);
    // Reads up to count bytes; the number read (0 at the end), or -1 on failure.
    virtual std::int64_t Read(void* buffer, std::int64_t count);
    // Writes count bytes; the number written, or -1 on failure.
    virtual std::int64_t Write(const void* buffer, std::int64_t count);
    // The new position, or -1 on failure.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
    std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    // The errno of the last read or write that failed, 0 when none has.
    int LastError() const { return FLastError; }

protected:
    THandle FHandle;
    int FLastError = 0;
};

// A handle stream that owns its handle and closes it when destroyed (a negative handle is not
// closed).
class TFileStream : public THandleStream {
public:
    explicit TFileStream(THandle handle) : THandleStream(handle) {}
    ~TFileStream() override;
};

class TFileStreamW : public TFileStream {
public:
    // ModeCreate creates or truncates the file; any other mode opens an existing file with the
    // access of bits 0-1. A failed open leaves Handle() at -1 and raises nothing.
    TFileStreamW(const QString& path, std::uint16_t mode);

    const QString& Path() const { return FPath; }
    // The sharing the mode asked for: 0, FILE_SHARE_READ, FILE_SHARE_WRITE or both.
    std::uint32_t ShareMode() const { return FShareMode; }

private:
    QString FPath;
    std::uint32_t FShareMode = 0;
};

// Creates or truncates a file for reading and writing; the handle or -1.
THandle CreateWideFile(const QString& path);
// Opens an existing regular file (not a folder, FIFO or device) with the access of bits 0-1 of
// mode: 0 read, 1 write, 2 both. Access 3 and sharing values above 4 are refused (-1). The handle
// or -1. It never waits: a FIFO is refused, not opened until a writer comes.
THandle OpenWideFile(const QString& path, std::uint16_t mode);
// Opens an existing regular file with the open(2) access `access` (O_RDONLY, O_WRONLY or O_RDWR)
// without waiting. The handle, or -1 with `error` set to the errno of the failing call (ENOENT,
// EACCES, ELOOP, EISDIR for a folder...) or to NotARegularFile for a FIFO, socket or device.
THandle OpenRegularFile(const QString& path, int access, int& error);
THandle OpenRegularFile(const TNativeName& path, int access, int& error);
constexpr int NotARegularFile = -1;
// The share mode that bits 4-7 of an open mode ask for, or -1 for a value outside the table.
int ShareModeOf(std::uint16_t mode);
// Equal length in UTF-16 units, then equal without regard to case.
bool WideTextEqual(const QString& a, const QString& b);
