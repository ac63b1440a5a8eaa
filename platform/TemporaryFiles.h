// The temporary files the program has in hand while it writes an output, so that a stop by signal
// can remove them before the process ends. A file is listed from just before it is created until
// it has been renamed into place or removed. Removal by signal is async-signal-safe: fixed slots,
// atomics and unlink(2) only.
#pragma once

#include <QByteArray>

#include <cstddef>

// Lists a temporary file (its native name) for as long as it lives. Creating the file through
// Create() makes sure that a stop cannot come between the creation and the listing: either the
// stop comes first and nothing is created, or the file is listed when the stop removes files.
class TTemporaryFileGuard {
public:
    explicit TTemporaryFileGuard(const QByteArray& nativeName);
    ~TTemporaryFileGuard(); // takes the name off the list (does not remove the file)
    TTemporaryFileGuard(const TTemporaryFileGuard&) = delete;
    TTemporaryFileGuard& operator=(const TTemporaryFileGuard&) = delete;

    // open(2) of the listed name with O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC; the descriptor, or -1
    // with errno set (ECANCELED once a stop has begun).
    int Create(unsigned mode = 0666);

private:
    int FSlot = -1; // -1 when every slot was taken (the file is then not listed)
};

// Removes every listed temporary file. Async-signal-safe; meant for a signal handler that ends the
// process right after. Once called, no new temporary file is created.
void RemoveTemporaryFilesInHand() noexcept;
