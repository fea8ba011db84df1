// SIGTERM, SIGINT and SIGHUP stop every mode of the real binary within a
// moment, after the quit that saves the player record; the level checker's
// children never outlive it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace {

// From the signal to the end of the process: the save, the teardown and the
// exit. Under AddressSanitizer these take several times longer (and its leak
// check runs at exit) on top of the frame in which the signal is seen.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kStopSeconds = 8.0;
#else
constexpr double kStopSeconds = 2.0;
#endif

enum class Mode { Headless, Window, Soak, Checker };

struct Case {
    const char* name;
    Mode mode;
    int signal;
    bool wholeGroup = false;  // as Ctrl-C at a terminal sends it
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// What a run prints once it is under way, with its handlers in place.
const char* startedLine(Mode mode) {
    switch (mode) {
        case Mode::Headless:
        case Mode::Window: return "场景加载完成";  // the start screen is over: the record has been playing
        case Mode::Soak: return "soak: ";
        case Mode::Checker: return "truck:1 ";  // the first row: the other levels' children are at work
    }
    return "";
}

std::vector<std::string> arguments(Mode mode, const std::string& data) {
    switch (mode) {
        case Mode::Headless: return {CINCH_BINARY, "--headless", "--data-dir", data};
        case Mode::Window: return {CINCH_BINARY, "--data-dir", data};
        case Mode::Soak: return {CINCH_BINARY, "--soak", "1000", "--data-dir", data};
        case Mode::Checker:
            // A few short levels: the first row comes while the others are
            // still at work, without waiting for the heaviest levels (they
            // start first).
            return {CINCH_BINARY, "--check-levels", "--levels", "truck:1-4", "--data-dir", data};
    }
    return {};
}

// The play-time counter of the saved record: it counts from 0 at the start,
// so a value of 3 or more was saved after the start screen, at the quit.
int savedTotalTime(const TempFolder& data) {
    std::ifstream file(data.path() / "PlayerData");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string key = "\"_TotalTime\":";
    const size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + key.size());
}

// A process's state letter ('R', 'S', 'T' stopped, 'Z'...) and its group,
// from /proc; state 0 when it is gone.
struct ProcessStat {
    char state = 0;
    pid_t group = 0;
};

ProcessStat statOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid pgrp ...; comm may hold spaces, not ")".
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    ProcessStat s;
    pid_t parent = 0;
    if (!(rest >> s.state >> parent >> s.group)) return {};
    return s;
}

// The live processes of a process group other than its leader: the checker's children.
std::vector<pid_t> childrenInGroup(pid_t group) {
    std::vector<pid_t> members;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == group) continue;
        const ProcessStat s = statOf(std::stoi(name));
        if (s.group == group && s.state != 'Z' && s.state != 0) members.push_back(std::stoi(name));
    }
    return members;
}

// "pid state" of each process.
std::string describe(const std::vector<pid_t>& processes) {
    std::string text;
    for (pid_t pid : processes) text += std::to_string(pid) + " " + statOf(pid).state + "; ";
    return text;
}

// Whether the process has a handler for `signal` (its SigCgt mask).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Stops the checker and its children at a moment when every child has
// passed the point where it asks to die with its parent (it gives up the
// stop handlers it inherited right after); a child caught between its
// fork and that point is let on a little. The children are looked at only
// once the checker itself has stopped, so that it forks no more.
void stopWithEveryChildSettled(ChildProcess& checker) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        checker.signalGroup(SIGSTOP);
        for (int wait = 0; wait < 1000 && statOf(checker.pid()).state != 'T'; ++wait) checker.readFor(0.001);
        const std::vector<pid_t> children = childrenInGroup(checker.pid());
        if (std::none_of(children.begin(), children.end(), [](pid_t c) { return catches(c, SIGTERM); })) return;
        checker.signalGroup(SIGCONT);
        checker.readFor(0.01);
    }
    ADD_FAILURE() << "a child of the checker kept the stop handlers it was forked with";
}

class StopSignalsTest : public testing::TestWithParam<Case> {};

TEST_P(StopSignalsTest, StopsSoonAfterSavingAndLeavesNoChildBehind) {
    const Case& c = GetParam();
    TempFolder data;
    std::map<std::string, std::string> environment;
    std::optional<VirtualDisplay> display;
    if (c.mode == Mode::Window) {
        display.emplace();
        ASSERT_FALSE(display->name().empty()) << "no Xvfb server came up";
        environment["DISPLAY"] = display->name();
    }
    ChildProcess game(arguments(c.mode, data.string()), environment);
    ASSERT_TRUE(game.started());
    // The checker's first row comes once its first level has been played in
    // every style: under the sanitizers on a busy machine that may take minutes.
    ASSERT_TRUE(game.waitForOutput(startedLine(c.mode), c.mode == Mode::Checker ? 300 : 60)) << game.output();

    // Children frozen mid-check end only through the kernel's parent-death
    // signal, however short their levels are.
    if (c.signal == SIGKILL) stopWithEveryChildSettled(game);
    const auto sent = std::chrono::steady_clock::now();
    c.wholeGroup ? game.signalGroup(c.signal) : game.signal(c.signal);
    // Whoever stopped them lets them go on: a play stopped between its fork
    // and arranging to die with its parent must then see the parent gone.
    if (c.signal == SIGKILL) game.signalGroup(SIGCONT);
    const auto status = game.waitForExit(10);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    ASSERT_TRUE(status) << "still running (or a child of it) 10 s after the signal: "
                        << describe(childrenInGroup(game.pid())) << "\n"
                        << game.output();
    // Frames of the window are 1/60 s, headless ones far less; a level
    // check's child is killed at once, a soak's play takes up to 0.3 s.
    EXPECT_LT(seconds, kStopSeconds) << game.output();

    if (c.signal == SIGKILL) {
        EXPECT_TRUE(WIFSIGNALED(*status));
        return;
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << game.output();
    EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal) << game.output();
    const std::string name = c.signal == SIGTERM ? "SIGTERM" : c.signal == SIGINT ? "SIGINT" : "SIGHUP";
    switch (c.mode) {
        case Mode::Headless:
        case Mode::Window:
            EXPECT_NE(game.output().find("[app] stopping on " + name), std::string::npos) << game.output();
            EXPECT_GE(savedTotalTime(data), 3) << "the record was not saved at the quit";
            break;
        case Mode::Soak:
            EXPECT_NE(game.output().find("soak stopped by " + name), std::string::npos) << game.output();
            break;
        case Mode::Checker:
            EXPECT_NE(game.output().find("stopped by " + name), std::string::npos) << game.output();
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalsTest,
    testing::Values(Case{"HeadlessTerm", Mode::Headless, SIGTERM}, Case{"HeadlessInt", Mode::Headless, SIGINT},
                    Case{"HeadlessHup", Mode::Headless, SIGHUP}, Case{"WindowTerm", Mode::Window, SIGTERM},
                    Case{"WindowInt", Mode::Window, SIGINT}, Case{"WindowHup", Mode::Window, SIGHUP},
                    Case{"SoakTerm", Mode::Soak, SIGTERM}, Case{"SoakInt", Mode::Soak, SIGINT},
                    Case{"SoakHup", Mode::Soak, SIGHUP}, Case{"CheckerTerm", Mode::Checker, SIGTERM},
                    Case{"CheckerInt", Mode::Checker, SIGINT}, Case{"CheckerHup", Mode::Checker, SIGHUP},
                    Case{"CheckerCtrlC", Mode::Checker, SIGINT, true},
                    // Nothing can be saved, but the children die with it.
                    Case{"CheckerKilled", Mode::Checker, SIGKILL}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
