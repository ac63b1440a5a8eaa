#include "StopSignals.h"

#include "TemporaryFiles.h"

#include <csignal>

#include <unistd.h>

namespace {

extern "C" void StopBySignal(int signal) {
    RemoveTemporaryFilesInHand();
    ::_exit(128 + signal);
}

} // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = StopBySignal;
    sigemptyset(&action.sa_mask);
    // A second stop signal waits until the first has removed the files.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}
