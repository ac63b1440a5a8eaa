/*
 * Turns paths into POSIX descriptors and moves bytes through them. A path is opened by
 * OpenRetrying and the result passes through AwayFromStandardStreams, so a successful open gives a
 * handle of 3 or more; the route for existing files also refuses what is not a regular file.
 * TFileStreamW hands that handle to TFileStream, whose destructor closes it. The THandleStream
 * methods refuse a negative handle, so a stream whose open failed answers -1 or false, and they
 * share the descriptor's one file position.
 */
#include "FileStreamW.h"

#include "NativeNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program tests an open file by Handle() > 0, so a handle must never be 0 (or one of the
// standard streams, should they be closed when a file is opened): move such a descriptor up.
THandle AwayFromStandardStreams(int fd) {
    // A failed open passes through here with errno untouched.
    if (fd < 0 || fd > 2)
        return fd;
    // Takes the lowest free descriptor from 3 up. A duplicate does not inherit close-on-exec, so
    // the command has to ask for it again.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // Closed even when the duplication failed: the caller then gets -1 and has nothing left to
    // close.
    close(fd);
    return moved < 0 ? INVALID_HANDLE_VALUE : moved;
}

int OpenRetrying(const QByteArray& name, int flags) {
    int fd;
    do {
        // 0666 counts only with O_CREAT, and the umask still reduces it.
        fd = ::open(name.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::int64_t THandleStream::GetSize() {
    struct stat st;
    if (FHandle < 0 || fstat(FHandle, &st) != 0)
        return -1;
    return st.st_size;
}

bool THandleStream::SetSize(std::int64_t size) {
    if (FHandle < 0 || size < 0 || ftruncate(FHandle, off_t(size)) != 0)
        return false;
    // A handle stream keeps its position inside the file.
    if (Position() > size)
        Seek(size, TSeekOrigin::Beginning);
    return true;
}

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
    if (FHandle < 0 || count < 0)
        return -1;
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    // One read may give less than asked: with count 10 and a first result of 6, the next turn asks
    // for 4 bytes at out + 6.
    while (done < count) {
        ssize_t n = ::read(FHandle, out + done, std::size_t(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FLastError = errno;
            // Bytes already read win over the error, which then shows only in FLastError.
            return done > 0 ? done : -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
    if (FHandle < 0 || count < 0)
        return -1;
    const auto* in = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(FHandle, in + done, std::size_t(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FLastError = errno;
            // A count below the one asked for therefore means that a later part failed.
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    if (FHandle < 0)
        return -1;
    const int whence = origin == TSeekOrigin::Beginning ? SEEK_SET
                       : origin == TSeekOrigin::Current ? SEEK_CUR
                                                        : SEEK_END;
    return lseek(FHandle, off_t(offset), whence);
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        ::close(FHandle);
}

// ModeCreate must be tested first: as 0xFFFF it has access bits 3 and sharing value 15, both of
// which OpenWideFile refuses.
TFileStreamW::TFileStreamW(const QString& path, std::uint16_t mode)
    : TFileStream(mode == ModeCreate ? CreateWideFile(path) : OpenWideFile(path, mode)),
      FPath(path) {
    const int share = mode == ModeCreate ? 0 : ShareModeOf(mode);
    FShareMode = share < 0 ? 0 : std::uint32_t(share);
}

THandle CreateWideFile(const QString& path) {
    if (path.isEmpty())
        return INVALID_HANDLE_VALUE;
    return AwayFromStandardStreams(OpenRetrying(NativeName(path), O_RDWR | O_CREAT | O_TRUNC));
}

int ShareModeOf(std::uint16_t mode) {
    // ModeReadDenyNone is 0x0040, so the value here is 4 and both kinds of sharing come back.
    switch ((mode >> 4) & 0xF) {
    case 0:
    case 1:
        return 0;
    case 2:
        return FILE_SHARE_READ;
    case 3:
        return FILE_SHARE_WRITE;
    case 4:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return -1;
    }
}

THandle OpenWideFile(const QString& path, std::uint16_t mode) {
    int access;
    switch (mode & 3) {
    case 0:
        access = O_RDONLY;
        break;
    case 1:
        access = O_WRONLY;
        break;
    case 2:
        access = O_RDWR;
        break;
    default:
        return INVALID_HANDLE_VALUE;
    }
    if (path.isEmpty() || ShareModeOf(mode) < 0)
        return INVALID_HANDLE_VALUE;
    int error = 0;
    return OpenRegularFile(path, access, error);
}

THandle OpenRegularFile(const QString& path, int access, int& error) {
    return OpenRegularFile(TNativeName(path), access, error);
}

// Writes error only on failure, so a caller must look at the handle first.
THandle OpenRegularFile(const TNativeName& path, int access, int& error) {
    if (path.IsEmpty()) {
        error = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    int fd = OpenRetrying(path.Bytes(), access | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return INVALID_HANDLE_VALUE;
    }
    // Testing the open descriptor, not the path, means the file checked is the file returned.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved before the close, which may change errno.
        error = errno;
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder opens for reading but is not a file; a FIFO, socket or device is no picture.
        error = S_ISDIR(st.st_mode) ? EISDIR : NotARegularFile;
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Reads of a regular file never wait anyway; the flag goes so the handle behaves as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The close inside may overwrite the errno of a failed duplication, hence the fixed code
    // below.
    fd = AwayFromStandardStreams(fd);
    if (fd < 0)
        error = EMFILE;
    return fd;
}

bool WideTextEqual(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
