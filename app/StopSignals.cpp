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
    // No SA_RESTART: a call blocked when the signal comes (a write to a
    // stalled pipe) returns, so the loop sees the signal and the game saves;
    // the second signal of a kind finds the default action back. The game's
    // writes go on after EINTR, so a save is still written whole.
    action.sa_flags = SA_RESETHAND;
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
    // A closed pipe at stdout or stderr (`cinch | head`, a journald
    // restart) and a file-size limit make writes fail, not the process die:
    // a log line lost is no reason to lose the player's progress, and a save
    // that fails keeps its old content and is reported as a failed save.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

int StopSignals::received() { return stopSignal; }

void StopSignals::dieWithParent(int parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above.
    if (::getppid() != parent) ::_exit(1);
}

void StopSignals::restoreDefaultsInChild(int parent) {
    dieWithParent(parent);
    for (int signal : kStopSignals) ::signal(signal, SIG_DFL);
    // SDL would put its own handlers back where it finds the default.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace cinch
