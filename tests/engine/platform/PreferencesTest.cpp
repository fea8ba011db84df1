/*
 * Exercises the preference store through the JSON file it keeps in the data folder. The fixture
 * gives each test a fresh folder, and the tests either change values and inspect the file, or
 * plant a file and see what the store makes of it. Loading is lazy: a file planted after the
 * fixture is built is still picked up by the first query, so planting has to come before any query
 * or else be followed by a reload.
 */
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "LogLines.h"
#include "TempDataFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace {

using engine::Preferences;

class PreferencesTest : public testing::Test {
protected:
    std::string preferenceFile() const { return folder.file(Preferences::FileName); }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // The order is whatever the directory iterator yields, so a comparison with more than one
        // expected name would need sorting first.
        return names;
    }

    TempDataFolder folder;
};

TEST_F(PreferencesTest, EveryChangeIsOnDiskAtOnceAndSurvivesAReload) {
    Preferences::setString("DataPath", "/sdcard/cinch");
    Preferences::setString("Volume", "0.5");
    // Parsed straight from disk with no reload or flush in between, which proves that each setter
    // has already written.
    auto onDisk = nlohmann::json::parse(TempDataFolder::read(preferenceFile()));
    EXPECT_EQ(onDisk, (nlohmann::json{{"DataPath", "/sdcard/cinch"}, {"Volume", "0.5"}}));

    Preferences::deleteKey("Volume");
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("DataPath"), "/sdcard/cinch");
    EXPECT_FALSE(Preferences::hasKey("Volume"));
    EXPECT_EQ(Preferences::getString("Volume", "1"), "1");
    // The preference file being the sole entry shows that saving leaves no temporary file behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{Preferences::FileName});
}

TEST_F(PreferencesTest, ATemporaryFileLeftByACrashIsIgnored) {
    TempDataFolder::write(preferenceFile(), R"({"DataPath": "kept"})");
    TempDataFolder::write(preferenceFile() + ".tmp-Ab12Cd", R"({"DataPath": "half-writ)");

    EXPECT_EQ(Preferences::getString("DataPath"), "kept");
    Preferences::setString("Other", "value");
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("DataPath"), "kept");
    EXPECT_EQ(Preferences::getString("Other"), "value");
}

TEST_F(PreferencesTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    Preferences::setString("DataPath", "before");
    const std::string before = TempDataFolder::read(preferenceFile());

    // A file size limit makes the write stop after a few bytes, as a full
    // disk or a crash would.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error
    // that the store can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The small file from
    // before fits in 64 bytes, the 4096-character value does not.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    engine::LogCapture log;
    Preferences::setString("Big", std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler belong to the whole process, so both are put back before the first
    // expectation can fail or print.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(TempDataFolder::read(preferenceFile()), before);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{Preferences::FileName});
    EXPECT_EQ(linesContaining(log, preferenceFile()), 1u);
}

struct DamagedCase {
    const char* name;
    const char* content;
};

// Failures name the case, not its bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedPreferences : public PreferencesTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPreferences, AreLoggedByNameIgnoredAndReplacedOnTheNextChange) {
    TempDataFolder::write(preferenceFile(), GetParam().content);
    engine::LogCapture log;

    // This first query triggers the load, hence the capture is opened before it.
    EXPECT_FALSE(Preferences::hasKey("DataPath"));
    // An assertion rather than an expectation, because the next lines index the first entry.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.entries()[0].text.find(preferenceFile()), std::string::npos);

    Preferences::setString("DataPath", "fresh");
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("DataPath"), "fresh");
}

// A file of zero bytes counts as damaged and earns the warning too.
INSTANTIATE_TEST_SUITE_P(Preferences, DamagedPreferences,
                         testing::Values(DamagedCase{"CutShort", R"({"DataPath": "/sdca)"},
                                         DamagedCase{"NotAnObject", R"(["DataPath", "x"])"}, DamagedCase{"Empty", ""},
                                         DamagedCase{"Binary", "\x01\x02\xff"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ValuesThatAreNotTextsAreSkippedOneByOne) {
    TempDataFolder::write(preferenceFile(), R"({"DataPath": "/x", "Count": 3})");
    engine::LogCapture log;
    EXPECT_EQ(Preferences::getString("DataPath"), "/x");
    EXPECT_FALSE(Preferences::hasKey("Count"));
    EXPECT_EQ(linesContaining(log, "\"Count\""), 1u);
}

TEST_F(PreferencesTest, AnotherDataFolderHasItsOwnPreferences) {
    Preferences::setString("DataPath", "first");
    // Its constructor redirects the store to the new folder, so the key set a line earlier is no
    // longer visible.
    TempDataFolder second;
    EXPECT_FALSE(Preferences::hasKey("DataPath"));
    Preferences::setString("DataPath", "second");
    EXPECT_EQ(nlohmann::json::parse(TempDataFolder::read(second.file(Preferences::FileName)))["DataPath"], "second");
}

}  // namespace
