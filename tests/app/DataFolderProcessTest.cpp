// The game binary on data folders it cannot have to itself: held by another
// process, or not writable at all. Each case runs the real `cinch` as a
// process of its own, as a player (or a second launcher click) would.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameSetup.h"
#include "engine/platform/DataFolderLock.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/TempFolder.h"

// POSIX leaves this declaration to the program; runGame passes it on so that the game inherits the
// test's environment.
extern char** environ;

namespace {

struct Ran {
    // Stays -1 if the game could not be started or was ended by a signal.
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs the game to its end, with no time limit, and returns its exit code and output. The output
// goes to a file in the scratch folder, beside the data folder and not in it, so the test can wait
// first and read afterwards; a pipe nobody reads could fill up and block the game.
Ran runGame(const std::vector<std::string>& arguments, const TempFolder& scratch) {
    const std::string outputFile = scratch.string() + "/output.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they are added: stderr must copy stdout after that has become
    // the file, or it would go to the test's own stdout. Sharing one open file also keeps the
    // lines of both in the order written.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> all = {CINCH_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers reach into `all`, which must not change from here until the spawn.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Ran ran;
    if (posix_spawn(&pid, CINCH_BINARY, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) ran.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    ran.output = text.str();
    return ran;
}

// Another process holding the data folder for as long as this lives.
class FolderHolder {
public:
    // Forks a child that takes the lock, and returns once the child has reported. `ready` carries
    // one byte from child to parent, nonzero if the lock is held; `done` carries nothing, and its
    // closing tells the child to leave. If a pipe or the fork fails, held() stays false.
    explicit FolderHolder(const std::string& folder) {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            std::string problem;
            const char held = engine::DataFolderLock::acquire(folder, problem) == engine::DataFolderLock::Result::Held;
            if (::write(ready[1], &held, 1) != 1) std::_Exit(1);
            char ignored;
            // Nothing is ever written to this pipe, so the read blocks until the parent's end
            // closes, by letGo() or by the test process dying. The child had to close its own copy
            // of that end first, or the read would never return.
            while (::read(done[0], &ignored, 1) > 0) {
            }
            // Leaves without running the exit handlers and static destructors copied from the test
            // process, and keeps the child out of the remaining tests.
            std::_Exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char held = 0;
        // If the child dies before reporting, the read returns 0 instead of blocking, because the
        // parent has closed its own writing end.
        held_ = ::read(ready[0], &held, 1) == 1 && held;
        ::close(ready[0]);
    }
    ~FolderHolder() { letGo(); }
    // A copy would close the same descriptor and wait for the same child twice.
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    bool held() const { return held_; }
    // Returns only after the child has ended, so a game started next cannot meet the lock still
    // held. Clearing pid_ makes a second call, such as the destructor's, do nothing.
    void letGo() {
        if (pid_ <= 0) return;
        ::close(done_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool held_ = false;
};

class DataFolderProcessTest : public ::testing::Test {
protected:
    // Only names the folder; a test that needs it before the game runs creates it itself.
    std::string folder() const { return scratch.string() + "/data"; }
    Ran play(const std::string& dataFolder) {
        return runGame({"--headless", "--frames", "5", "--data-dir", dataFolder}, scratch);
    }

    TempFolder scratch;
};

TEST_F(DataFolderProcessTest, ASecondCopyOnAHeldFolderSaysSoInOneLineAndLeavesIt) {
    std::filesystem::create_directories(folder());
    FolderHolder holder(folder());
    ASSERT_TRUE(holder.held());

    const Ran second = play(folder());
    EXPECT_EQ(second.exitCode, cinch::GameApp::FolderInUse);
    // Compares the whole output, so a single extra log line from the second copy fails the test.
    EXPECT_EQ(second.output, "cinch: the game is already running with the data folder " + folder() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/PlayerData")) << "the second copy wrote nothing there";
    EXPECT_FALSE(std::filesystem::exists(folder() + "/" + cinch::LogFileName));

    // The level checker only reads the game's data; it takes no lock.
    const Ran checker =
        runGame({"--headless", "--check-levels", "--levels", "truck:1", "--data-dir", folder()}, scratch);
    EXPECT_EQ(checker.exitCode, 0) << checker.output;

    holder.letGo();
    const Ran after = play(folder());
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_TRUE(std::filesystem::exists(folder() + "/PlayerData"));
}

// Where nothing can be saved, a headless run says so and fails, whatever it did.
struct UnsavableFolder {
    const char* what;
    std::function<std::string(const TempFolder&)> make;  // returns the data folder to play in

    // gtest finds this by argument lookup and prints the case's name instead of the object's raw
    // bytes.
    friend void PrintTo(const UnsavableFolder& c, std::ostream* out) { *out << c.what; }
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class UnsavableFolderTest : public DataFolderProcessTest, public ::testing::WithParamInterface<UnsavableFolder> {};

TEST_P(UnsavableFolderTest, EndsAHeadlessRunWithTheExitCodeAndOneLine) {
    const std::string dataFolder = GetParam().make(scratch);
    const Ran ran = play(dataFolder);
    EXPECT_EQ(ran.exitCode, cinch::GameApp::ProgressNotSaved) << ran.output;
    EXPECT_NE(ran.output.find("cinch: progress could not be saved in " + dataFolder), std::string::npos) << ran.output;
}

// Three ways to make saving impossible: the data folder's path is a file, its parent is a file so
// it cannot be created, or the folder is fine but a directory sits where the save file belongs.
INSTANTIATE_TEST_SUITE_P(Cases, UnsavableFolderTest,
                         ::testing::Values(UnsavableFolder{"a_file",
                                                           [](const TempFolder& t) {
                                                               t.write("file", "x");
                                                               return t.string() + "/file";
                                                           }},
                                           UnsavableFolder{"under_a_file",
                                                           [](const TempFolder& t) {
                                                               t.write("file", "x");
                                                               return t.string() + "/file/data";
                                                           }},
                                           UnsavableFolder{"save_is_a_folder",
                                                           [](const TempFolder& t) {
                                                               std::filesystem::create_directories(t.path() / "data" /
                                                                                                   "PlayerData");
                                                               return t.string() + "/data";
                                                           }}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DataFolderProcessTest, AnImmutableFolderWithASaveEndsAHeadlessRunWithTheExitCode) {
    // An ordinary run first, so that there is a save to protect before the folder is frozen.
    ASSERT_EQ(play(folder()).exitCode, 0);
    ImmutableFolder immutable(folder());
    if (!immutable.made()) GTEST_SKIP() << "this file system or user cannot make a folder immutable";
    const std::string before = [&] {
        std::ifstream in(folder() + "/PlayerData");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    const Ran ran = play(folder());
    EXPECT_EQ(ran.exitCode, cinch::GameApp::ProgressNotSaved) << ran.output;
    // The reason is the system's text for EPERM, which an immutable folder gives; missing
    // permission bits would give "Permission denied".
    EXPECT_NE(ran.output.find("The data folder " + folder() + " cannot be written (Operation not permitted)"),
              std::string::npos)
        << ran.output;
    std::ifstream in(folder() + "/PlayerData");
    std::ostringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), before);
}

TEST_F(DataFolderProcessTest, AFullLogMovesAsideAndTheRunLogsAfresh) {
    std::filesystem::create_directories(folder());
    const std::string log = folder() + "/" + cinch::LogFileName;
    // Exactly at the limit, which already counts as full.
    const std::string older(cinch::LogFileLimit, 'x');
    { std::ofstream(log, std::ios::binary) << older; }
    const Ran ran = play(folder());
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    // The same size as before shows that nothing was appended to the old log before it moved.
    EXPECT_EQ(std::filesystem::file_size(log + ".1"), older.size());
    EXPECT_GT(std::filesystem::file_size(log), 0u);
    // A loose bound: five frames log something, but far less than this.
    EXPECT_LT(std::filesystem::file_size(log), 100'000u);
}

}  // namespace
