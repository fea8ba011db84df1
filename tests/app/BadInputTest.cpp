// Flags and input files the binary cannot honour are refused at once with
// one clear line and exit code 2, before anything runs: none of them may
// loop, wait for ever or fall back to a default in silence.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(BadInputTest, IsRefusedWithOneLineAndExitCode2) {
    TempFolder folder;
    folder.write("nan.txt", "wait-for HomePanel 5\nwait nan\n");
    folder.write("huge.txt", "wait 1e400\n");
    // A refusal once quoted this word whole: 20 MB on one line.
    folder.write("word.txt", std::string(20 << 20, 'w') + "\n");
    const std::string data = (folder.path() / "data").string();
    const struct {
        std::vector<std::string> flags;
        std::string says;
    } cases[] = {
        // The range loop counted in int and overflowed past the last entry.
        {{"--check-levels", "--levels", "truck:2147483647"}, "no truck:2147483647: the truck list has 20 levels"},
        {{"--check-levels", "--levels", "car:2147483640-2147483647"}, "no car:2147483640"},
        {{"--check-levels", "--levels", "truck:3,car:99999999999"}, "--levels wants levels of a mode"},
        {{"--check-levels", "--levels", "3"}, "--levels wants levels of a mode such as truck:3,car:7-9"},
        {{"--headless", "--level", "truck:0"}, "--level wants truck:N or car:N"},
        {{"--headless", "--level", "car"}, "--level wants truck:N or car:N"},
        {{"--headless", "--frames", "1", "--level", "truck:21"}, "--level truck:21: the truck list has 20 levels"},
        {{"--headless", "--frames", "18446744073709551616"}, "--frames wants a whole number"},
        {{"--headless", "--script", (folder.path() / "nan.txt").string()}, "nan.txt:2: wait wants a number"},
        {{"--headless", "--script", (folder.path() / "huge.txt").string()}, "huge.txt:1: wait wants a number"},
        {{"--headless", "--script", (folder.path() / "word.txt").string()}, "word.txt:1: unknown command 'www"},
        {{"--headless", "--script", "/dev/zero"}, "/dev/zero: is not a regular file"},
        {{"--headless", "--script", folder.string()}, "is a folder"},
        {{"--headless", "--script", ""}, "--script wants a path"},
        {{"--headless", "--data-dir", ""}, "--data-dir wants a path"},
        {{"--headless", "--script", "x.txt", "--screenshot-dir", ""}, "--screenshot-dir wants a path"},
        {{"--check-levels", "--script", (folder.path() / "nan.txt").string()}, "not with --check-levels"},
        {{"--headless", "--ad-seconds", "1e400"}, "--ad-seconds wants a positive number"},
        // Past 32 bits: the side wrapped round to 1080 when read with %d.
        {{"--headless", "--screen", "4294968376x1920"}, "--screen wants a size"},
        {{"--headless", "--screen", "1080x1920x"}, "--screen wants a size"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{CINCH_BINARY, "--data-dir", data};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        ChildProcess cinch(arguments);
        const auto status = cinch.waitForExit(10);
        const std::string shown = (c.flags.back() + " -> " + cinch.output()).substr(0, 300);
        if (!status || !WIFEXITED(*status)) {
            ADD_FAILURE() << (status ? "ended by a signal: " : "still running after 10 s: ") << shown;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(*status), 2) << shown;
        EXPECT_NE(cinch.output().find(c.says), std::string::npos) << shown;
        EXPECT_EQ(cinch.output().rfind("cinch: ", 0), 0u) << shown;
        EXPECT_EQ(std::count(cinch.output().begin(), cinch.output().end(), '\n'), 1) << shown;
        EXPECT_LT(cinch.output().size(), 300u) << shown;
    }
}

// Editors on some systems begin a UTF-8 file with a byte order mark; the
// first command was refused as unknown, with the mark invisible in the message.
TEST(BadInputTest, AScriptBeginningWithAByteOrderMarkPlays) {
    TempFolder folder;
    folder.write("bom.txt", "\xEF\xBB\xBFwait 0.1\nlog played\n");
    ChildProcess cinch({CINCH_BINARY, "--headless", "--data-dir", (folder.path() / "data").string(), "--script",
                        (folder.path() / "bom.txt").string()});
    const auto status = cinch.waitForExit(20);
    ASSERT_TRUE(status && WIFEXITED(*status)) << cinch.output();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << cinch.output();
    EXPECT_NE(cinch.output().find("script: played"), std::string::npos) << cinch.output();
}

}  // namespace
