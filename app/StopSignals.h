#pragma once
// SIGTERM, SIGINT and SIGHUP ask the game to stop. The handler only notes
// the signal; every loop of the binary (the window's, the headless one, the
// soak and the level checker) polls it between frames and ends the way a
// quit does, so the player record is saved on the way out. A second signal
// of the same kind ends the process at once, as without a handler. SIGPIPE
// and SIGXFSZ are ignored: a write they would have ended fails instead.
namespace cinch {

class StopSignals {
public:
    // Before SDL starts: SDL installs its own handlers only where none is set.
    static void install();
    // The signal that asked the process to stop, or 0.
    static int received();
    // In a forked child: the child is killed when its parent dies, and the
    // default actions are back for good (SDL is told to keep its own
    // handlers out), since a Ctrl-C reaches the whole process group.
    static void restoreDefaultsInChild(int parent);
    // In a forked child: the child is killed when `parent` dies, and ends at
    // once if it already has (it may have died, or the child been stopped,
    // between the fork and this call).
    static void dieWithParent(int parent);

    // 128 plus the signal's number, as a shell reports a process it ended.
    static int exitCode(int signal) { return 128 + signal; }
    static const char* name(int signal);
};

}  // namespace cinch
