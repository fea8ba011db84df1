#pragma once
// The desktop host's activity (the player class's "currentActivity"):
// answers IsADEnable from the host settings, quits cleanly on "OnExitGame"
// (the app saves on quit), shows a notice for "MoreGame" and "OnAboutInfo",
// and runs "runOnUiThread" runnables on the main thread at the next frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HostObjectImplementation.h"
#include "engine/platform/HostProxy.h"

class DesktopActivity : public engine::HostObjectImplementation {
public:
    static constexpr const char* ClassName = "com.cinch.player.GameActivity";

    // `notice` puts a text on screen for a while.
    DesktopActivity(bool adsEnabled, std::function<void(const std::string&)> notice);

    engine::HostValue call(const std::string& method, engine::HostArgs args) override;

    void setAdsEnabled(bool enabled) { adsEnabled_ = enabled; }
    // The runnables posted since the last call.
    void runUiThreadQueue();
    void clear() { uiThreadQueue_.clear(); }

private:
    bool adsEnabled_;
    std::function<void(const std::string&)> notice_;
    std::vector<std::shared_ptr<engine::HostProxy>> uiThreadQueue_;
};
