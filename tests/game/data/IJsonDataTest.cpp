#include "game/data/IJsonData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "tests/game/data/DataFolderTest.h"

namespace {

// A store that leaves the choice of InitData to the test.
class TestStore : public IJsonData<TestStore> {};

using IJsonDataTest = DataFolderTest;

TEST_F(IJsonDataTest, WithCreationOffItGivesEmptyJsonAndLeavesNoFile) {
    TestStore store;
    EXPECT_EQ(store.InitData("Store", false, false), "{}");
    EXPECT_FALSE(exists(root() + "Store"));
    store.SaveData(R"({"a":1})");
    EXPECT_FALSE(exists(root() + "Store"));
}

TEST_F(IJsonDataTest, FirstRunCreatesThePlainFileAndTheNextRunReadsItBack) {
    EXPECT_EQ(TestStore().InitData("Store", true, false), "{}");
    // The line break is added while writing, so the first run returns "{}" and the next one,
    // reading the file as it stands, returns "{}\n".
    EXPECT_EQ(readFile(root() + "Store"), "{}\n");
    EXPECT_EQ(TestStore().InitData("Store", true, false), "{}\n");
}

TEST_F(IJsonDataTest, EncipheredFileIsOneLineOfBase64AndReadsBackAsTheJson) {
    EXPECT_EQ(TestStore().InitData("Secret", true, true), "{}");
    const std::string content = readFile(root() + "Secret");
    ASSERT_TRUE(content.ends_with("\n"));
    EXPECT_EQ(content.find('\n'), content.size() - 1);
    EXPECT_EQ(DesCode::DecryptDES(content, DesCode::PassWord()), "{}");
    // The line break stands outside the cipher text, so here the second run returns "{}" without
    // it, unlike the plain file.
    EXPECT_EQ(TestStore().InitData("Secret", true, true), "{}");
}

TEST_F(IJsonDataTest, JsonVariantWritesAtOnceAndSaveDataRewrites) {
    TestStore store;
    store.InitData("Store", R"({"a":1})", false);
    EXPECT_EQ(readFile(root() + "Store"), "{\"a\":1}\n");
    store.SaveData(R"({"a":2})");
    EXPECT_EQ(readFile(root() + "Store"), "{\"a\":2}\n");
}

TEST_F(IJsonDataTest, EncipheredSaveRoundTrips) {
    TestStore store;
    store.InitData("Secret", R"({"level":3})", true);
    store.SaveData(R"({"level":4,"name":"货车"})");
    EXPECT_EQ(readFile(root() + "Secret").find("level"), std::string::npos);
    EXPECT_EQ(TestStore().InitData("Secret", true, true), R"({"level":4,"name":"货车"})");
}

TEST_F(IJsonDataTest, ReadOnlyVariantReadsTheFileUnchangedAndNeverWrites) {
    writeFile(root() + "Shipped", "{\"x\":true}\r\n");
    TestStore store;
    EXPECT_EQ(store.InitData("Shipped"), "{\"x\":true}\r\n");
    store.SaveData("{}");
    EXPECT_EQ(readFile(root() + "Shipped"), "{\"x\":true}\r\n");

    engine::LogCapture log;
    EXPECT_EQ(TestStore().InitData("Missing"), std::nullopt);
    EXPECT_FALSE(exists(root() + "Missing"));
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Could not read " + root() + "Missing: No such file or directory"));
}

TEST_F(IJsonDataTest, WrongKeyIsALoggedFailureNotACrash) {
    TestStore().InitData("Secret", R"({"a":1})", true);
    // The key changes after the file is written, so the file itself is intact and deciphering is
    // what fails.
    engine::SecretStore::set("KeyString", "otherkey");
    engine::LogCapture log;
    EXPECT_EQ(TestStore().InitData("Secret", true, true), std::nullopt);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not decipher " + root() + "Secret"));
}

TEST_F(IJsonDataTest, UnusableKeyLogsAndLeavesTheEncipheredFileAsItWas) {
    TestStore store;
    store.InitData("Secret", R"({"a":1})", true);
    const std::string before = readFile(root() + "Secret");
    engine::SecretStore::set("KeyString", "short");
    engine::LogCapture log;
    store.SaveData(R"({"a":2})");
    EXPECT_EQ(readFile(root() + "Secret"), before);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Could not encipher " + root() + "Secret; the file was not written"));
}

TEST_F(IJsonDataTest, AStringLiteralPicksTheJsonVariant) {
    TestStore store;
    // A literal converts to bool more readily than to std::string. Without an overload that
    // catches it, this call would pick the creation flag and write "{}".
    store.InitData("Store", "{\"b\":2}", false);
    EXPECT_EQ(readFile(root() + "Store"), "{\"b\":2}\n");
}

}  // namespace
