#include "app/StopSignals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace cinch {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t stopSignal = 0;

void noteSignal(int signal) { stopSignal = signal; }

}  // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep a save that is being written whole; the
    // loops' own waits (poll, sleeps) come back early or are short anyway.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

int StopSignals::received() { return stopSignal; }

void StopSignals::restoreDefaultsInChild(int parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above.
    if (::getppid() != parent) ::_exit(1);
    for (int signal : kStopSignals) ::signal(signal, SIG_DFL);
    // SDL would put its own handlers back where it finds the default.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace cinch
