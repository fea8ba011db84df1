/*
 * Takes the player record through whole program runs: Instance() loads the save at savePath(), the
 * test changes values, SavePlayerData() writes them, and restart() drops the instance and loads
 * again. Because loading happens at the first Instance() call, a test that plants a file or moves
 * the data folder has to do so before it. Damaged content is set aside and a new record takes its
 * place, while a save that cannot be read stays where it is and blocks saving for the run.
 * SaveFailed() remembers a failure even after a later save succeeds.
 */
#include "game/data/PlayerData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/data/SavedRecordTest.h"
#include "tests/support/FileSizeLimit.h"

namespace {

// The adjoining literals join into one line, closed by a single line break. The comparison is
// exact, so a changed default, a renamed member or a different member order shows up here. Such a
// change also affects the saves players already have.
const std::string kNewRecordFile =
    R"({"_isA":true,"_level":1,"_PlayGameTotalTime":0,"_TotalTime":0,"_IsInCar":false,"_InCarLevel":1,)"
    R"("_OutCarLevel":1,"_isFirstPlayGameAndLoadHomePanel":true,"_isFirstPlayGameAndLoadGamePanel":true,)"
    R"("_isFirstPlayGameAndLoadWinPanel":true,"_isFirstPlayGameAndLoadFailPanel":true,)"
    R"("_isFirstPlayGameAndLoadRewardPanel":true,"TimeEventDict":{},"LevelStartOnceDict":{},)"
    R"("_isFirstPlayGameAndStart":true,"_ADSkipCurLevelClick":0,"_ADSkipCurLevelFinish":0,)"
    R"("_ADSkipCurLevelShow":0,"_ADSkipLevelWhenFailClick":0,"_ADSkipLevelWhenFailFinish":0,)"
    R"("_ADTipsClick":0,"_ADTipsShow":0,"_ADTipsFinish":0,"Causeofdeath":""})"
    "\n";

using PlayerDataTest = SavedRecordTest;

// Also used after failed loads, where it shows that nothing from the bad file has leaked into the
// record.
void expectNewRecord(PlayerData& data) {
    EXPECT_EQ(data.CurLevel(), 1);
    EXPECT_EQ(data.InCarCurLevel(), 1);
    EXPECT_EQ(data.OutCarCurLevel(), 1);
    EXPECT_FALSE(data.IsInCar());
    EXPECT_TRUE(data.IsA());
    EXPECT_EQ(data.TotalTime(), 0);
    EXPECT_EQ(data.ADTipsFinish(), 0);
    EXPECT_TRUE(data.playerData.TimeEventDict.empty());
    EXPECT_TRUE(data.playerData.LevelStartOnceDict.empty());
    EXPECT_EQ(data.DieReason(), "");
}

TEST_F(PlayerDataTest, FirstStartCreatesTheFileWithAnEmptyObject) {
    PlayerData& data = *PlayerData::Instance();
    // Starting writes just an empty object. The values checked next come from the defaults, and
    // the full record reaches the disk with the first SavePlayerData().
    EXPECT_EQ(readFile(savePath()), "{}\n");
    expectNewRecord(data);
}

TEST_F(PlayerDataTest, NewRecordSavesByteForByte) {
    PlayerData::Instance()->SavePlayerData();
    EXPECT_EQ(readFile(savePath()), kNewRecordFile);
}

// Maps come out in key order, texts escaped as JSON wants them, UTF-8 as it is.
TEST_F(PlayerDataTest, AFilledRecordSavesByteForByte) {
    PlayerData& data = *PlayerData::Instance();
    data.SetCurLevel(12);
    data.SetTotalTime(-3);
    data.SetIsInCar(true);
    data.SetDieReason("撞车 \"a\\b\"\n");
    // Given out of order on purpose. std::map compares bytes, so "Time10s" precedes "Time60s", and
    // the lower-case "q" comes after both.
    data.playerData.TimeEventDict = {{"Time60s", "Time60s"}, {"Time10s", "Time10s"}, {"q\"", "\t"}};
    // Key order is textual, not numeric: "CarInSide10" is written before "CarInSide9" because '1'
    // sorts before '9'.
    data.playerData.LevelStartOnceDict = {{"CarOutSide2", 2}, {"CarInSide10", 10}, {"CarInSide9", -9}};
    data.SavePlayerData();
    EXPECT_EQ(readFile(savePath()),
              R"({"_isA":true,"_level":12,"_PlayGameTotalTime":0,"_TotalTime":-3,"_IsInCar":true,"_InCarLevel":1,)"
              R"("_OutCarLevel":1,"_isFirstPlayGameAndLoadHomePanel":true,"_isFirstPlayGameAndLoadGamePanel":true,)"
              R"("_isFirstPlayGameAndLoadWinPanel":true,"_isFirstPlayGameAndLoadFailPanel":true,)"
              R"("_isFirstPlayGameAndLoadRewardPanel":true,)"
              R"("TimeEventDict":{"Time10s":"Time10s","Time60s":"Time60s","q\"":"\t"},)"
              R"("LevelStartOnceDict":{"CarInSide10":10,"CarInSide9":-9,"CarOutSide2":2},)"
              R"("_isFirstPlayGameAndStart":true,"_ADSkipCurLevelClick":0,"_ADSkipCurLevelFinish":0,)"
              R"("_ADSkipCurLevelShow":0,"_ADSkipLevelWhenFailClick":0,"_ADSkipLevelWhenFailFinish":0,)"
              R"("_ADTipsClick":0,"_ADTipsShow":0,"_ADTipsFinish":0,"Causeofdeath":"撞车 \"a\\b\"\n"})"
              "\n");
}

TEST_F(PlayerDataTest, SavedRecordLoadsBackOnTheNextRun) {
    PlayerData& data = *PlayerData::Instance();
    data.SetCurLevel(12);
    data.SetIsInCar(true);
    data.SetInCarCurLevel(5);
    data.SetOutCarCurLevel(8);
    data.SetTotalTime(3600);
    data.SetADSkipCurLevelShow(3);
    data.SetADTipsClick(2);
    data.SetDieReason("撞车");
    data.playerData.TimeEventDict["Time10s"] = "Time10s";
    data.playerData.LevelStartOnceDict["CarInSide5"] = 5;
    data.SavePlayerData();

    // From here on only next is used, since data refers to the instance from before the reset.
    PlayerData& next = restart();
    EXPECT_EQ(next.CurLevel(), 12);
    EXPECT_TRUE(next.IsInCar());
    EXPECT_EQ(next.InCarCurLevel(), 5);
    EXPECT_EQ(next.OutCarCurLevel(), 8);
    EXPECT_EQ(next.TotalTime(), 3600);
    EXPECT_EQ(next.ADSkipCurLevelShow(), 3);
    EXPECT_EQ(next.ADTipsClick(), 2);
    EXPECT_EQ(next.DieReason(), "撞车");
    EXPECT_EQ(next.playerData.TimeEventDict, (std::map<std::string, std::string>{{"Time10s", "Time10s"}}));
    EXPECT_EQ(next.playerData.LevelStartOnceDict, (std::map<std::string, std::int32_t>{{"CarInSide5", 5}}));
}

TEST_F(PlayerDataTest, ChangesWithoutASaveAreLostOnRestart) {
    PlayerData::Instance()->SetCurLevel(3);
    PlayerData::Instance()->SavePlayerData();
    // The 4 exists only in memory. The restart reads the 3 that was saved before it.
    PlayerData::Instance()->SetCurLevel(4);
    EXPECT_EQ(restart().CurLevel(), 3);
}

TEST_F(PlayerDataTest, OlderFileLackingMembersKeepsTheirDefaults) {
    // Three members are present. The others must keep the values a new record has, so that a save
    // from before a member existed still loads.
    writeFile(savePath(), R"({"_level":7,"_IsInCar":true,"LevelStartOnceDict":{"CarInSide3":3}})");
    PlayerData& data = *PlayerData::Instance();
    EXPECT_EQ(data.CurLevel(), 7);
    EXPECT_TRUE(data.IsInCar());
    EXPECT_EQ(data.InCarCurLevel(), 1);
    EXPECT_EQ(data.OutCarCurLevel(), 1);
    EXPECT_TRUE(data.IsA());
    EXPECT_TRUE(data.playerData._isFirstPlayGameAndStart);
    EXPECT_EQ(data.playerData.LevelStartOnceDict.at("CarInSide3"), 3);
}

TEST_F(PlayerDataTest, UnknownMembersAreIgnoredInAnyOrder) {
    // The unknown member holds an array with an object inside, so the whole nested value has to be
    // skipped, not just a single token. The known members also stand in a different order from the
    // one used for saving.
    writeFile(savePath(), R"({"_OutCarLevel":9,"NewThing":[1,{"x":2}],"_level":4,"_isA":false})");
    engine::LogCapture log;
    PlayerData& data = *PlayerData::Instance();
    EXPECT_EQ(data.OutCarCurLevel(), 9);
    EXPECT_EQ(data.CurLevel(), 4);
    EXPECT_FALSE(data.IsA());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(PlayerDataTest, ReadingPlayGameTotalTimeStoresTheWholeMinutes) {
    PlayerData& data = *PlayerData::Instance();
    data.SetTotalTime(125);
    // Setting the seconds leaves the stored minutes alone. The getter called next computes 125 /
    // 60 = 2 and stores it, which is why the save below contains 2.
    EXPECT_EQ(data.playerData._PlayGameTotalTime, 0);
    EXPECT_EQ(data.PlayGameTotalTime(), 2);
    EXPECT_EQ(data.playerData._PlayGameTotalTime, 2);
    data.SavePlayerData();
    EXPECT_NE(readFile(savePath()).find(R"("_PlayGameTotalTime":2,"_TotalTime":125,)"), std::string::npos);

    // 179 seconds are one short of three minutes. Whole minutes are cut off, not rounded, so the
    // stored value stays 2.
    data.SetTotalTime(179);
    data.ComputeTotalTime();
    EXPECT_EQ(data.playerData._PlayGameTotalTime, 2);
}

TEST_F(PlayerDataTest, ModeSwitchLeavesBothLevelNumbers) {
    PlayerData& data = *PlayerData::Instance();
    data.SetOutCarCurLevel(6);
    data.SetIsInCar(true);
    EXPECT_EQ(data.OutCarCurLevel(), 6);
    EXPECT_EQ(data.InCarCurLevel(), 1);
    // CurLevel() is a third number of its own. It follows neither the mode nor the level set for
    // the other mode, and so is still 1.
    EXPECT_EQ(data.CurLevel(), 1);
}

TEST_F(PlayerDataTest, BrokenUtf8InATextStillSaves) {
    PlayerData& data = *PlayerData::Instance();
    // The byte 0xFF occurs nowhere in valid UTF-8. The space behind it also ends the hex escape,
    // which would otherwise take in the "b" of "byte" as another digit.
    data.SetDieReason("bad \xFF byte");
    data.SavePlayerData();
    // Only the text before the broken byte is compared. What the byte turns into is left open, as
    // long as the save succeeds and can be loaded again.
    EXPECT_NE(readFile(savePath()).find(R"("Causeofdeath":"bad )"), std::string::npos);
    EXPECT_TRUE(restart().DieReason().starts_with("bad "));
}

TEST_F(PlayerDataTest, LeftoverTemporaryFileDoesNotAffectTheSave) {
    writeFile(savePath(), R"({"_level":5})");
    // A cut-off temporary file, such as a save interrupted halfway would leave. Loading must
    // ignore it in favour of the real save, and the next save must replace it and leave none
    // behind.
    writeFile(savePath() + ".tmp", R"({"_level":)");
    EXPECT_EQ(PlayerData::Instance()->CurLevel(), 5);
    PlayerData::Instance()->SavePlayerData();
    EXPECT_FALSE(exists(savePath() + ".tmp"));
    EXPECT_EQ(restart().CurLevel(), 5);
}

TEST_F(PlayerDataTest, FailedSaveLogsAndKeepsThePreviousSave) {
    writeFile(savePath(), R"({"_level":5})");
    PlayerData::Instance()->SetCurLevel(6);
    engine::LogCapture log;
    {
        // The old save is 12 bytes long and fits the limit of 16, but a full record does not, so
        // writing breaks off partway. The old content survives only if the new one is not written
        // straight over it. The inner block ends the limit before the checks run.
        FileSizeLimit diskFull(16);
        PlayerData::Instance()->SavePlayerData();
    }
    EXPECT_EQ(readFile(savePath()), R"({"_level":5})");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not write " + savePath() + ": File too large"));
}

TEST_F(PlayerDataTest, SavePathTakenByAFolderIsLoggedNotACrash) {
    // A folder under the save's name makes the write at the first start fail. SaveFailed() is
    // therefore already true before the test asks for a save itself.
    std::filesystem::create_directories(savePath());
    engine::LogCapture log;
    expectNewRecord(*PlayerData::Instance());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not write " + savePath() + ": Is a directory"));
    EXPECT_TRUE(PlayerData::Instance()->SaveFailed());
    EXPECT_FALSE(PlayerData::Instance()->SavePlayerData());
}

// A save that is there but cannot be read is not damaged: it stays exactly as
// it is, is not set aside, and nothing is written over it in this run (the
// game plays on from a new record in memory).
struct UnreadableSave {
    // Names the case in the test's name as well, so it may hold only letters, digits and
    // underscores.
    const char* what;
    // Puts the unreadable save in place. A plain function pointer is enough because the lambdas
    // below capture nothing.
    void (*make)(const std::string& path);
    std::string reason;  // as the read error gives it
    // Set where the case relies on file permissions, which do not stop root from reading.
    bool needsNonRoot;

    // GoogleTest finds this through the argument's type. Without it, a failing case would be
    // printed as raw bytes.
    friend void PrintTo(const UnreadableSave& save, std::ostream* out) { *out << save.what; }
};

class PlayerDataUnreadableSave : public PlayerDataTest, public ::testing::WithParamInterface<UnreadableSave> {};

TEST_P(PlayerDataUnreadableSave, IsLeftAsItIsAndNotWrittenOver) {
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    // Neither creating a link nor opening an output stream makes missing parent folders, so the
    // data folder has to exist before make() runs.
    std::filesystem::create_directories(root());
    GetParam().make(savePath());
    // symlink_status looks at the link itself. Following it would fail for the link that points to
    // itself, and would describe the target in the other link case.
    const auto before = std::filesystem::symlink_status(savePath()).type();
    engine::LogCapture log;
    PlayerData& data = *PlayerData::Instance();
    expectNewRecord(data);
    // The failed load already counts as a failed save, so the player can be told before any
    // progress is lost.
    EXPECT_TRUE(data.SaveFailed());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not read " + savePath() + ": " + GetParam().reason))
        << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, savePath() + " could not be read; it is left as it is and "
                                                                   "this run's progress is not saved over it"));

    // Two different changes are tried, because the refusal has to last for the whole run and not
    // just for the first save.
    data.SetCurLevel(7);
    EXPECT_FALSE(data.SavePlayerData());
    data.SetIsInCar(true);
    EXPECT_FALSE(data.SavePlayerData());
    // Moving a finished temporary file over the path would turn a link into a regular file, which
    // this comparison would reveal.
    EXPECT_EQ(std::filesystem::symlink_status(savePath()).type(), before) << "the save must stay as it was";
    EXPECT_TRUE(damagedCopies().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerDataUnreadableSave,
    ::testing::Values(
        UnreadableSave{"link_loop", [](const std::string& path) { std::filesystem::create_symlink(path, path); },
                       "Too many levels of symbolic links", false},
        // Reading the start of a process's memory fails with an I/O error, for root too.
        UnreadableSave{"io_error",
                       [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); },
                       "Input/output error", false},
        UnreadableSave{"no_permission",
                       [](const std::string& path) {
                           // The unnamed stream is closed at the end of this statement, so the
                           // content is on file before the permissions are taken away.
                           std::ofstream(path) << R"({"_level":40})";
                           std::filesystem::permissions(path, std::filesystem::perms::none);
                       },
                       "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlayerDataTest, LevelNumbersBelowOneAreMendedAndTheRestIsKept) {
    // The three levels are valid 32-bit integers, the first being the smallest there is. The file
    // therefore does not count as damaged: each level is raised to 1 by itself, and the play time,
    // mode and dictionary survive.
    writeFile(savePath(), R"({"_level":-2147483648,"_InCarLevel":-5,"_OutCarLevel":0,"_TotalTime":900,)"
                          R"("_IsInCar":true,"LevelStartOnceDict":{"CarInSide3":3}})");
    engine::LogCapture log;
    PlayerData& data = *PlayerData::Instance();
    EXPECT_EQ(data.CurLevel(), 1);
    EXPECT_EQ(data.InCarCurLevel(), 1);
    EXPECT_EQ(data.OutCarCurLevel(), 1);
    EXPECT_EQ(data.TotalTime(), 900);
    EXPECT_TRUE(data.IsInCar());
    EXPECT_EQ(data.playerData.LevelStartOnceDict.at("CarInSide3"), 3);
    EXPECT_TRUE(damagedCopies().empty());
    for (const char* line : {": member _level is -2147483648, below the first level; 1 is used instead",
                             ": member _InCarLevel is -5, below the first level; 1 is used instead",
                             ": member _OutCarLevel is 0, below the first level; 1 is used instead"}) {
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, savePath() + line)) << line;
    }
    // Mending a value while loading is a warning and must not be reported as a failed save.
    EXPECT_FALSE(data.SaveFailed());
}

TEST(PlayerDataCounters, OneMoreStopsAtTheLargestNumber) {
    // 2147483647 is the largest 32-bit signed integer. Adding one to it would overflow, which is
    // undefined for signed numbers, so the last case has to stay put while 2147483646 still
    // advances.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 1}, {41, 42}, {-1, 0}, {2147483646, 2147483647}, {2147483647, 2147483647}};
    for (const auto& [count, next] : cases) EXPECT_EQ(PlayerData::OneMore(count), next) << count;
}

// Every way a save can fail is counted, so a headless run can end non-zero
// and a window can tell the player once.
TEST_F(PlayerDataTest, AFailedSaveIsRememberedAndASuccessfulOneIsNoFailure) {
    PlayerData& data = *PlayerData::Instance();
    EXPECT_TRUE(data.SavePlayerData());
    EXPECT_FALSE(data.SaveFailed());
    {
        FileSizeLimit diskFull(16);
        EXPECT_FALSE(data.SavePlayerData());
    }
    EXPECT_TRUE(data.SaveFailed());
    EXPECT_TRUE(data.SavePlayerData());
    EXPECT_TRUE(data.SaveFailed()) << "what the failed save held may have been lost meanwhile";
}

TEST_F(PlayerDataTest, AFirstStartThatCannotCreateTheSaveCountsAsAFailedSave) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be created,
    // not even by root. The path has to be set before Instance(), which performs the load.
    writeFile(root() + "file", "not a folder");
    engine::Paths::setDataFolder(root() + "file/data");
    engine::LogCapture log;
    PlayerData& data = *PlayerData::Instance();
    expectNewRecord(data);
    EXPECT_TRUE(data.SaveFailed());
    EXPECT_FALSE(data.SavePlayerData());
}

// One kind of damaged content. In contrast to an unreadable save, the bytes can be read here but
// do not form a usable record.
struct DamagedFile {
    const char* what;
    std::string content;
    std::string problem;  // part of the logged reason
    friend void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.what; }
};

class PlayerDataDamagedFile : public PlayerDataTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(PlayerDataDamagedFile, IsKeptAsideLoggedAndTheGameStartsFresh) {
    writeFile(savePath(), GetParam().content);
    engine::LogCapture log;
    PlayerData& data = *PlayerData::Instance();
    expectNewRecord(data);

    const auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), GetParam().content);
    // The damaged file is moved, not copied. Until the next save there is no file at the save
    // path, so the bad content cannot be loaded a second time.
    EXPECT_FALSE(exists(savePath()));
    // A single line has to tell everything: which file was bad, why, and where the copy is kept.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    const std::string line = log.texts()[0];
    EXPECT_TRUE(line.starts_with(savePath() + " is not usable: ")) << line;
    EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;
    EXPECT_NE(line.find(copies[0]), std::string::npos) << line;

    // Setting the file aside must leave saving open, unlike the unreadable case, so progress made
    // from the new record survives a restart.
    data.SetCurLevel(2);
    data.SavePlayerData();
    EXPECT_EQ(restart().CurLevel(), 2);
}

// One wrong member is enough to reject the whole file. The binary case passes its length of 11,
// since the text begins with a zero byte and would otherwise end up empty. 3000000000 is a valid
// JSON number but exceeds the 32-bit limit of 2147483647, so it is refused instead of wrapped to a
// negative level.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerDataDamagedFile,
    ::testing::Values(DamagedFile{"empty", "", "unexpected end of input"},
                      DamagedFile{"truncated", R"({"_isA":true,"_lev)", "parse error"},
                      DamagedFile{"array", "[1,2]", "not a JSON object"},
                      DamagedFile{"number", "42\n", "not a JSON object"},
                      DamagedFile{"binary", std::string("\0\xFF\xFE garbage", 11), "parse error"},
                      DamagedFile{"text_level", R"({"_level":"two"})", "member _level is not a 32-bit integer"},
                      DamagedFile{"fraction", R"({"_TotalTime":1.5})", "member _TotalTime is not a 32-bit integer"},
                      DamagedFile{"too_big", R"({"_level":3000000000})", "member _level is not a 32-bit integer"},
                      DamagedFile{"null_flag", R"({"_isA":null})", "member _isA is not true or false"},
                      DamagedFile{"number_text", R"({"Causeofdeath":5})", "member Causeofdeath is not a string"},
                      DamagedFile{"map_array", R"({"TimeEventDict":[]})", "member TimeEventDict is not an object"},
                      DamagedFile{"map_value", R"({"LevelStartOnceDict":{"CarOutSide2":"2"}})",
                                  "entry CarOutSide2 of LevelStartOnceDict is not a 32-bit integer"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
