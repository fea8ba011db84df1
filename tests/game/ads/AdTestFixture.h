#pragma once
// The ad and analytics layers as a fresh process sees them: an empty data
// folder, an assets folder holding the test's own ad table and build
// settings, no cached singletons or host handles, and a recording test host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/platform/HostRegistry.h"
#include "engine/platform/Storage.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/data/PlayerData.h"
#include "game/host/TestHost.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

// Rows for every placement; the columns differ so tests see which one was read.
inline const char* const kTestAdTable =
    "ADSpot,VIVO,OPPO,DOUYIN,XIAOMI\n"
    "广告位,维沃,欧珀,抖音,小米\n"
    "SkipCurLevel,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n"
    "SkipLevelWhenFail,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n"
    "RestartLevel,,InsertAD,InsertAD,SceneVideoAD\n"
    "UIWinPanel,NativeAD_L,NativeAD_L,InsertAD,NativeAD_L\n"
    "UIFailPanel,NativeAD_M,NativeAD_M,,NativeAD_M\n"
    "UIHomePanel,BannerStartAD,NativeAD_S,BannerStartAD,NativeStartAD\n"
    "UIOpenTipPanel,NativeAD_M,NativeAD_M,,NativeAD_M\n"
    "UIOpenSkipPanel,NativeAD_M,NativeAD_M,,NativeAD_M\n"
    "UseTip,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n"
    "LoopNativeL,NativeAD_L,NativeAD_L,,NativeAD_L\n"
    "Banner,NativeAD_S,NativeAD_S,BannerStartAD,NativeAD_S\n";

class AdTestFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::setDataFolder(folder_ + "/data");
        engine::Resources::setRoot(folder_ + "/assets");
        writeAsset("Data/CSV/AdConfigData.csv", kTestAdTable);
        writeBuildSetting(R"({})");
        host = TestHost::install();
    }

    void writeAsset(const std::string& path, const std::string& content) const {
        const std::filesystem::path file = folder_ + "/assets/" + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // The fields of the BuildSetting asset, as a JSON object text.
    void writeBuildSetting(const std::string& fields) const {
        writeAsset("BuildSetting.json", R"({"type": "BuildSetting", "fields": )" + fields + "}");
    }

    std::string dataFolder() const { return folder_ + "/data"; }
    std::string assetsFolder() const { return folder_ + "/assets"; }

    // The ad caller's calls ("showAd(RewardVideoAD,UseTip,)"), in order.
    std::vector<std::string> adCalls() const { return host->objectCalls("com.ad.AdCall"); }
    // The analytics calls ("SendEvent(ADEvent,adSpot_adType-UseTip_RewardVideoAD)").
    std::vector<std::string> analyticsCalls() const { return host->objectCalls("com.lumerix.UMEvent"); }

    // ADInterface as the start screen leaves it.
    ADInterface* initAds() {
        ADInterface* ads = ADInterface::Instance();
        ads->Init();
        return ads;
    }

    std::shared_ptr<TestHost> host;

private:
    TempFolder temp_;
    std::string folder_ = temp_.string();
};
