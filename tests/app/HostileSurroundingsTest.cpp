// The real binary in surroundings that fight it: a closed pipe at its
// output, a file-size limit, FIFOs at its files, a lock it cannot open, too
// little memory, missing assets or file descriptors, and other programs'
// files in the data folder. Each case is a process of its own, started the
// way a player's shell or launcher would have it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "app/GameSetup.h"
#include "engine/assets/Resources.h"
#include "engine/platform/DataFolderLock.h"
#include "game/data/PlayerData.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr double kStopSeconds = 8.0;
#else
constexpr double kStopSeconds = 1.0;
#endif

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The game's own arguments behind a shell that first sets a resource limit
// (`ulimit -f 0`, `-v 51200`, `-n 4`), as a player's shell would.
std::vector<std::string> limited(const std::string& limit, const std::vector<std::string>& game) {
    // Descriptors the test process may have let through are closed first.
    const std::string script = "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit " + limit + " && exec \"$@\"";
    std::vector<std::string> all = {"/bin/sh", "-c", script, "sh", CINCH_BINARY};
    all.insert(all.end(), game.begin(), game.end());
    return all;
}

std::vector<std::string> game(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {CINCH_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// The game run to its end; its wait status, or nothing after a minute.
struct Ended {
    std::optional<int> status;
    std::string output;
    bool exitedWith(int code) const { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }
};

Ended runToEnd(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {}) {
    ChildProcess child(arguments, environment);
    Ended ended;
    ended.status = child.waitForExit(60);
    ended.output = child.output();
    return ended;
}

std::string describe(const Ended& ended) {
    std::string text;
    if (!ended.status) {
        text = "still running after a minute";
    } else if (WIFSIGNALED(*ended.status)) {
        text = "killed by signal " + std::to_string(WTERMSIG(*ended.status));
    } else {
        text = "exit code " + std::to_string(WEXITSTATUS(*ended.status));
    }
    return text + "\n" + ended.output;
}

// The play-time counter of the saved record, or -1 without a save.
int savedTotalTime(const fs::path& data) {
    const std::string text = readAll(data / PlayerData::FileName);
    const std::string key = "\"_TotalTime\":";
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

// A save of a few seconds of play, made by the game itself.
void playOnce(const TempFolder& data) {
    const Ended first = runToEnd(game({"--headless", "--frames", "300", "--data-dir", data.string()}));
    ASSERT_TRUE(first.exitedWith(0)) << describe(first);
    ASSERT_GE(savedTotalTime(data.path()), 3);
}

// A process whose stdout and stderr are one pipe; the test reads it as long
// as it likes and then closes its end, as `| head -1` does.
class PipedProcess {
public:
    PipedProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        reader_ = fds[0];
        ended_ = int(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~PipedProcess() {
        closeReader();
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (ended_ >= 0) ::close(ended_);
    }
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    // Reads up to the first line feed (within a minute); false if none came.
    bool readLine() {
        char c = 0;
        pollfd p{reader_, POLLIN, 0};
        while (::poll(&p, 1, 60000) > 0 && ::read(reader_, &c, 1) == 1) {
            if (c == '\n') return true;
        }
        return false;
    }
    // The reader is gone: every later write of the process meets EPIPE.
    void closeReader() {
        if (reader_ >= 0) ::close(reader_);
        reader_ = -1;
    }
    std::optional<int> waitForExit(double seconds) {
        pollfd p{ended_, POLLIN, 0};
        if (::poll(&p, 1, int(seconds * 1000)) <= 0) return std::nullopt;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int reader_ = -1;
    int ended_ = -1;
    std::optional<int> status_;
};

// ---- The output a pipe whose reader has gone ----------------------------

struct ClosedPipeCase {
    const char* name;
    bool window;
    friend void PrintTo(const ClosedPipeCase& c, std::ostream* out) { *out << c.name; }
};

class ClosedOutputTest : public testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedOutputTest, TheGamePlaysOnSavesAndExitsAsItWouldHave) {
    TempFolder data;
    std::map<std::string, std::string> environment;
    std::optional<VirtualDisplay> display;
    std::vector<std::string> arguments = {"--frames", "200", "--data-dir", data.string()};
    if (GetParam().window) {
        display.emplace();
        ASSERT_FALSE(display->name().empty()) << "no Xvfb server came up";
        environment["DISPLAY"] = display->name();
    } else {
        arguments.insert(arguments.begin(), "--headless");
    }
    PipedProcess cinch(game(arguments), environment);
    cinch.closeReader();  // before the game's first line
    const auto status = cinch.waitForExit(60);
    ASSERT_TRUE(status) << "still running after a minute";
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_GE(savedTotalTime(data.path()), 2) << "no save at the quit";
    EXPECT_NE(readAll(data.path() / cinch::LogFileName).find("场景加载完成"), std::string::npos)
        << "the log file lost its lines with stderr";
}

INSTANTIATE_TEST_SUITE_P(Modes, ClosedOutputTest,
                         testing::Values(ClosedPipeCase{"Headless", false}, ClosedPipeCase{"Window", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClosedOutput, TheCheckerReadByHeadOneEndsAsItWouldAndLeavesNoScratchFolder) {
    TempFolder data, scratch;
    PipedProcess checker(game({"--headless", "--check-levels", "--levels", "truck:1", "--data-dir", data.string()}),
                         {{"TMPDIR", scratch.string()}});
    ASSERT_TRUE(checker.readLine()) << "no table header";
    checker.closeReader();
    const auto status = checker.waitForExit(120);
    ASSERT_TRUE(status) << "still running after two minutes";
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{}) << "the checker's scratch folder was left";
}

// ---- A file-size limit ---------------------------------------------------

// Every line of the file ends in a line feed.
bool linesWhole(const std::string& text) { return text.empty() || text.back() == '\n'; }

TEST(FileSizeLimit, NoWriteAtAllIsAFailedSaveThatKeepsTheOldSave) {
    TempFolder data;
    playOnce(data);
    const std::string save = readAll(data.path() / PlayerData::FileName);
    const std::string log = readAll(data.path() / cinch::LogFileName);
    const std::string analytics = readAll(data.path() / "analytics.jsonl");

    const Ended ended = runToEnd(limited("-f 0", {"--headless", "--frames", "300", "--data-dir", data.string()}));
    EXPECT_TRUE(ended.exitedWith(cinch::GameApp::ProgressNotSaved)) << describe(ended);
    EXPECT_NE(ended.output.find("cinch: progress could not be saved in " + data.string()), std::string::npos);
    EXPECT_EQ(readAll(data.path() / PlayerData::FileName), save);
    EXPECT_EQ(readAll(data.path() / cinch::LogFileName), log);
    EXPECT_EQ(readAll(data.path() / "analytics.jsonl"), analytics);
    for (const std::string& name : entriesOf(data.path())) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST(FileSizeLimit, ALogAndAnalyticsThatReachTheLimitKeepWholeLinesAndTheSaveFits) {
    TempFolder data;
    // 1 KiB (512-byte blocks): the save fits, a minute of log and analytics do not.
    const Ended ended = runToEnd(limited("-f 2", {"--headless", "--frames", "6000", "--data-dir", data.string()}));
    EXPECT_TRUE(ended.exitedWith(0)) << describe(ended);
    EXPECT_GE(savedTotalTime(data.path()), 100);
    const std::string log = readAll(data.path() / cinch::LogFileName);
    EXPECT_TRUE(linesWhole(log)) << log;
    std::istringstream analytics(readAll(data.path() / "analytics.jsonl"));
    size_t lines = 0;
    for (std::string line; std::getline(analytics, line); ++lines) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << "a torn line: " << line;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_TRUE(linesWhole(readAll(data.path() / "analytics.jsonl")));
}

// ---- A FIFO where a file of the game should be ---------------------------

class FifoTest : public testing::TestWithParam<const char*> {};

TEST_P(FifoTest, IsRefusedByNameAndTheFirstSigtermSavesAndEndsTheGame) {
    TempFolder data;
    const std::string fifo = (data.path() / GetParam()).string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ChildProcess cinch(game({"--headless", "--data-dir", data.string()}));
    ASSERT_TRUE(cinch.waitForOutput(fifo, 20)) << "the FIFO was not named (blocked in its open?)\n" << cinch.output();
    ASSERT_TRUE(cinch.waitForOutput("场景加载完成", 20)) << cinch.output();
    ASSERT_TRUE(cinch.waitForOutput("not a regular file", 5)) << cinch.output();
    const auto sent = std::chrono::steady_clock::now();
    cinch.signal(SIGTERM);
    const auto status = cinch.waitForExit(10);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    ASSERT_TRUE(status) << "still running 10 s after SIGTERM\n" << cinch.output();
    EXPECT_LT(seconds, kStopSeconds);
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM) << cinch.output();
    EXPECT_GE(savedTotalTime(data.path()), 0) << "no save at the quit";
}

INSTANTIATE_TEST_SUITE_P(Files, FifoTest,
                         testing::Values("cinch.log", "analytics.jsonl", "preferences.json", "host-settings.json"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// ---- A lock that cannot be opened ----------------------------------------

struct LockCase {
    const char* name;
    // Makes the lock unopenable in `data`; returns the command that plays
    // (another user's, where the lock is root's).
    std::function<std::vector<std::string>(const TempFolder& data, const std::vector<std::string>& game)> make;
    friend void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }
};

class UnopenableLockTest : public testing::TestWithParam<LockCase> {};

TEST_P(UnopenableLockTest, RefusesToStartInOneLineAndWritesNothing) {
    TempFolder data;
    const std::vector<std::string> command =
        GetParam().make(data, game({"--headless", "--frames", "100", "--data-dir", data.string()}));
    if (command.empty()) GTEST_SKIP() << "cannot run as another user here";
    const std::vector<std::string> before = entriesOf(data.path());
    const Ended ended = runToEnd(command);
    EXPECT_TRUE(ended.exitedWith(cinch::GameApp::FolderInUse)) << describe(ended);
    EXPECT_NE(ended.output.find("cinch: the data folder " + data.string() + " cannot be locked"), std::string::npos)
        << ended.output;
    EXPECT_EQ(entriesOf(data.path()), before) << "the folder was written without its lock";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableLockTest,
    testing::Values(LockCase{"LockIsAFolder",
                             [](const TempFolder& data, const std::vector<std::string>& game) {
                                 fs::create_directory(data.path() / engine::DataFolderLock::FileName);
                                 return game;
                             }},
                    // As `sudo cinch` leaves it: the lock is root's, the folder the player's.
                    LockCase{"LockOwnedByRoot",
                             [](const TempFolder& data, const std::vector<std::string>& game) {
                                 std::ofstream(data.path() / engine::DataFolderLock::FileName);
                                 std::vector<std::string> command;
                                 if (::geteuid() != 0) {
                                     // A lock this user may not write stands for it.
                                     fs::permissions(data.path() / engine::DataFolderLock::FileName,
                                                     fs::perms::owner_read | fs::perms::group_read);
                                     return game;
                                 }
                                 if (::access("/usr/bin/setpriv", X_OK) != 0) return command;
                                 fs::permissions(data.path(), fs::perms::all);
                                 command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
                                 command.insert(command.end(), game.begin(), game.end());
                                 return command;
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Memory exhausted ----------------------------------------------------

// Between 45 and 90 MB of address space, the start, the first frames or the
// quit run out of memory at one allocation or another (Bullet's pools,
// images, the scene): every run plays or ends with the one line, and the
// save is the one before or one the run wrote whole, never a torn one. The
// runs have no sound: the music decoder (libvorbis, in SDL_mixer's thread)
// writes through a failed malloc of its own, which no allocator of ours sees.
TEST(OutOfMemory, EveryLimitPlaysOrEndsInOneLineWithAWholeSave) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs far more address space than these limits";
#endif
    TempFolder data;
    playOnce(data);
    int stopped = 0;
    for (int megabytes = 45; megabytes <= 90; megabytes += 5) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const int savedBefore = savedTotalTime(data.path());
        const Ended ended = runToEnd(limited("-v " + std::to_string(megabytes * 1024),
                                             {"--headless", "--frames", "300", "--data-dir", data.string()}),
                                     {{"SDL_AUDIODRIVER", "none"}});
        ASSERT_TRUE(ended.status && WIFEXITED(*ended.status)) << describe(ended);
        if (WEXITSTATUS(*ended.status) == 0) continue;
        ++stopped;
        EXPECT_EQ(WEXITSTATUS(*ended.status), cinch::GameApp::OutOfMemory) << describe(ended);
        EXPECT_NE(ended.output.find("cinch: out of memory"), std::string::npos) << ended.output;
        const std::string save = readAll(data.path() / PlayerData::FileName);
        EXPECT_TRUE(nlohmann::json::accept(save)) << save;
        EXPECT_GE(savedTotalTime(data.path()), savedBefore);
    }
    EXPECT_GT(stopped, 0) << "no limit ran out of memory: the test shows nothing";
}

// ---- Assets that cannot be loaded -----------------------------------------

// A copy of the shipped assets without one file.
void copyAssetsWithout(const fs::path& to, const std::string& missing) {
    fs::copy(engine::Resources::root(), to, fs::copy_options::recursive);
    fs::remove(to / missing);
}

struct AssetCase {
    const char* name;
    std::function<std::vector<std::string>(const TempFolder& scratch, std::map<std::string, std::string>& env)> make;
    std::string line;  // what the one line says after "cinch: the game cannot start: "
    std::string notSaid;
    friend void PrintTo(const AssetCase& c, std::ostream* out) { *out << c.name; }
};

class MissingAssetsTest : public testing::TestWithParam<AssetCase> {};

TEST_P(MissingAssetsTest, AreFatalAtStartInOneLineNamingWhatAndWhy) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime tests memory through a pipe: out of file
    // descriptors it takes every object for a bad one and stops the game.
    if (std::string_view(GetParam().name) == "TooFewFileDescriptors") {
        GTEST_SKIP() << "the sanitizers need file descriptors of their own";
    }
#endif
    TempFolder scratch;
    std::map<std::string, std::string> environment;
    const std::vector<std::string> command = GetParam().make(scratch, environment);
    const Ended ended = runToEnd(command, environment);
    EXPECT_TRUE(ended.exitedWith(cinch::GameApp::AssetsMissing)) << describe(ended);
    std::string line = "cinch: the game cannot start: " + GetParam().line;
    for (size_t at; (at = line.find("SCRATCH")) != std::string::npos;) line.replace(at, 7, scratch.string());
    EXPECT_NE(ended.output.find(line), std::string::npos) << ended.output;
    if (!GetParam().notSaid.empty()) {
        EXPECT_EQ(ended.output.find(GetParam().notSaid), std::string::npos) << ended.output;
    }
}

std::vector<std::string> headlessIn(const TempFolder& scratch) {
    return game({"--headless", "--frames", "100", "--data-dir", scratch.string() + "/data"});
}

// The game on a copy of its assets without `file`.
auto assetsWithout(const char* file) {
    return [file](const TempFolder& scratch, std::map<std::string, std::string>& env) {
        copyAssetsWithout(scratch.path() / "assets", file);
        env["CINCH_ASSETS"] = scratch.string() + "/assets";
        return headlessIn(scratch);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingAssetsTest,
    testing::Values(
        AssetCase{"NoAssetRoot",
                  [](const TempFolder& scratch, std::map<std::string, std::string>& env) {
                      env["CINCH_ASSETS"] = scratch.string() + "/nowhere";
                      return headlessIn(scratch);
                  },
                  "ProjectSettings.json: no such asset under SCRATCH/nowhere", ""},
        AssetCase{"NoStartScene", assetsWithout("Scenes/Start.json"),
                  "Scenes/Start.json: no such asset under SCRATCH/assets", ""},
        AssetCase{"NoGameScene", assetsWithout("Scenes/Game.json"),
                  "Scenes/Game.json: no such asset under SCRATCH/assets", ""},
        AssetCase{"NoLevelList", assetsWithout("Data/AssetConfig/LevelConfig.json"),
                  "Data/AssetConfig/LevelConfig.json: no such asset under SCRATCH/assets", ""},
        // Standard input, output and error and the lock: no file is left to open.
        AssetCase{
            "TooFewFileDescriptors",
            [](const TempFolder& scratch, std::map<std::string, std::string>&) {
                return limited("-n 4", {"--headless", "--frames", "100", "--data-dir", scratch.string() + "/data"});
            },
            "ProjectSettings.json: cannot be read under", "no such asset"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Other programs' files in the data folder ------------------------------

TEST(StartUpSweep, RemovesOnlyTheGamesOwnLeftoversBesideItsFiles) {
    TempFolder data;
    struct Entry {
        const char* name;
        bool removed;
    };
    const Entry entries[] = {
        {"PlayerData.tmp-aB3dE5", true},
        {"preferences.json.tmp-Xy12Zq", true},
        {"secrets/secrets.json.tmp-Zz9y8X", true},
        // `--data-dir ~`: the user's own files.
        {"Documents/thesis/chapter1.tex.tmp-202401", false},
        {"notes.txt.tmp-abcdef", false},
        {"Documents/PlayerData.tmp-aB3dE5", false},
    };
    for (const Entry& entry : entries) data.write(entry.name, "someone's");
    const Ended ended = runToEnd(game({"--headless", "--frames", "10", "--data-dir", data.string()}));
    ASSERT_TRUE(ended.exitedWith(0)) << describe(ended);
    for (const Entry& entry : entries) EXPECT_EQ(fs::exists(data.path() / entry.name), !entry.removed) << entry.name;
}

}  // namespace
