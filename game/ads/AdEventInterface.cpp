/*
 * Receives the host's ad events and turns them into game actions. The host calls in on its own
 * thread, where the arguments are checked and copied; the handler itself waits in a queue until
 * the queued callbacks are run, which ADInterface does before it handles an answer message. Apart
 * from onAdLoad, the handlers first report the event to ADInterface, so the message that follows
 * can be matched to its request. Closing or failing ads may then lead to a replacement ad.
 */
#include "game/ads/AdEventInterface.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/HostClass.h"
#include "game/ads/ADInterface.h"
#include "game/ads/ADSpot.h"
#include "game/ads/ADType.h"

AdEventInterface::AdEventInterface() : HostProxy(InterfaceName) {
    bindQueued("onAdLoad", &AdEventInterface::onAdLoad);
    bindQueued("onAdShow", &AdEventInterface::onAdShow);
    bindQueued("onUserReward", &AdEventInterface::onUserReward);
    bindQueued("onAdClose", &AdEventInterface::onAdClose);
    bindQueued("onAdShowFail", &AdEventInterface::onAdShowFail);
}

// Runs on the host's thread: checks the arguments there, so the host learns of
// a bad call, and leaves everything else to the main thread.
void AdEventInterface::bindQueued(const std::string& method, Handler handler) {
    bind(method, [this, method, handler](engine::HostArgs args) -> engine::HostValue {
        if (args.size() != 2) {
            throw engine::HostError(engine::format("host call {0}.{1}: {2} arguments where 2 were expected",
                                                   InterfaceName, method, args.size()));
        }
        // Turned into strings here so that the queued job owns its text and needs nothing of the
        // host's arguments later.
        std::string adType = args[0].asText();
        std::string adSpot = args[1].asText();
        queued_.post([this, handler, adType = std::move(adType), adSpot = std::move(adSpot)] {
            (this->*handler)(adType, adSpot);
        });
        // Returns before the handler has run, so an exception from a handler cannot reach the host
        // through this call.
        return {};
    });
}

std::shared_ptr<AdEventInterface>& AdEventInterface::stored() { return gameState<Stored>().instance; }

AdEventInterface* AdEventInterface::Instance() {
    if (!stored()) stored() = std::make_shared<AdEventInterface>();
    return stored().get();
}

void AdEventInterface::ResetInstance() { stored().reset(); }

// Hands over the stored pointer as it is, so it has to be reached through Instance(), which
// creates the object first.
void AdEventInterface::Init() {
    engine::Log::info("AdEventInterface-Init-setAdInterface");
    try {
        engine::HostClass adEvent(HostClassName);
        adEvent.callStatic<engine::HostObject>("getInstance").call("setAdInterface", stored());
    } catch (const std::exception&) {
        // Without the registration the game simply gets no ad callbacks.
    }
}

void AdEventInterface::SetAdCallBack(std::function<void(bool)> callback) {
    adCallBack = std::move(callback);
    // A reward noted for an earlier ad must not count for this callback.
    hasReward = false;
}

void AdEventInterface::onAdLoad(const std::string& adType, const std::string&) {
    engine::Log::info("AdEventInterface-onAdLoad-" + adType);
}

void AdEventInterface::onAdShow(const std::string& adType, const std::string& adSpot) {
    engine::Log::info("AdEventInterface-onAdShow-" + adType);
    ADInterface::Instance()->NoteAdEvent(adType, adSpot);
    hasReward = false;
}

void AdEventInterface::onUserReward(const std::string& adType, const std::string& adSpot) {
    engine::Log::info("AdEventInterface-onUserReward-" + adType);
    ADInterface::Instance()->NoteAdEvent(adType, adSpot);
    hasReward = true;
}

void AdEventInterface::onAdClose(const std::string& adType, const std::string& adSpot) {
    engine::Log::info("AdEventInterface-onAdClose-" + adType);
    ADInterface::Instance()->NoteAdEvent(adType, adSpot);
    if (adCallBack) {
        engine::Log::info(engine::format("AdEventInterface-执行回调-{0}", hasReward));
        const std::function<void(bool)> callback = std::move(adCallBack);
        callback(hasReward);
        adCallBack = nullptr;
        hasReward = false;
    }
    // The medium native ad takes the place of a closed large one on the four
    // panels that show one while open; not when the game closed the large
    // one itself (its panel closed, or a medium one took its place), for
    // nothing would close the medium one then.
    if (adType == "NativeAD_L" && (adSpot == "UIWinPanel" || adSpot == "UIFailPanel" || adSpot == "UIOpenSkipPanel" ||
                                   adSpot == "UIOpenTipPanel")) {
        // Cannot raise here: the four names tested above are all ADSpot members.
        const ADSpot spot = ParseADSpot(adSpot);
        if (ADInterface::Instance()->TakeAskedLargeClose(spot)) {
            engine::Log::info("AdEventInterface-onAdClose-asked by the game; no NativeAD_M at " + adSpot);
        } else {
            // Unless refused earlier, MayShow asks for NativeAD_L_End here again, noting the
            // placement although the large ad is gone; ShowAd erases that note when a large one is
            // next shown there.
            ADInterface::Instance()->ShowAd(ADType::NativeAD_M, spot, "");
        }
    }
    engine::Log::info("AdEventInterface-onAdClose-end");
}

void AdEventInterface::onAdShowFail(const std::string& adType, const std::string& adSpot) {
    engine::Log::info("AdEventInterface-onAdShowFail-" + adType);
    ADInterface::Instance()->NoteAdEvent(adType, adSpot);
    // An unknown kind or placement raises here, after the event was noted but before a replacement
    // is asked for.
    const ADType type = ParseADType(adType);
    const ADSpot spot = ParseADSpot(adSpot);
    if (type == ADType::NativeAD_S) {
        // The banner goes to the Banner placement wherever the small ad failed, while a failed
        // scene video is replaced at its own placement.
        ADInterface::Instance()->ShowAd(ADType::BannerStartAD, ADSpot::Banner, "");
    } else if (type == ADType::SceneVideoAD) {
        ADInterface::Instance()->ShowAd(ADType::NativeStartAD, spot, "");
    }
}
