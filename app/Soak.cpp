#include "app/Soak.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "app/ScratchFolder.h"
#include "app/StopSignals.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Storage.h"
#include "game/host/DesktopHostSettings.h"
#include "game/ui/UIManage.h"

namespace cinch {
namespace {

// How far memory may grow after the first cycle before the soak calls it a
// leak. Measured over 1,000 plays (docs/reliability.md): resident memory
// moved by under 0.1 MB and the heap by under 5 kB once every level had
// been played, so these are far above the noise and still catch a leak of
// a few kilobytes (resident) or a few hundred bytes (heap) per play.
constexpr double kRssMarginMb = 2;
constexpr double kHeapMarginKb = 256;

// VmRSS of this process in megabytes, 0 where /proc is missing.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Bytes handed out by malloc and not yet freed, in kilobytes; 0 when
// malloc is not glibc's (AddressSanitizer brings its own).
double heapKb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

// What the result panels' buttons do before the next level: the panel
// closes and the home panel opens, so that the next level's drags reach it.
void backToHomePanel() {
    UIManage* ui = UIManage::Instance.get();
    if (!ui) return;
    if (ui->WinPanel && ui->WinPanel->m_IsShowing) ui->WinPanel->ClosePanel();
    if (ui->FailPanel && ui->FailPanel->m_IsShowing) ui->FailPanel->ClosePanel();
    if (ui->HomePanel && !ui->HomePanel->m_IsShowing) ui->HomePanel->OpenPanel();
}

// One play of a level in the open game scene; the level is gone afterwards.
RunResult play(const LevelCase& level, bool withSolution) {
    RunResult result;
    LevelRun run(level);
    const auto plugAll = [&] {
        for (const Plug& p : level.solution) {
            if (!run.plug(p, result.problem)) return false;
        }
        return true;
    };
    if (run.place(result.problem) && (!withSolution || plugAll())) result = run.go();
    backToHomePanel();
    LevelRun::unload();
    // What the level destroyed at the end of its last frame goes in this one.
    engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
    return result;
}

// Why a play did not end as the level promises; empty when it did.
std::string unexpected(const RunResult& r, bool withSolution) {
    if (!r.problem.empty()) return r.problem;
    if (withSolution && !r.won) {
        if (!r.lost) return "not won by the end of the run";
        char text[64];
        std::snprintf(text, sizeof text, "lost at %.2f s: ", r.lossSeconds);
        return text + r.lostBody + " reached the ground";
    }
    if (!withSolution && !r.lost) return r.won ? "won with no belt buckled" : "not lost by the end of the run";
    return {};
}

// One memory figure over the soak: its value at the first report after the
// first cycle, and the highest reported since.
class MemoryGauge {
public:
    MemoryGauge(const char* name, const char* unit, double allowed) : name_(name), unit_(unit), allowed_(allowed) {}

    void note(double value) {
        if (!baseline_) baseline_ = value;
        most_ = std::max(most_, value);
    }
    bool noted() const { return baseline_.has_value(); }
    bool grew() const { return baseline_ && most_ - *baseline_ > allowed_; }
    // `judged`: with the growth allowed.
    std::string describe(bool judged = true) const {
        char text[160];
        std::snprintf(text, sizeof text, "%s %.1f %s, at most %.1f %s later (%+.1f %s", name_, *baseline_, unit_, most_,
                      unit_, most_ - *baseline_, unit_);
        std::string description = text;
        if (judged) {
            std::snprintf(text, sizeof text, ", %.1f %s allowed", allowed_, unit_);
            description += text;
        }
        return description + ")";
    }

private:
    const char* name_;
    const char* unit_;
    double allowed_;
    std::optional<double> baseline_;
    double most_ = 0;
};

class Soak {
public:
    Soak(const SoakSettings& settings, std::vector<LevelCase> cases)
        : settings_(settings), cases_(std::move(cases)), cycle_(2 * long(cases_.size())) {}

    // Plays every level of the soak and prints the report; the exit code.
    int run() {
        std::printf(
            "soak: %ld levels, the %zu of the level list in turn, each with its solution and then without belts\n",
            settings_.levels, cases_.size());
        std::fflush(stdout);
        const auto started = std::chrono::steady_clock::now();
        for (long played = 1; played <= settings_.levels; ++played) {
            const LevelCase& level = cases_[size_t((played - 1) / 2) % cases_.size()];
            const bool withSolution = played % 2 == 1;
            const RunResult result = play(level, withSolution);
            // A stop signal cuts the play short (LevelRun's frames stop):
            // that play is not judged.
            if (const int signal = StopSignals::received()) {
                std::printf("soak stopped by %s after %ld levels\n", StopSignals::name(signal), played - 1);
                return StopSignals::exitCode(signal);
            }
            const std::string problem = unexpected(result, withSolution);
            if (!problem.empty()) {
                ++unexpected_;
                std::printf("  level %ld (%s, %s): %s\n", played, level.name.c_str(),
                            withSolution ? "solution" : "no belts", problem.c_str());
            }
            noteObjects(played);
            if (played % settings_.reportEvery == 0 || played == settings_.levels) {
                noteMemory(played, std::chrono::steady_clock::now() - started);
            }
        }
        return summarise(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }

private:
    // After the first cycle every asset a level uses is cached, so each
    // level's objects must be gone again once it is unloaded.
    void noteObjects(long played) {
        const size_t live = engine::Object::liveCount();
        if (played == cycle_) objectBaseline_ = live;
        if (played <= cycle_ || live == *objectBaseline_) return;
        if (!objectsLeftAt_) objectsLeftAt_ = played;
        mostObjects_ = std::max(mostObjects_, live);
    }

    void noteMemory(long played, std::chrono::steady_clock::duration elapsed) {
        const double rss = residentMb(), heap = heapKb();
        char heapText[32] = "     n/a   ";
        if (heap > 0) std::snprintf(heapText, sizeof heapText, "%9.1f kB", heap);
        std::printf("%6ld levels  rss %7.1f MB  heap %s  objects %6zu  %7.1f s\n", played, rss, heapText,
                    engine::Object::liveCount(), std::chrono::duration<double>(elapsed).count());
        std::fflush(stdout);
        if (played < cycle_) return;
        if (!memoryFrom_) memoryFrom_ = played;
        rss_.note(rss);
        if (heap > 0) heap_.note(heap);
    }

    int summarise(double seconds) {
        bool failed = unexpected_ > 0;
        std::string memory = "memory not judged: the soak ended before its first report after a whole cycle";
        if (memoryFrom_) {
            memory = engine::format("from level {0} on: ", *memoryFrom_);
            if (heap_.noted()) {
                memory += rss_.describe() + ", " + heap_.describe();
                failed = failed || rss_.grew() || heap_.grew();
            } else {
                // AddressSanitizer's allocator: freed memory waits in its
                // quarantine, so resident memory swings by tens of MB.
                // LeakSanitizer judges leaks at exit instead.
                memory += rss_.describe(false) + ", not judged: malloc is not glibc's";
            }
        }
        std::string objects = "objects not judged: the soak ended within its first cycle";
        if (objectBaseline_) {
            objects =
                objectsLeftAt_
                    ? engine::format("objects left behind from level {0} on ({1} after the first cycle, up to {2})",
                                     *objectsLeftAt_, *objectBaseline_, mostObjects_)
                    : engine::format("objects back to {0} after every level from {1} on", *objectBaseline_, cycle_);
            failed = failed || objectsLeftAt_.has_value();
        }
        std::printf("soak %s: %ld levels in %.1f s; %s; %s; %d not ending as the level promises\n",
                    failed ? "FAILED" : "passed", settings_.levels, seconds, memory.c_str(), objects.c_str(),
                    unexpected_);
        return failed ? 1 : 0;
    }

    SoakSettings settings_;
    std::vector<LevelCase> cases_;
    long cycle_;  // plays until every level was played both ways once
    int unexpected_ = 0;
    std::optional<size_t> objectBaseline_;
    std::optional<long> objectsLeftAt_;
    size_t mostObjects_ = 0;
    std::optional<long> memoryFrom_;
    MemoryGauge rss_{"rss", "MB", kRssMarginMb};
    MemoryGauge heap_{"heap", "kB", kHeapMarginKb};
};

}  // namespace

int runSoak(const SoakSettings& settings, const DesktopHostSettings& host) {
    std::string error;
    engine::Log::setConsoleEnabled(false);
    std::vector<LevelCase> cases = LevelCase::readList({}, error);
    for (const LevelCase& c : cases) {
        if (error.empty() && !c.error.empty()) error = c.error;
    }
    if (error.empty() && cases.empty()) error = "the level list is empty";
    if (!error.empty()) {
        engine::Log::setConsoleEnabled(true);
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return 1;
    }
    // The soak's saves and logs, away from the player's.
    const ScratchFolder scratch("cinch-soak");
    if (!scratch.made()) {
        engine::Log::setConsoleEnabled(true);
        std::fprintf(stderr, "cinch: %s\n", scratch.error().c_str());
        return 1;
    }
    const std::string playerFolder = engine::Paths::dataFolder();
    engine::Paths::setDataFolder(scratch.path());
    setUpGame(true, host);
    engine::Log::setFileSink({});

    int code = 1;
    if (LevelRun::openGameScene(error)) {
        code = Soak(settings, std::move(cases)).run();
    } else {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
    }
    tearDownGame();
    engine::Log::setConsoleEnabled(true);
    engine::Paths::setDataFolder(playerFolder);
    return code;
}

}  // namespace cinch
