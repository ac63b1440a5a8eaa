#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int SlotCount = 64;
constexpr std::size_t NameCapacity = 4096; // PATH_MAX with its terminating zero

enum : int { Free = 0, Taken = 1, Listed = 2 };

struct TSlot {
    std::atomic<int> State{Free};
    char Name[NameCapacity];
};

TSlot Slots[SlotCount];
std::atomic<bool> Stopping{false};
std::atomic<int> Creating{0}; // threads between their look at Stopping and the end of open(2)

// Blocks the stop signals on this thread for its lifetime, so that a handler never runs on a
// thread that is inside Create() (it would wait for itself).
class TSignalsBlocked {
public:
    TSignalsBlocked() {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigaddset(&stops, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &stops, &FOld);
    }
    ~TSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalsBlocked(const TSignalsBlocked&) = delete;
    TSignalsBlocked& operator=(const TSignalsBlocked&) = delete;

private:
    sigset_t FOld;
};

} // namespace

TTemporaryFileGuard::TTemporaryFileGuard(const QByteArray& nativeName) {
    if (nativeName.size() >= qsizetype(NameCapacity))
        return;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (Slots[i].State.compare_exchange_strong(expected, Taken)) {
            std::memcpy(Slots[i].Name, nativeName.constData(), std::size_t(nativeName.size()));
            Slots[i].Name[nativeName.size()] = '\0';
            Slots[i].State.store(Listed);
            FSlot = i;
            return;
        }
    }
}

TTemporaryFileGuard::~TTemporaryFileGuard() {
    if (FSlot >= 0)
        Slots[FSlot].State.store(Free);
}

int TTemporaryFileGuard::Create(unsigned mode) {
    const TSignalsBlocked blocked;
    Creating.fetch_add(1);
    if (Stopping.load()) {
        Creating.fetch_sub(1);
        errno = ECANCELED;
        return -1;
    }
    const char* name = FSlot >= 0 ? Slots[FSlot].Name : nullptr;
    int fd = -1;
    if (name) {
        do {
            fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
    } else {
        errno = EMFILE; // more files in hand than can be listed: refuse rather than risk a leftover
    }
    const int saved = errno;
    Creating.fetch_sub(1);
    errno = saved;
    return fd;
}

void RemoveTemporaryFilesInHand() noexcept {
    const int saved = errno;
    Stopping.store(true);
    // A thread inside Create() finishes its open(2) within moments; wait for it (at most a second)
    // so that the file it makes is removed too.
    for (int i = 0; i < 1000 && Creating.load() > 0; ++i) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    for (TSlot& slot : Slots)
        if (slot.State.load() == Listed)
            ::unlink(slot.Name);
    errno = saved;
}
