#pragma once
// The desktop host's ad SDK: the object behind "com.ad.AdCall". Full-screen
// kinds play a simulated ad with a countdown in game time; watched to the end
// the game's callback object hears onAdShow, onUserReward, onAdClose and
// "ADInterface" gets "FinishAdvertisement"; closed early it hears onAdShow,
// onAdClose and gets "FailAdvertisement". Native and banner kinds show a
// labelled placeholder until the matching end kind closes it (or the player
// does, which the callback object hears as onAdClose). Main thread only.
#include <memory>
#include <string>

#include "engine/platform/HostObjectImplementation.h"
#include "engine/platform/HostProxy.h"
#include "game/host/DesktopAdOverlay.h"

class DesktopAdService : public engine::HostObjectImplementation {
public:
    static constexpr float DefaultAdSeconds = 5.0f;

    explicit DesktopAdService(float adSeconds);

    engine::HostValue call(const std::string& method, engine::HostArgs args) override;

    // "com.ad.AdEvent"'s setAdInterface.
    void setCallbacks(std::shared_ptr<engine::HostProxy> callbacks) { callbacks_ = std::move(callbacks); }

    // Game time passing: a full-screen ad whose countdown ends counts as watched.
    void advance(float seconds);
    // The player (or a script) closes the full-screen ad before its end.
    bool closeFullScreenAd();
    // The player closes a placeholder.
    bool closePlaceholder(const std::string& adType);

    const std::optional<DesktopAdOverlay::FullScreenAd>& fullScreenAd() const { return fullScreen_; }
    const std::vector<DesktopAdOverlay::Placeholder>& placeholders() const { return placeholders_; }
    void clear();

private:
    void showAd(const std::string& adType, const std::string& adSpot);
    void closeAd(const std::string& adType);
    void finishFullScreen(bool watched);
    void callback(const char* method, const std::string& adType, const std::string& adSpot);

    float adSeconds_;
    std::shared_ptr<engine::HostProxy> callbacks_;
    std::optional<DesktopAdOverlay::FullScreenAd> fullScreen_;
    std::vector<DesktopAdOverlay::Placeholder> placeholders_;
};
