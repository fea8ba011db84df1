#pragma once
// What the desktop host's simulated ads and notices put on screen, for the
// renderer to draw over the game: at most one full-screen ad with its
// countdown, the native and banner placeholders in the order they appeared,
// and the notices (toasts, "more games", "about") still showing.
#include <optional>
#include <string>
#include <vector>

struct DesktopAdOverlay {
    struct FullScreenAd {
        std::string adType;  // RewardVideoAD, SceneVideoAD, InsertAD, CPAD
        std::string adSpot;
        float secondsLeft = 0;
    };
    struct Placeholder {
        std::string adType;  // NativeStartAD, NativeAD_L, NativeAD_M, NativeAD_S, BannerStartAD
        std::string adSpot;
    };
    struct Notice {
        std::string text;
        float secondsLeft = 0;
    };

    std::optional<FullScreenAd> fullScreen;
    std::vector<Placeholder> placeholders;
    std::vector<Notice> notices;
};
