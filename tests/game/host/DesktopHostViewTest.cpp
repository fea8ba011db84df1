#include "game/host/DesktopHostView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WidgetRect.h"
#include "game/ads/AdManager.h"
#include "game/ads/PlatformSetting.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopHostLayout.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

using engine::Vec2;
using Type = engine::PointerEvent::Type;

// The desktop host with the view in front of the widgets, as the app sets
// them up, over a game whose whole screen is one button counting its clicks.
class DesktopHostViewTest : public AdTestFixture {
protected:
    void SetUp() override {
        AdTestFixture::SetUp();
        TestHost::uninstall();
        host.reset();
        BuildSetting::Instance()->adChannel = AdChannelsType::OPPO;
        engine::Screen::setSize(1080, 1920);
        engine::Runtime::get().addSystem(&view);
        engine::Runtime::get().addSystem(&ui);

        engine::GameObject* canvas = engine::GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        engine::GameObject* game = engine::GameObject::create("Game", canvas->transform());
        auto* rect = game->addComponent<engine::ui::WidgetRect>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        game->addComponent<engine::ui::Image>()->color = {1, 1, 1, 1};
        game->addComponent<engine::ui::Button>()->addClickListener([this] { ++gameClicks; });

        desktop = &DesktopHost::install();
        PlatformSetting::Instance()->Init();
        AdManager::Instance()->Init();
        initAds();
        step();
    }

    void TearDown() override {
        engine::Runtime::get().removeSystem(&ui);
        engine::Runtime::get().removeSystem(&view);
        DesktopHost::uninstall();
        AdTestFixture::TearDown();
    }

    void pointer(Type type, Vec2 screen) {
        engine::Input::queuePointer(type, screen);
        step();
    }
    void tap(Vec2 screen) {
        pointer(Type::Press, screen);
        pointer(Type::Release, screen);
    }

    DesktopHostLayout layout() const { return DesktopHostLayout(desktop->overlay(), {1080, 1920}); }
    Vec2 closeButton() const { return layout().toScreen(layout().fullScreen()->closeButton.center); }

    void showRewardedAd() {
        AdManager::Instance()->ShowAD(
            ADSpot::SkipCurLevel, [this](bool watched) { answer = watched; }, false);
        ASSERT_TRUE(desktop->overlay().fullScreen);
    }

    // The host's callbacks as the game logged them, load and close traces aside.
    std::vector<std::string> callbackLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.texts()) {
            if (line.starts_with("AdEventInterface-on") && !line.ends_with("-end") &&
                !line.starts_with("AdEventInterface-onAdLoad")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static constexpr Vec2 kMiddle{540, 960};

    DesktopHostView view;
    engine::ui::UISystem ui;
    DesktopHost* desktop = nullptr;
    int gameClicks = 0;
    std::optional<bool> answer;
};

TEST_F(DesktopHostViewTest, PressesReachTheGameUnlessAFullScreenAdShows) {
    tap(kMiddle);
    EXPECT_EQ(gameClicks, 1);

    showRewardedAd();
    tap(kMiddle);
    tap({40, 40});
    EXPECT_EQ(gameClicks, 1);
    EXPECT_TRUE(desktop->overlay().fullScreen);
    EXPECT_FALSE(answer);

    runSeconds(5.02);
    ASSERT_FALSE(desktop->overlay().fullScreen);
    tap(kMiddle);
    EXPECT_EQ(gameClicks, 2);
}

TEST_F(DesktopHostViewTest, TapOnTheCloseButtonClosesTheAdEarlyAndDeclinesIt) {
    showRewardedAd();
    runSeconds(1);
    tap(closeButton());
    EXPECT_FALSE(desktop->overlay().fullScreen);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(gameClicks, 0);
    step();  // the callbacks the host made during the last frame
    EXPECT_EQ(callbackLines(), (std::vector<std::string>{
                                   "AdEventInterface-onAdShow-RewardVideoAD",
                                   "AdEventInterface-onAdClose-RewardVideoAD",
                               }));
    EXPECT_TRUE(log.contains("FailAdvertisement"));
    EXPECT_FALSE(log.contains("FinishAdvertisement"));
    EXPECT_TRUE(log.contains("Desktop host: the player closed RewardVideoAD at SkipCurLevel early"));
}

TEST_F(DesktopHostViewTest, CountdownRunningOutGrantsTheReward) {
    showRewardedAd();
    runSeconds(4.9);
    EXPECT_FALSE(answer);
    runSeconds(0.12);
    EXPECT_EQ(answer, true);
    step();
    EXPECT_EQ(callbackLines(), (std::vector<std::string>{
                                   "AdEventInterface-onAdShow-RewardVideoAD",
                                   "AdEventInterface-onUserReward-RewardVideoAD",
                                   "AdEventInterface-onAdClose-RewardVideoAD",
                               }));
    EXPECT_TRUE(log.contains("FinishAdvertisement"));
    EXPECT_FALSE(log.contains("FailAdvertisement"));
}

// Only a press that starts and ends on the close button closes the ad, as a
// button clicks; nothing of the gesture reaches the game.
TEST_F(DesktopHostViewTest, OnlyAPressStartedAndReleasedOnTheCloseButtonCloses) {
    struct Case {
        const char* name;
        bool pressOnButton;
        bool releaseOnButton;
        bool closes;
    };
    const Case cases[] = {
        {"on and on", true, true, true},
        {"dragged off", true, false, false},
        {"dragged on", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showRewardedAd();
        const Vec2 button = closeButton();
        const Vec2 away = button - Vec2(300, 300);
        pointer(Type::Press, c.pressOnButton ? button : away);
        pointer(Type::Move, c.releaseOnButton ? button : away);
        pointer(Type::Release, c.releaseOnButton ? button : away);
        EXPECT_EQ(!desktop->overlay().fullScreen, c.closes);
        EXPECT_EQ(gameClicks, 0);
        desktop->closeFullScreenAd();
        answer.reset();
    }
}

TEST_F(DesktopHostViewTest, CloseButtonKeepsItsCanvasPlaceOnEveryScreen) {
    DesktopAdOverlay overlay;
    overlay.fullScreen = DesktopAdOverlay::FullScreenAd{"RewardVideoAD", "SkipCurLevel", 5};
    struct Case {
        Vec2 screen;
        Vec2 closeCenter;  // screen pixels, from the bottom left
    };
    // 110 units from the right edge and 210 from the top, one unit being the
    // widget canvas's: half a pixel at half the reference, the reference
    // height's share on a wider screen.
    const Case cases[] = {
        {{1080, 1920}, {970, 1710}},
        {{540, 960}, {485, 855}},
        {{1080, 2340}, {970, 2130}},
        {{1440, 1920}, {1330, 1710}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.screen.x) + "x" + testing::PrintToString(c.screen.y));
        const DesktopHostLayout placed(overlay, c.screen);
        const Vec2 center = placed.toScreen(placed.fullScreen()->closeButton.center);
        EXPECT_NEAR(center.x, c.closeCenter.x, 0.01f);
        EXPECT_NEAR(center.y, c.closeCenter.y, 0.01f);
        EXPECT_TRUE(placed.onCloseButton(c.closeCenter));
        EXPECT_FALSE(placed.onCloseButton(c.screen * 0.5f));
    }
}

TEST_F(DesktopHostViewTest, PlaceholderCloseMarkClosesItWhileItsBodyLetsPressesThrough) {
    ADInterface::Instance()->ShowAd(ADType::NativeAD_L, ADSpot::UIWinPanel, "");
    ASSERT_EQ(layout().placeholders().size(), 1u);
    const DesktopHostLayout::Placeholder placed = layout().placeholders()[0];

    tap(layout().toScreen(placed.bar.center()));
    EXPECT_EQ(gameClicks, 1);
    EXPECT_EQ(desktop->overlay().placeholders.size(), 1u);

    tap(layout().toScreen(placed.closeMark.center));
    EXPECT_EQ(gameClicks, 1);
    step(2);  // the close, then the game's request for the next one
    EXPECT_EQ(callbackLines(), (std::vector<std::string>{
                                   "AdEventInterface-onAdShow-NativeAD_L",
                                   "AdEventInterface-onAdClose-NativeAD_L",
                                   "AdEventInterface-onAdShow-NativeAD_M",
                               }));
    // The game's answer to a player's close on the win panel: the medium one.
    ASSERT_EQ(desktop->overlay().placeholders.size(), 1u);
    EXPECT_EQ(desktop->overlay().placeholders[0].adType, "NativeAD_M");
}

TEST_F(DesktopHostViewTest, WithoutAHostEveryPressReachesTheGame) {
    DesktopHost::uninstall();
    tap(kMiddle);
    tap({970, 1710});
    EXPECT_EQ(gameClicks, 2);
}

// Frames of 540x960 rendered off-screen, the screen staying the 1080x1920
// phone, so the overlay's canvas is half the screen's size.
class DesktopHostViewPaintTest : public DesktopHostViewTest {
protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<engine::Window>(engine::WindowSettings{.headless = true, .vsync = false});
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        DesktopHostViewTest::SetUp();
        renderer = std::make_unique<engine::Renderer>(*window_, glm::ivec2(540, 960), 1);
        engine::Runtime::get().addSystem(renderer.get());
        ui.attachRenderer(*renderer);
        view.attachRenderer(*renderer);
    }
    void TearDown() override {
        view.detachRenderer();
        ui.detachRenderer();
        engine::Runtime::get().removeSystem(renderer.get());
        DesktopHostViewTest::TearDown();
        renderer.reset();
    }

    engine::Image frame() {
        step();
        return renderer->readFrame();
    }

    // The mean brightness (0-255) of a block of the frame, rows from the top.
    static float brightness(const engine::Image& image, int x0, int y0, int x1, int y1) {
        float sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const glm::u8vec4 p = image.pixel(x, y);
                sum += (float(p.r) + float(p.g) + float(p.b)) / 3;
            }
        }
        return sum / float((x1 - x0) * (y1 - y0));
    }

    std::unique_ptr<engine::Renderer> renderer;

private:
    static inline std::unique_ptr<engine::Window> window_;
};

TEST_F(DesktopHostViewPaintTest, AFullScreenAdVeilsTheGameUnderItsCardAndCloseButton) {
    const engine::Image plain = frame();
    EXPECT_GT(brightness(plain, 10, 10, 60, 60), 240);

    showRewardedAd();
    const engine::Image covered = frame();
    // The veil darkens the white game everywhere outside the card...
    EXPECT_LT(brightness(covered, 10, 10, 60, 60), 70);
    EXPECT_LT(brightness(covered, 10, 900, 60, 950), 70);
    EXPECT_LT(brightness(covered, 480, 480, 530, 530), 70);
    // ...the card is light in its margin, and so is the close button's rim
    // (centre 485, 105 at this size; radius 30).
    EXPECT_GT(brightness(covered, 70, 310, 100, 340), 230);
    EXPECT_GT(brightness(covered, 483, 124, 488, 129), 200);

    runSeconds(5.02);
    EXPECT_GT(brightness(frame(), 10, 10, 60, 60), 240);
}

TEST_F(DesktopHostViewPaintTest, LabelsAreRasterisedOnlyWhenTheirTextChanges) {
    showRewardedAd();
    frame();
    const size_t first = view.rasterisations();
    EXPECT_EQ(first, 4u);  // title, names, countdown, caption
    frame();
    EXPECT_EQ(view.rasterisations(), first);
    runSeconds(1.02);  // the countdown goes from 5 to 4
    EXPECT_EQ(view.rasterisations(), first + 1);
}

}  // namespace
