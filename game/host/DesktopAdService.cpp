/*
 * Simulates the ad SDK for the game. A showAd call sorts its kind into full-screen, placeholder,
 * end kind or unknown, changes the stored state and answers through the game's callback object;
 * full-screen ads also report their outcome as a message to "ADInterface". A full-screen ad ends
 * either when advance() runs its countdown out or when closeFullScreenAd() cuts it short, and both
 * go through finishFullScreen. Placeholders have no countdown and stay until an end kind, the
 * player or clear() removes them. State is changed before the game is told, so a callback that
 * calls back in meets the new state.
 */
#include "game/host/DesktopAdService.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

bool isFullScreen(const std::string& adType) {
    return adType == "RewardVideoAD" || adType == "SceneVideoAD" || adType == "InsertAD" || adType == "CPAD";
}

// The placeholder kind an end kind closes, or "" for a kind that closes nothing.
std::string closedBy(const std::string& endType) {
    if (endType == "NativeAD_L_End") return "NativeAD_L";
    if (endType == "NativeAD_M_End") return "NativeAD_M";
    if (endType == "NativeAD_S_End") return "NativeAD_S";
    if (endType == "BannerEndAD") return "BannerStartAD";
    if (endType == "NativeEndAD") return "NativeStartAD";
    return "";
}

bool isPlaceholder(const std::string& adType) {
    return adType == "NativeStartAD" || adType == "NativeAD_L" || adType == "NativeAD_M" || adType == "NativeAD_S" ||
           adType == "BannerStartAD";
}

std::string text(engine::HostArgs args, size_t index) {
    if (index >= args.size()) throw std::invalid_argument("too few arguments");
    return args[index].asText();
}

}  // namespace

DesktopAdService::DesktopAdService(float adSeconds)
    : HostObjectImplementation("com.ad.AdCall"), adSeconds_(adSeconds) {}

engine::HostValue DesktopAdService::call(const std::string& method, engine::HostArgs args) {
    // The count is checked before the name, so an unknown method with two arguments is reported as
    // a wrong count.
    if (args.size() != 3) throw std::invalid_argument(method + " takes kind, placement and mark");
    if (method == "showAd") {
        showAd(text(args, 0), text(args, 1));
    } else if (method == "closeAd") {
        closeAd(text(args, 0));
    } else {
        throw std::invalid_argument("com.ad.AdCall has no method " + method);
    }
    return {};
}

void DesktopAdService::showAd(const std::string& adType, const std::string& adSpot) {
    if (isFullScreen(adType)) {
        if (fullScreen_) {
            // One full-screen ad at a time, as on a phone.
            callback("onAdShowFail", adType, adSpot);
            // The game gets the same message for a refused ad as for one closed early, while the
            // ad already running keeps its countdown.
            engine::sendMessage("ADInterface", "FailAdvertisement", "");
            return;
        }
        fullScreen_ = DesktopAdOverlay::FullScreenAd{adType, adSpot, adSeconds_};
        callback("onAdLoad", adType, adSpot);
        callback("onAdShow", adType, adSpot);
        // With no playing time the ad finishes inside this call: onAdLoad, onAdShow, onUserReward
        // and onAdClose follow each other without a frame between them.
        if (adSeconds_ <= 0) finishFullScreen(true);
        return;
    }
    if (isPlaceholder(adType)) {
        // At most one placeholder of a kind exists. Showing the kind again swaps its spot but
        // keeps its place in the order, which decides where it is stacked.
        auto same = std::find_if(placeholders_.begin(), placeholders_.end(),
                                 [&](const auto& shown) { return shown.adType == adType; });
        if (same != placeholders_.end()) {
            same->adSpot = adSpot;
        } else {
            placeholders_.push_back({adType, adSpot});
        }
        callback("onAdLoad", adType, adSpot);
        callback("onAdShow", adType, adSpot);
        return;
    }
    // End kinds may come through showAd as well: "BannerEndAD" removes the "BannerStartAD"
    // placeholder, with no callback.
    if (!closedBy(adType).empty()) {
        closeAd(adType);
        return;
    }
    engine::Log::warning("Desktop host: no ad of kind " + adType + " to show");
    callback("onAdShowFail", adType, adSpot);
}

void DesktopAdService::closeAd(const std::string& adType) {
    // A kind that closes nothing gives "", which matches no entry, since showAd stores only the
    // kinds isPlaceholder accepts.
    const std::string shown = closedBy(adType);
    std::erase_if(placeholders_, [&](const auto& placeholder) { return placeholder.adType == shown; });
}

void DesktopAdService::advance(float seconds) {
    if (!fullScreen_) return;
    fullScreen_->secondsLeft -= seconds;
    if (fullScreen_->secondsLeft <= 0) finishFullScreen(true);
}

bool DesktopAdService::closeFullScreenAd() {
    if (!fullScreen_) return false;
    finishFullScreen(false);
    return true;
}

bool DesktopAdService::closePlaceholder(const std::string& adType) {
    auto shown = std::find_if(placeholders_.begin(), placeholders_.end(),
                              [&](const auto& placeholder) { return placeholder.adType == adType; });
    if (shown == placeholders_.end()) return false;
    // Copied because the erase destroys the element whose texts the callback still needs.
    const DesktopAdOverlay::Placeholder closed = *shown;
    placeholders_.erase(shown);
    callback("onAdClose", closed.adType, closed.adSpot);
    return true;
}

void DesktopAdService::finishFullScreen(bool watched) {
    // Copied and cleared before the callbacks, so a game that asks for its next ad from onAdClose
    // is not refused because of this one.
    const DesktopAdOverlay::FullScreenAd ad = *fullScreen_;
    fullScreen_.reset();
    if (watched) callback("onUserReward", ad.adType, ad.adSpot);
    callback("onAdClose", ad.adType, ad.adSpot);
    engine::sendMessage("ADInterface", watched ? "FinishAdvertisement" : "FailAdvertisement", "");
}

void DesktopAdService::callback(const char* method, const std::string& adType, const std::string& adSpot) {
    // Without a callback object the ad still runs, and "ADInterface" still gets its message.
    if (!callbacks_) return;
    const engine::HostValue args[] = {adType, adSpot};
    // An exception from the game is logged and goes no further, so a failing onUserReward does not
    // hold back onAdClose or the closing message.
    try {
        callbacks_->invoke(method, args);
    } catch (const std::exception& error) {
        engine::Log::error(std::string("Desktop host: the game's ") + method + " failed: " + error.what());
    }
}

void DesktopAdService::clear() {
    // Drops everything silently, with no onAdClose; the callback object stays registered.
    fullScreen_.reset();
    placeholders_.clear();
}
