// The tools of the binary (the level checker, the soak, the level sheet,
// traces and screenshots) in hostile surroundings: a scratch folder planted
// for them, a full disk, a temporary folder that is not there, a process
// limit, a game holding the data folder. Each runs the real `cinch`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int exitCode = -1;  // -1: ended by a signal or still running
    std::string output;
};

Ran run(const std::vector<std::string>& flags, const std::map<std::string, std::string>& environment = {},
        std::vector<std::string> before = {}) {
    before.push_back(CINCH_BINARY);
    before.insert(before.end(), flags.begin(), flags.end());
    ChildProcess cinch(before, environment);
    const auto status = cinch.waitForExit(120);
    return {status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, cinch.output()};
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The checker's scratch folder was TMPDIR/cinch-check-PID, and one that was
// already there was taken: a folder planted for a coming PID, with a link
// where a child writes its trace, made a root checker overwrite any file.
TEST(ToolFilesTest, AScratchFolderPlantedForTheCheckerIsNotUsedAndItsOwnGoes) {
    TempFolder tmp, elsewhere;
    const fs::path victim = elsewhere.path() / "victim.txt";
    elsewhere.write("victim.txt", "precious\n");
    long lastPid = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> lastPid;
    for (long pid = lastPid + 1; pid <= lastPid + 3000; ++pid) {
        const fs::path child = tmp.path() / ("cinch-check-" + std::to_string(pid)) / "0";
        fs::create_directories(child);
        fs::create_symlink(victim, child / "trace.jsonl");
    }
    const std::set<std::string> planted = namesIn(tmp.path());
    const Ran ran = run(
        {"--headless", "--check-levels", "--levels", "truck:1", "--trace", (elsewhere.path() / "trace.jsonl").string()},
        {{"TMPDIR", tmp.string()}});
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(contentOf(victim), "precious\n");
    EXPECT_NE(contentOf(elsewhere.path() / "trace.jsonl").find("\"level\":\"CarOutSide1\""), std::string::npos);
    EXPECT_EQ(namesIn(tmp.path()), planted) << "the checker's own folder is removed, nothing else";
}

// Written files cut short or empty were reported as written, exit code 0.
// /dev/full fails every write, as a full disk does; a file-size limit cuts
// a file where a nearly full disk would.
TEST(ToolFilesTest, AWriteThatFailsIsOneLineNamingTheFileAndAFailedRun) {
    ASSERT_TRUE(fs::is_character_file("/dev/full"));
    TempFolder folder;
    const std::string data = (folder.path() / "data").string();
    const std::string trace = (folder.path() / "trace.jsonl").string();
    folder.write("shot.txt", "wait 0.2\nscreenshot home\n");
    fs::create_directories(folder.path() / "shots");
    fs::create_symlink("/dev/full", folder.path() / "shots/home.png");
    const std::string full = ": cannot be written (No space left on device)";
    const struct {
        std::vector<std::string> flags;
        std::string says;
        bool limited = false;  // to 64 KiB a file
    } cases[] = {
        {{"--headless", "--frames", "300", "--trace", "/dev/full"}, "/dev/full" + full},
        {{"--headless", "--frames", "600", "--trace", trace}, trace + ": cannot be written (File too large)", true},
        {{"--headless", "--check-levels", "--levels", "truck:1", "--trace", "/dev/full"}, "/dev/full" + full},
        // The child's own trace, in the scratch folder, is cut first.
        {{"--headless", "--check-levels", "--levels", "truck:1", "--trace", trace},
         trace + ": cannot be written (a level's trace could not be kept in ",
         true},
        {{"--headless", "--level-sheet", "/dev/full", "--levels", "truck:1"}, "/dev/full" + full},
        {{"--headless", "--script", (folder.path() / "shot.txt").string(), "--screenshot-dir",
          (folder.path() / "shots").string()},
         (folder.path() / "shots/home.png").string() + full},
    };
    for (const auto& c : cases) {
        std::vector<std::string> flags{"--data-dir", data};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        TempFolder tmp;
        std::optional<FileSizeLimit> limit;
        if (c.limited) limit.emplace(64 << 10);
        const Ran ran = run(flags, {{"TMPDIR", tmp.string()}});
        limit.reset();
        const std::string shown = c.flags[1] + " " + c.flags.back() + " -> " + ran.output;
        EXPECT_NE(ran.exitCode, 0) << shown;
        EXPECT_NE(ran.exitCode, -1) << shown;
        EXPECT_EQ(countOf(ran.output, c.says), 1u) << shown;
        EXPECT_EQ(countOf(ran.output, "cannot be written"), 1u) << shown;
        EXPECT_TRUE(namesIn(tmp.path()).empty()) << shown << ": a scratch folder is left";
    }
}

// The level sheet's game appended to the player's log and analytics while a
// game could be running on that folder; it keeps its files elsewhere now.
TEST(ToolFilesTest, TheLevelSheetLeavesThePlayersFolderAlone) {
    TempFolder folder, tmp;
    folder.write("data/cinch.log", "the player's log\n");
    const std::set<std::string> before = namesIn(folder.path() / "data");
    const Ran ran = run({"--headless", "--data-dir", (folder.path() / "data").string(), "--level-sheet",
                         (folder.path() / "sheet.png").string(), "--levels", "truck:1"},
                        {{"TMPDIR", tmp.string()}});
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_TRUE(fs::file_size(folder.path() / "sheet.png") > 0);
    EXPECT_EQ(namesIn(folder.path() / "data"), before);
    EXPECT_EQ(contentOf(folder.path() / "data/cinch.log"), "the player's log\n");
    EXPECT_TRUE(namesIn(tmp.path()).empty());
}

// An uncaught filesystem_error aborted both (exit 134).
TEST(ToolFilesTest, ATemporaryFolderThatIsAFileOrMissingIsOneLine) {
    TempFolder folder;
    folder.write("file", "not a folder\n");
    const std::string data = (folder.path() / "data").string();
    for (const std::string& tmp : {(folder.path() / "file").string(), (folder.path() / "missing").string()}) {
        for (const std::vector<std::string>& tool :
             {std::vector<std::string>{"--check-levels", "--levels", "truck:1"},
              std::vector<std::string>{"--soak", "1"},
              std::vector<std::string>{"--level-sheet", (folder.path() / "sheet.png").string()}}) {
            std::vector<std::string> flags{"--headless", "--data-dir", data};
            flags.insert(flags.end(), tool.begin(), tool.end());
            const Ran ran = run(flags, {{"TMPDIR", tmp}});
            const std::string shown = tool[0] + " with TMPDIR " + tmp + " -> " + ran.output;
            EXPECT_EQ(ran.exitCode, 1) << shown;
            EXPECT_EQ(countOf(ran.output, "cinch: no scratch folder can be made in " + tmp + " (TMPDIR)"), 1u) << shown;
            EXPECT_EQ(std::count(ran.output.begin(), ran.output.end(), '\n'), 1) << shown;
        }
    }
}

// How many processes the user has now: the limit counts them too.
int processesOf(uid_t user) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Uid:")) count += std::stoul(line.substr(4)) == user;
        }
    }
    return count;
}

// Under `ulimit -u` every level the checker could not fork for was reported
// "broken: no child process". Now it checks fewer at once, and only when no
// child at all can start is it the tool's error, said once. The limit binds
// only a user without root's rights, so the checker runs as a user id no
// other test runs as (other tests run as nobody at the same time, and their
// processes would count against this one's limit).
TEST(ToolFilesTest, TheCheckerUnderAProcessLimit) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv") || !fs::exists("/usr/bin/prlimit")) {
        GTEST_SKIP() << "runs the checker as another user, with setpriv and prlimit";
    }
    TempFolder tmp;
    fs::permissions(tmp.path(), fs::perms::all);
    const std::vector<std::string> flags{"--headless", "--check-levels", "--levels", "truck:1-6"};
    constexpr uid_t kUser = 64999;
    auto asUserWith = [&](int processes) {
        return run(flags, {{"TMPDIR", tmp.string()}},
                   {"/usr/bin/setpriv", "--reuid=" + std::to_string(kUser), "--regid=" + std::to_string(kUser),
                    "--clear-groups", "/usr/bin/prlimit", "--nproc=" + std::to_string(processesOf(kUser) + processes)});
    };
    const Ran few = asUserWith(4);
    EXPECT_EQ(few.exitCode, 0) << few.output;
    EXPECT_EQ(countOf(few.output, "no child process"), 0u) << few.output;
    EXPECT_NE(few.output.find("checked 6 levels: 0 broken"), std::string::npos) << few.output;

    const Ran none = asUserWith(1);
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_EQ(countOf(none.output, "cinch: the level check cannot go on: no child process"), 1u) << none.output;
    EXPECT_EQ(countOf(none.output, "broken"), 0u) << none.output;
    EXPECT_TRUE(namesIn(tmp.path()).empty());
}

}  // namespace
