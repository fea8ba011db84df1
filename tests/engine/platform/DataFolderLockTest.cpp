/*
 * Takes and releases the lock on a data folder, and checks the answer and the problem text when it
 * cannot be had. The lock is state of the whole process behind static functions, so one process
 * cannot play both sides: the tests fork a child that drops its inherited copy, tries for itself
 * and reports through its exit status. Taking the folder also removes leftover temporary files of
 * the named data files, which the last two tests cover.
 */
#include "engine/platform/DataFolderLock.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDataFolder.h"
#include "tests/support/ImmutableFolder.h"

namespace {

using engine::DataFolderLock;
using Result = DataFolderLock::Result;

class DataFolderLockTest : public testing::Test {
protected:
    // The lock would otherwise outlive the test and reach the next one in this process. This runs
    // before the `folder` member is destroyed.
    void TearDown() override { DataFolderLock::release(); }

    // What `acquire` answers in a second process, while this one goes on.
    // A forked child shares the lock it inherits (as the level checker's
    // children do); closing its copy makes it a process of its own, and does
    // not end the parent's lock.
    static Result inAnotherProcess(const std::string& folder) {
        const pid_t child = ::fork();
        if (child == 0) {
            DataFolderLock::release();
            std::string problem;
            // `_Exit` ends the child without running destructors, so its copy of the fixture does
            // not clean up the folder the parent still uses. The answer travels as the exit
            // status, which keeps eight bits.
            std::_Exit(int(DataFolderLock::acquire(folder, problem)));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return Result(WEXITSTATUS(status));
    }

    TempDataFolder folder;
};

// Taking the folder twice does not count up: one release after two acquires is enough for the
// other process to get it.
TEST_F(DataFolderLockTest, ASecondProcessFindsTheFolderTakenUntilTheFirstLetsGo) {
    std::string problem;
    ASSERT_EQ(DataFolderLock::acquire(folder.path(), problem), Result::Held) << problem;
    EXPECT_EQ(DataFolderLock::acquire(folder.path(), problem), Result::Held) << "taking it again is no conflict";
    EXPECT_EQ(inAnotherProcess(folder.path()), Result::InUse);
    DataFolderLock::release();
    EXPECT_EQ(inAnotherProcess(folder.path()), Result::Held);
}

TEST_F(DataFolderLockTest, TheProblemNamesTheLockFile) {
    std::string problem;
    ASSERT_EQ(DataFolderLock::acquire(folder.path(), problem), Result::Held);
    // An exit status cannot carry the text, so the child compares the message itself and reports 0
    // for a match and 1 for a difference.
    const pid_t child = ::fork();
    if (child == 0) {
        DataFolderLock::release();
        std::string seen;
        DataFolderLock::acquire(folder.path(), seen);
        std::_Exit(seen == "another process holds " + folder.file(DataFolderLock::FileName) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct UnusableFolder {
    // Becomes the test's name suffix, so it is limited to letters, digits and underscores.
    const char* what;
    // Makes the folder to try inside a fresh one; returns its path.
    std::function<std::string(const TempDataFolder&)> make;
    // The whole expected text, compared for equality.
    std::string problem;

    friend void PrintTo(const UnusableFolder& folder, std::ostream* out) { *out << folder.what; }
};

class DataFolderLockUnusable : public DataFolderLockTest, public testing::WithParamInterface<UnusableFolder> {};

TEST_P(DataFolderLockUnusable, IsSaidAndTakesNoLock) {
    const std::string target = GetParam().make(folder);
    std::string problem;
    EXPECT_EQ(DataFolderLock::acquire(target, problem), Result::Unusable);
    EXPECT_EQ(problem, GetParam().problem);
    // For a target that is a file, or is missing, the path below it simply does not exist, and
    // `exists` answers false without throwing. For the missing folder this also shows that
    // `acquire` did not create it.
    EXPECT_FALSE(std::filesystem::exists(target + "/" + DataFolderLock::FileName));
}

// The path is made by a function because the temporary folder exists only once the test runs. A
// target that is itself a file gets a sentence of its own; the other two cases give the system's
// error text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderLockUnusable,
    testing::Values(
        UnusableFolder{"a_file",
                       [](const TempDataFolder& f) {
                           TempDataFolder::write(f.file("file"), "x");
                           return f.file("file");
                       },
                       "it is not a folder"},
        UnusableFolder{"under_a_file",
                       [](const TempDataFolder& f) {
                           TempDataFolder::write(f.file("file"), "x");
                           return f.file("file/data");
                       },
                       "Not a directory"},
        UnusableFolder{"missing", [](const TempDataFolder& f) { return f.file("missing"); },
                       "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DataFolderLockTest, AnImmutableFolderIsUnusableAlsoForRoot) {
    // The folder must exist before it is made immutable. The guard is a local, so it ends before
    // the fixture's folder does.
    std::filesystem::create_directories(folder.file("data"));
    ImmutableFolder immutable(folder.file("data"));
    if (!immutable.made()) GTEST_SKIP() << "this file system or user cannot make a folder immutable";
    std::string problem;
    EXPECT_EQ(DataFolderLock::acquire(folder.file("data"), problem), Result::Unusable);
    EXPECT_EQ(problem, "Operation not permitted");
}

// A writable folder whose lock cannot be opened keeps nobody out: it is not
// held, and the leftovers of the game's writes stay (another copy may be
// writing them).
TEST_F(DataFolderLockTest, ALockThatCannotBeOpenedIsNoLockAndSweepsNothing) {
    // A folder sitting at the lock file's name makes opening it fail, even though the data folder
    // itself can be written.
    std::filesystem::create_directories(folder.file(DataFolderLock::FileName));
    TempDataFolder::write(folder.file("PlayerData.tmp-aB3dE5"), "a write under way");
    std::string problem;
    // The list names the data files whose leftovers may be swept. The leftover below belongs to a
    // listed file and would go if the lock were held.
    EXPECT_EQ(DataFolderLock::acquire(folder.path(), problem, {"PlayerData"}), Result::NoLock);
    EXPECT_EQ(problem, folder.file(DataFolderLock::FileName) + " cannot be opened: Is a directory");
    EXPECT_TRUE(std::filesystem::exists(folder.file("PlayerData.tmp-aB3dE5")));
}

// Both files look like leftovers of a write, but only `PlayerData` is in the list, so the other
// one has to stay.
TEST_F(DataFolderLockTest, TheHeldFolderLosesTheLeftoversOfTheFilesNamedOnly) {
    TempDataFolder::write(folder.file("PlayerData.tmp-aB3dE5"), "left by a killed write");
    TempDataFolder::write(folder.file("thesis.tex.tmp-202401"), "someone's");
    std::string problem;
    ASSERT_EQ(DataFolderLock::acquire(folder.path(), problem, {"PlayerData"}), Result::Held);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PlayerData.tmp-aB3dE5")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("thesis.tex.tmp-202401")));
}

}  // namespace
