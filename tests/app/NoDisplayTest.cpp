// A windowed run where no display answers says so in one line and exits
// with code 3 at once, instead of playing unseen on SDL's off-screen driver.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(NoDisplayTest, AWindowedRunWithoutADisplaySaysSoInOneLine) {
    TempFolder folder;
    // libwayland's own complaint about a missing runtime folder is not ours to print.
    const std::string runtime = (folder.path() / "runtime").string();
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::map<std::string, std::string> environments[] = {
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        // An X display that nobody serves: SDL falls back to off-screen.
        {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", runtime}},
    };
    for (const auto& environment : environments) {
        ChildProcess cinch({CINCH_BINARY, "--data-dir", (folder.path() / "data").string()}, environment);
        const auto status = cinch.waitForExit(10);
        const std::string display = environment.at("DISPLAY").empty() ? "no DISPLAY" : environment.at("DISPLAY");
        ASSERT_TRUE(status) << display << ": still running after 10 s\n" << cinch.output();
        ASSERT_TRUE(WIFEXITED(*status)) << display;
        EXPECT_EQ(WEXITSTATUS(*status), 3) << display;
        EXPECT_EQ(cinch.output().rfind("cinch: no display could be opened here", 0), 0u) << display << cinch.output();
        EXPECT_EQ(std::count(cinch.output().begin(), cinch.output().end(), '\n'), 1) << display << cinch.output();
    }
}

}  // namespace
