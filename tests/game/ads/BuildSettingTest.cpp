/*
 * Checks how BuildSetting is filled from its JSON asset, kept as one shared instance and watched
 * by listeners. Tests write an asset into the fixture's temporary folder before the first
 * Instance() call, because that call reads the file and later calls return the same object. A
 * parameterised group feeds in missing or malformed assets and expects the plain defaults plus a
 * log line. The last group points the asset root at the source tree and checks the shipped
 * settings and ad table.
 */
#include "game/ads/BuildSetting.h"
#include "game/gameplay/GameProcessState.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdTestFixture.h"

namespace {

class BuildSettingTest : public AdTestFixture {};

// The values expected when the asset sets nothing: adEnable is the one flag that starts on, and
// the channel is VIVO.
void expectDefaults(const BuildSetting& s) {
    EXPECT_TRUE(s.adEnable);
    EXPECT_FALSE(s.adDefaultEnable);
    EXPECT_FALSE(s.isVeltoShowToast);
    EXPECT_FALSE(s.showMoreGame);
    EXPECT_FALSE(s.showCompanyInfo);
    EXPECT_EQ(s.adChannel, AdChannelsType::VIVO);
}

TEST_F(BuildSettingTest, FieldsTheAssetSetsOverrideTheDefaults) {
    writeBuildSetting(R"({"adDefaultEnable": true, "adChannel": "XIAOMI"})");
    const BuildSetting& s = *BuildSetting::Instance();
    EXPECT_TRUE(s.adDefaultEnable);
    EXPECT_EQ(s.adChannel, AdChannelsType::XIAOMI);
    EXPECT_TRUE(s.adEnable);
    EXPECT_FALSE(s.showCompanyInfo);
}

// A number is taken as it stands, so 9 survives although no member has it, while an unknown name
// such as HUAWEI drops the asset back to the defaults.
TEST_F(BuildSettingTest, ChannelMayBeANumberWithoutMember) {
    writeBuildSetting(R"({"adChannel": 9})");
    EXPECT_EQ(int(BuildSetting::Instance()->adChannel), 9);
}

TEST_F(BuildSettingTest, ChangesLiveInMemoryUntilTheNextStart) {
    BuildSetting::Instance()->adEnable = false;
    EXPECT_FALSE(BuildSetting::Instance()->adEnable);
    // Both steps stand in for a restart: the instance is dropped and the loaded assets are
    // released, so the next Instance() starts from the file, where adEnable is not set and so
    // stays true.
    BuildSetting::ResetInstance();
    engine::Resources::unloadAll();
    EXPECT_TRUE(BuildSetting::Instance()->adEnable);
}

struct BrokenAsset {
    const char* name;
    const char* content;  // nullptr: no file at all
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const BrokenAsset& c, std::ostream* os) { *os << c.name; }
};

class BuildSettingBrokenTest : public BuildSettingTest, public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(BuildSettingBrokenTest, GameRunsOnTheDefaultsAndTheFileIsReadOnce) {
    const BrokenAsset& c = GetParam();
    // SetUp has already written a valid asset, so it has to go first; otherwise the Missing case
    // would load that one.
    std::filesystem::remove(assetsFolder() + "/BuildSetting.json");
    if (c.content) writeAsset("BuildSetting.json", c.content);

    BuildSetting* first = BuildSetting::Instance();
    expectDefaults(*first);
    bool namesTheFile = false;
    for (const std::string& line : log.texts())
        namesTheFile = namesTheFile || line.find("BuildSetting") != std::string::npos;
    EXPECT_TRUE(namesTheFile);

    // A repaired file is not read again in this run, and nothing more is logged.
    writeBuildSetting(R"({"adEnable": false})");
    log.clear();
    EXPECT_EQ(BuildSetting::Instance(), first);
    EXPECT_TRUE(BuildSetting::Instance()->adEnable);
    EXPECT_TRUE(log.texts().empty());
}

// The contents are written out whole because some cases vary the outer type too. The name becomes
// the test's suffix, so it must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Broken, BuildSettingBrokenTest,
    ::testing::Values(BrokenAsset{"Missing", nullptr}, BrokenAsset{"NotJson", "{adEnable: tru"},
                      BrokenAsset{"WrongType", R"({"type": "BuildSetting", "fields": {"adEnable": "yes"}})"},
                      BrokenAsset{"UnknownChannel", R"({"type": "BuildSetting", "fields": {"adChannel": "HUAWEI"}})"},
                      BrokenAsset{"MisspeltField", R"({"type": "BuildSetting", "fields": {"adChanel": "OPPO"}})"},
                      BrokenAsset{"OtherType", R"({"type": "EnvGlobalConfig", "fields": {}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildSettingTest, EventChangeWithoutListenersDoesNothing) {
    BuildSetting* s = BuildSetting::Instance();
    log.clear();
    s->EventChange();
    expectDefaults(*s);
    EXPECT_TRUE(s->eventChange.empty());
    EXPECT_TRUE(log.texts().empty());
    // Nothing is kept for later: a listener added afterwards hears only the changes after it.
    int calls = 0;
    s->AddEventChange(&calls, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    s->EventChange();
    EXPECT_EQ(calls, 1);
}

TEST_F(BuildSettingTest, ListenerMayRemoveItselfWhileNotified) {
    BuildSetting* s = BuildSetting::Instance();
    int calls = 0;
    int owner = 0;
    // The callback removes its own entry while the notification is still running, so the first
    // EventChange counts 1 and the second finds nobody to call.
    s->AddEventChange(&owner, [&] {
        ++calls;
        s->RemoveEventChange(&owner);
    });
    s->EventChange();
    s->EventChange();
    EXPECT_EQ(calls, 1);
}

// The shipped assets, read from the source tree.
class ShippedAdAssetsTest : public AdTestFixture {
protected:
    // The root is switched after the base SetUp, which points it at the temporary folder; the
    // other way round these tests would read the fixture's own table.
    void SetUp() override {
        AdTestFixture::SetUp();
        engine::Resources::setRoot(std::string(CINCH_SOURCE_DIR) + "/assets");
        forgetGameProcessState();
    }
};

TEST_F(ShippedAdAssetsTest, BuildSettingLoadsCleanly) {
    BuildSetting::Instance();
    for (const engine::LogEntry& entry : log.entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

TEST_F(ShippedAdAssetsTest, EveryCellNamesAKindAndRewardsUseRewardedVideo) {
    AdConfigData* table = AdConfigData::Instance();
    EXPECT_EQ(table->GetDataRow(), 11);
    for (AdChannelsType channel :
         {AdChannelsType::VIVO, AdChannelsType::OPPO, AdChannelsType::DOUYIN, AdChannelsType::XIAOMI}) {
        // Placements are walked by number from 0 through Banner, so a member added after Banner
        // would not be visited until this bound moves.
        for (int spot = 0; spot <= int(ADSpot::Banner); ++spot) {
            EXPECT_NO_THROW(table->GetADType(ADSpot(spot), channel)) << ToString(ADSpot(spot));
        }
        for (ADSpot rewarded : {ADSpot::SkipCurLevel, ADSpot::SkipLevelWhenFail, ADSpot::UseTip}) {
            EXPECT_EQ(table->GetADType(rewarded, channel), ADType::RewardVideoAD) << ToString(channel);
        }
    }
}

}  // namespace
