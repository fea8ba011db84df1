// Kills the game's real save path at random moments and checks that the save
// survives. Each round forks a child that loads the player record the way the
// game starts (PlayerData::Instance()), reports the generation it found, then
// saves ever newer records through PlayerData::SavePlayerData() and reports
// each finished save. The parent kills it with SIGKILL after a random delay
// and checks the file byte for byte: it must hold the last reported record or
// the one that was being written, never anything else. The next child's start
// checks that the temporary file a kill leaves behind is ignored. Each child
// first takes the data folder's lock as the game does; with --sessions 2 two
// children start together on the folder each round, and only one may run.
//
//   save-stress [--kills N] [--max-delay-us U] [--seed S] [--folder DIR] [--sessions 1|2] [--no-lock 1]
//
// --no-lock 1 leaves the lock out, to check that the checker sees two sessions.
//
// Exits non-zero when any file was wrong.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Storage.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataJson.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoadedWrongRecord = 3;
constexpr int kFolderInUse = 4;

struct Options {
    int kills = 1000;
    int maxDelayMicroseconds = 20000;
    unsigned seed = std::random_device{}();
    std::string folder;
    int sessions = 1;
    bool lock = true;
};

// Generation g of the record, a pure function of g so the parent knows what
// every save should hold; generation 0 is the new record of a first start.
// Sizes vary so that kills land inside longer writes.
PlayerDataParam recordFor(int generation) {
    PlayerDataParam record;
    if (generation == 0) return record;
    record._level = generation + 1;
    record._TotalTime = generation * 7;
    record._PlayGameTotalTime = record._TotalTime / 60;
    record._IsInCar = generation % 2 == 1;
    record._InCarLevel = generation / 2 + 1;
    record._OutCarLevel = generation - generation / 2;
    record._ADTipsShow = generation % 13;
    record.Causeofdeath =
        std::string(static_cast<size_t>(64 + generation % 900), static_cast<char>('a' + generation % 26));
    for (int i = 0; i < generation % 40; ++i) {
        const std::string name = "Time" + std::to_string(i * 10) + "s";
        record.TimeEventDict[name] = name;
        record.LevelStartOnceDict["CarOutSide" + std::to_string(i)] = i;
    }
    return record;
}

std::string fileFor(int generation) { return PlayerDataJson::write(recordFor(generation)) + "\n"; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeGeneration(int fd, int generation) {
    if (::write(fd, &generation, sizeof generation) != sizeof generation) std::_Exit(2);
}

// The child: the game's start-up load, then saves until it is killed (or,
// with saves > 0, until it has saved that many times).
[[noreturn]] void runChild(const std::string& folder, int reportFd, int saves, bool lock) {
    engine::Log::setConsoleEnabled(false);
    engine::Paths::setDataFolder(folder);
    engine::Device::setPlatform(engine::PlatformKind::Headless);
    std::string problem;
    if (lock && engine::DataFolderLock::acquire(folder, problem) == engine::DataFolderLock::Result::InUse) {
        std::_Exit(kFolderInUse);
    }
    PlayerData& data = *PlayerData::Instance();
    int generation = data.playerData._level - 1;
    if (PlayerDataJson::write(data.playerData) != PlayerDataJson::write(recordFor(generation))) {
        std::_Exit(kLoadedWrongRecord);
    }
    writeGeneration(reportFd, generation);
    for (int saved = 0; saves == 0 || saved < saves; ++saved) {
        data.playerData = recordFor(++generation);
        data.SavePlayerData();
        writeGeneration(reportFd, generation);
    }
    std::_Exit(0);
}

struct Round {
    int startGeneration = -1;  // what the child loaded, -1 when it reported nothing
    int lastSaved = -1;        // the last finished save, or the start
    int exitCode = -1;         // when the child ended on its own
};

// One round: `sessions` children start together on the folder; unless they
// save a given number of times, all are killed after the delay.
std::vector<Round> runRound(const std::string& folder, int delayMicroseconds, int saves, int sessions = 1,
                            bool lock = true) {
    std::vector<std::pair<pid_t, int>> children;  // pid, report pipe
    for (int i = 0; i < sessions; ++i) {
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) std::exit(2);
        const pid_t child = ::fork();
        if (child < 0) std::exit(2);
        if (child == 0) {
            ::close(report[0]);
            runChild(folder, report[1], saves, lock);
        }
        ::close(report[1]);
        children.emplace_back(child, report[0]);
    }
    if (saves == 0) {
        ::usleep(static_cast<useconds_t>(delayMicroseconds));
        for (const auto& [child, report] : children) ::kill(child, SIGKILL);
    }
    std::vector<Round> rounds;
    for (const auto& [child, report] : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        Round round;
        if (WIFEXITED(status)) round.exitCode = WEXITSTATUS(status);
        int generation;
        bool first = true;
        while (::read(report, &generation, sizeof generation) == sizeof generation) {
            if (first) round.startGeneration = generation;
            first = false;
            round.lastSaved = generation;
        }
        ::close(report);
        rounds.push_back(round);
    }
    return rounds;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--kills")
            options.kills = std::atoi(argv[i + 1]);
        else if (flag == "--max-delay-us")
            options.maxDelayMicroseconds = std::atoi(argv[i + 1]);
        else if (flag == "--seed")
            options.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (flag == "--folder")
            options.folder = argv[i + 1];
        else if (flag == "--sessions")
            options.sessions = std::atoi(argv[i + 1]) == 2 ? 2 : 1;
        else if (flag == "--no-lock")
            options.lock = std::atoi(argv[i + 1]) == 0;
        else {
            std::fprintf(stderr, "save-stress: unknown option %s\n", flag.c_str());
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    engine::EngineContext context;
    Options options = parse(argc, argv);
    bool ownFolder = options.folder.empty();
    if (ownFolder) {
        // On the real disk, not a RAM folder, so that fsync takes real time.
        std::string pattern = (fs::current_path() / "save-stress-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 2;
        options.folder = pattern;
    }
    const fs::path save = fs::path(options.folder) / "PlayerData";
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> delay(0, options.maxDelayMicroseconds);

    // A first, complete save gives every later round a known previous record.
    const Round first = runRound(options.folder, 0, 1).front();
    if (first.exitCode != 0 || readFile(save) != fileFor(first.lastSaved)) {
        std::fprintf(stderr, "save-stress: the first save did not complete (exit %d, generation %d)\n", first.exitCode,
                     first.lastSaved);
        return 2;
    }

    int corrupt = 0, wrongStarts = 0, leftoverTemporary = 0, killedBeforeLoad = 0, refused = 0, shared = 0;
    std::set<std::string> seenTemporaries;
    long saves = 0;
    int expected = first.lastSaved;  // the record on disk before each round
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < options.kills; ++kill) {
        // The session that got the folder, if one did; the others must have been refused.
        Round round;
        int running = 0;
        for (const Round& session : runRound(options.folder, delay(random), 0, options.sessions, options.lock)) {
            if (session.exitCode == kLoadedWrongRecord) {
                ++wrongStarts;
                std::fprintf(stderr, "round %d: the start loaded a record other than the saved one\n", kill);
            }
            if (session.exitCode == kFolderInUse) ++refused;
            if (session.startGeneration >= 0) {
                ++running;
                round = session;
            }
        }
        if (running > 1) {
            ++shared;
            std::fprintf(stderr, "round %d: %d sessions ran on one data folder\n", kill, running);
        }
        int last = round.lastSaved;
        if (round.startGeneration < 0) {
            ++killedBeforeLoad;
            last = expected;
        } else if (round.startGeneration != expected) {
            ++wrongStarts;
            std::fprintf(stderr, "round %d: loaded generation %d, the file held %d\n", kill, round.startGeneration,
                         expected);
        }
        saves += last - expected;
        const std::string content = readFile(save);
        if (content == fileFor(last)) {
            expected = last;
        } else if (content == fileFor(last + 1)) {
            expected = last + 1;
            ++saves;
        } else {
            ++corrupt;
            std::fprintf(stderr, "round %d: %s holds %zu bytes, neither generation %d nor %d\n", kill, save.c_str(),
                         content.size(), last, last + 1);
            // The next start keeps a damaged file aside and begins a new record.
            std::string problem;
            auto record = PlayerDataJson::read(content, problem);
            expected = record ? record->_level - 1 : 0;
        }
        for (const auto& entry : fs::directory_iterator(options.folder)) {
            // Left for the next start to ignore (and, holding the lock, to remove); counted once.
            const std::string name = entry.path().filename().string();
            if (name.starts_with("PlayerData.tmp") && seenTemporaries.insert(name).second) ++leftoverTemporary;
            if (entry.path().filename().string().starts_with("PlayerData.damaged-")) {
                ++corrupt;
                std::fprintf(stderr, "round %d: the start set %s aside\n", kill, entry.path().c_str());
                fs::remove(entry.path());
            }
        }
    }
    // One more start after the last kill: its leftover must be ignored too.
    const Round last = runRound(options.folder, 0, 1).front();
    if (last.startGeneration != expected) ++wrongStarts;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("save-stress: %d kills in %.1f s (seed %u, delays 0-%d us)\n", options.kills, seconds, options.seed,
                options.maxDelayMicroseconds);
    std::printf("  saves completed or caught in flight: %ld; killed before the load finished: %d\n", saves,
                killedBeforeLoad);
    std::printf("  temporary files kills left behind: %d (each ignored by the next start)\n", leftoverTemporary);
    if (options.sessions == 2) {
        std::printf("  second sessions refused the folder: %d; rounds in which two sessions ran: %d\n", refused,
                    shared);
    }
    std::printf("  corrupt or unexpected save files: %d; starts that loaded a wrong record: %d\n", corrupt,
                wrongStarts);
    if (ownFolder) fs::remove_all(options.folder);
    return corrupt == 0 && wrongStarts == 0 && shared == 0 ? 0 : 1;
}
