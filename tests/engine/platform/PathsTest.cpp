/*
 * Pins down how the data folder is picked and when it appears on disk. The table-driven cases set
 * all three variables and compare the resolved path, so the order of precedence shows in the
 * expected values. The last test chooses a folder by hand, then clears that choice and expects the
 * environment to decide again.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "TempDataFolder.h"
#include "engine/platform/Storage.h"

namespace {

// An absent value and an empty string are separate inputs, because both have to fall through to
// the next variable.
struct FolderCase {
    const char* name;
    std::optional<std::string> cinchDataDir;
    std::optional<std::string> xdgDataHome;
    std::string home;
    std::string expected;
};

// Failures name the case, not its bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class DataFolderResolution : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderResolution, FollowsTheEnvironmentInOrder) {
    const FolderCase& c = GetParam();
    ScopedEnvironment environment;
    environment.set("CINCH_DATA_DIR", c.cinchDataDir);
    environment.set("XDG_DATA_HOME", c.xdgDataHome);
    environment.set("HOME", c.home);
    EXPECT_EQ(engine::Paths::defaultDataFolder(), c.expected);
}

// With an empty first variable and "/xdg/" in the second, the result is "/xdg/cinch": the slash is
// dropped before the subfolder is added. The first variable is used as it stands, with no
// subfolder.
INSTANTIATE_TEST_SUITE_P(
    Paths, DataFolderResolution,
    testing::Values(FolderCase{"OwnVariableWins", "/data/cinch", "/xdg", "/home/u", "/data/cinch"},
                    FolderCase{"OwnVariableLosesItsTrailingSlash", "/data/cinch/", std::nullopt, "/home/u",
                               "/data/cinch"},
                    FolderCase{"XdgDataHomeNext", std::nullopt, "/xdg", "/home/u", "/xdg/cinch"},
                    FolderCase{"EmptyOwnVariableIsUnset", "", "/xdg/", "/home/u", "/xdg/cinch"},
                    FolderCase{"HomeLast", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/cinch"},
                    FolderCase{"EmptyXdgIsUnset", std::nullopt, "", "/home/u", "/home/u/.local/share/cinch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, CreatesTheChosenFolderWhenFirstAskedAndReturnsToTheEnvironment) {
    TempDataFolder root;
    std::string chosen = root.path() + "/nested/data";
    engine::Paths::setDataFolder(chosen + "/");
    // Must come before dataFolder() is called, since that call is what creates the folder, missing
    // parents included.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(engine::Paths::dataFolder(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    ScopedEnvironment environment;
    environment.set("CINCH_DATA_DIR", root.path() + "/from-env");
    // An empty path withdraws the choice made above.
    engine::Paths::setDataFolder("");
    EXPECT_EQ(engine::Paths::dataFolder(), root.path() + "/from-env");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/from-env"));
}

}  // namespace
