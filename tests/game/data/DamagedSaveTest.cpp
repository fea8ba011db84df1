// Saves damaged in every way a phone can damage them: cut off at any byte,
// numbers no field can hold, texts that are no UTF-8, nesting a recursive
// reader would die on, and enciphered stores whose key went missing or
// changed. Each start logs the file by name, keeps the damaged file aside and
// goes on with a new record; nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "game/data/IJsonData.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataJson.h"
#include "tests/game/data/SavedRecordTest.h"

namespace {

class DamagedSaveTest : public SavedRecordTest {
protected:
    void removeDamagedCopies() const {
        for (const std::string& path : damagedCopies()) std::filesystem::remove(path);
    }

    // A start on `content` that must refuse it: new record, the file kept
    // aside unchanged, one error naming both files.
    void expectRefused(const std::string& content, const std::string& problem) {
        writeFile(savePath(), content);
        engine::LogCapture log;
        PlayerData& data = restart();
        EXPECT_EQ(data.CurLevel(), 1);
        EXPECT_EQ(data.OutCarCurLevel(), 1);
        EXPECT_TRUE(data.playerData.LevelStartOnceDict.empty());
        const auto aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), content);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
        const std::string line = log.texts()[0];
        EXPECT_TRUE(line.starts_with(savePath() + " is not usable: ")) << line;
        EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
        EXPECT_NE(line.find(problem), std::string::npos) << line;
        removeDamagedCopies();
    }
};

// A record with every kind of member filled in, as a long-time player has it.
PlayerDataParam playedRecord() {
    PlayerDataParam record;
    record._level = 42;
    record._TotalTime = 7384;
    record._IsInCar = true;
    record._InCarLevel = 17;
    record._OutCarLevel = 26;
    record._ADTipsClick = 3;
    record.Causeofdeath = "撞车";
    record.TimeEventDict = {{"Time10s", "Time10s"}, {"Time60s", "Time60s"}};
    record.LevelStartOnceDict = {{"CarInSide17", 17}, {"CarOutSide26", 26}};
    return record;
}

TEST_F(DamagedSaveTest, ASaveCutOffAtAnyByteStartsANewRecordAndKeepsTheCut) {
    const std::string full = PlayerDataJson::write(playedRecord()) + "\n";
    // Every proper prefix of the object is broken; only the line feed may go.
    engine::Log::setConsoleEnabled(false);  // hundreds of expected errors
    for (size_t length = 0; length + 1 < full.size(); ++length) {
        SCOPED_TRACE(length);
        expectRefused(full.substr(0, length), length == 0 ? "unexpected end of input" : "parse error");
    }
    engine::Log::setConsoleEnabled(true);
    writeFile(savePath(), full.substr(0, full.size() - 1));
    EXPECT_EQ(restart().CurLevel(), 42);
    EXPECT_TRUE(damagedCopies().empty());
}

struct DamagedSave {
    const char* what;
    std::string content;
    std::string problem;  // part of the logged reason
    friend void PrintTo(const DamagedSave& c, std::ostream* os) { *os << c.what; }
};

class DamagedSaveCase : public DamagedSaveTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DamagedSaveCase, IsLoggedKeptAsideAndTheGameStartsFresh) {
    expectRefused(GetParam().content, GetParam().problem);
    // The new record saves and is what the next start reads.
    PlayerData::Instance()->SetCurLevel(3);
    PlayerData::Instance()->SavePlayerData();
    EXPECT_EQ(restart().CurLevel(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveCase,
    ::testing::Values(
        DamagedSave{"blanks_only", " \n\t\n", "unexpected end of input"},
        DamagedSave{"byte_order_mark_only", "\xEF\xBB\xBF", "unexpected end of input"},
        DamagedSave{"zero_bytes", std::string(4096, '\0'), "parse error"},
        DamagedSave{"null", "null\n", "not a JSON object"},
        DamagedSave{"text", "\"PlayerData\"\n", "not a JSON object"},
        DamagedSave{"two_objects", "{}{}\n", "parse error"},
        DamagedSave{"trailing_garbage", "{\"_level\":5}\n\x01\x02", "parse error"},
        DamagedSave{"huge_exponent", R"({"_level":1e400})", "number overflow"},
        DamagedSave{"beyond_64_bits", R"({"_level":18446744073709551616})", "member _level is not a 32-bit integer"},
        DamagedSave{"below_int32", R"({"_TotalTime":-2147483649})", "member _TotalTime is not a 32-bit integer"},
        DamagedSave{"above_int32", R"({"_ADTipsShow":2147483648})", "member _ADTipsShow is not a 32-bit integer"},
        DamagedSave{"one_for_true", R"({"_IsInCar":1})", "member _IsInCar is not true or false"},
        DamagedSave{"true_for_number", R"({"_InCarLevel":true})", "member _InCarLevel is not a 32-bit integer"},
        DamagedSave{"object_for_text", R"({"Causeofdeath":{}})", "member Causeofdeath is not a string"},
        DamagedSave{"number_in_text_map", R"({"TimeEventDict":{"Time10s":10}})",
                    "entry Time10s of TimeEventDict is not a string"},
        DamagedSave{"huge_in_level_map", R"({"LevelStartOnceDict":{"CarInSide2":99999999999}})",
                    "entry CarInSide2 of LevelStartOnceDict is not a 32-bit integer"},
        DamagedSave{"broken_utf8", "{\"Causeofdeath\":\"\xC3\x28\"}", "invalid string"},
        DamagedSave{"lone_surrogate", R"({"Causeofdeath":"\ud800"})", "surrogate"}),
    [](const auto& info) { return std::string(info.param.what); });

// Nesting as deep as an asset may nest loads, also in a member nobody reads;
// deeper is damage, refused at the first level too many: a 20 MB save ten
// million levels deep once ran out of memory on every start.
TEST_F(DamagedSaveTest, NestingLoadsUpToTheAssetLimitAndDeeperIsDamage) {
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    writeFile(savePath(), "{\"_level\":9,\"x\":" + nested(255) + "}");
    EXPECT_EQ(restart().CurLevel(), 9);
    EXPECT_TRUE(damagedCopies().empty());

    expectRefused("{\"_level\":9,\"x\":" + nested(256) + "}", "nested deeper than 256 levels");
    expectRefused("{\"_level\":9,\"x\":" + nested(10'000'000) + "}", "nested deeper than 256 levels");
}

class CipheredStore : public IJsonData<CipheredStore> {
public:
    CipheredStore() = default;
};

// The enciphered store with the key under "KeyString": the file stays where
// it is when it cannot be deciphered, so a key that comes back later still
// opens it, and the next save writes a file the current key reads.
class CipheredStoreTest : public DataFolderTest {
protected:
    std::string path() const { return root() + "Store"; }
};

TEST_F(CipheredStoreTest, AWrongKeyIsLoggedWithTheFileAndLeavesItAsItWas) {
    engine::SecretStore::set("KeyString", "FirstKey");
    CipheredStore().InitData("Store", R"({"coins":5})", true);
    const std::string enciphered = readFile(path());

    engine::SecretStore::set("KeyString", "OtherKey");
    engine::LogCapture log;
    CipheredStore store;
    EXPECT_FALSE(store.InitData("Store", true, true).has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not decipher " + path()));
    EXPECT_EQ(readFile(path()), enciphered);

    store.SaveData(R"({"coins":0})");
    EXPECT_EQ(CipheredStore().InitData("Store", true, true), R"({"coins":0})");
}

TEST_F(CipheredStoreTest, AMissingKeyFileMakesTheDeviceKeyAgainAndTheFileStillOpens) {
    CipheredStore().InitData("Store", R"({"coins":5})", true);  // key made from the device
    engine::SecretStore::remove("KeyString");
    std::filesystem::remove_all(root() + engine::SecretStore::FolderName);
    engine::SecretStore::reload();
    engine::LogCapture log;
    EXPECT_EQ(CipheredStore().InitData("Store", true, true), R"({"coins":5})");
    EXPECT_TRUE(log.contains("key in null."));
}

struct BrokenCipherText {
    const char* what;
    std::string content;
    friend void PrintTo(const BrokenCipherText& c, std::ostream* os) { *os << c.what; }
};

class BrokenCipherTextCase : public CipheredStoreTest, public ::testing::WithParamInterface<BrokenCipherText> {};

TEST_P(BrokenCipherTextCase, GivesNoTextAndAnErrorNamingTheFile) {
    engine::SecretStore::set("KeyString", "FirstKey");
    writeFile(path(), GetParam().content);
    engine::LogCapture log;
    EXPECT_FALSE(CipheredStore().InitData("Store", true, true).has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not decipher " + path()));
    EXPECT_EQ(readFile(path()), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCipherTextCase,
                         ::testing::Values(BrokenCipherText{"empty", ""},
                                           BrokenCipherText{"plain_json", "{\"coins\":5}\n"},
                                           BrokenCipherText{"not_whole_blocks", "AAAAAAAAAAA=\n"},
                                           BrokenCipherText{"bad_padding", "AAAAAAAAAAAAAAAAAAAAAA==\n"},
                                           BrokenCipherText{"binary", std::string("\0\xFF\x80\x01", 4)}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
