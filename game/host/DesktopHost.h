#pragma once
// The host the game runs in on the desktop and in headless runs, behind the
// same bridge as the phone's: the player class and its activity, the ad SDK
// ("com.ad.AdCall", "com.ad.AdEvent"), toasts and the analytics class. After
// start-up it pushes its settings to "PlatformSetting" as messages, as a
// phone host does. It takes part in the frame as an engine system, so the
// simulated ads count down in game time and headless runs are deterministic.
//
// The app calls DesktopHost::install(flags) once before the first frame.
#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "game/host/DesktopAdOverlay.h"
#include "game/host/DesktopHostSettings.h"

class DesktopActivity;
class DesktopAdService;

class DesktopHost : public engine::EngineSystem {
public:
    // Reads host-settings.json from the data folder, lets `commandLine` win,
    // registers every host class and joins the frame. A second install
    // replaces the first.
    static DesktopHost& install(const DesktopHostSettings& commandLine = {});
    static void uninstall();
    // The installed host, or nullptr.
    static DesktopHost* current();

    ~DesktopHost() override;

    const DesktopHostSettings& settings() const { return settings_; }

    // What to draw over the game now.
    DesktopAdOverlay overlay() const;
    // The player (or a headless script) closes the full-screen ad early:
    // false when none is showing.
    bool closeFullScreenAd();
    // The player closes a native or banner placeholder of this kind.
    bool closePlaceholder(const std::string& adType);

    // Puts a text on screen (toasts, host screens) for `seconds` of game time.
    void showNotice(const std::string& text, float seconds);

    void advance(float deltaTime) override;
    void reset() override;

private:
    explicit DesktopHost(DesktopHostSettings settings);
    void registerClasses();

    DesktopHostSettings settings_;
    std::shared_ptr<DesktopActivity> activity_;
    std::shared_ptr<DesktopAdService> ads_;
    std::vector<DesktopAdOverlay::Notice> notices_;
    bool settingsPushed_ = false;
};
