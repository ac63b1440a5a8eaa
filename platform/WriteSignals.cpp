#include "WriteSignals.h"

#include <csignal>

namespace {

// Does nothing: its only use is that the signal no longer ends the process. A caught signal, unlike
// an ignored one, goes back to its default in a program this one starts (exec), so a file manager
// or a shell pipeline started from the window behaves as it would started anywhere else.
void OnWriteSignal(int) {}

} // namespace

void IgnoreWriteSignals() {
    struct sigaction caught {};
    caught.sa_handler = OnWriteSignal;
    caught.sa_flags = SA_RESTART;
    sigemptyset(&caught.sa_mask);
    ::sigaction(SIGXFSZ, &caught, nullptr);
    ::sigaction(SIGPIPE, &caught, nullptr);
}
