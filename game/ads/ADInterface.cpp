/*
 * Takes ad requests from the game, runs them past the channel and timer rules, passes those that
 * remain to the host and matches the host's messages to the callbacks given with them. A request
 * goes through MayShow, then the host call, then Await, which keeps a callback the host has not
 * yet answered; FinishAdvertisement and FailAdvertisement both end in Answer, which picks the
 * callback and runs it. NoteAdEvent feeds that choice with the placement of the latest matching ad
 * event. The frame update drives two timers that call ShowAd themselves, without a callback, so
 * they leave a waiting request alone.
 */
#include "game/ads/ADInterface.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/HostRegistry.h"
#include "engine/platform/HostRunnable.h"
#include "game/ads/AdChannelsType.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/AdEventPump.h"
#include "game/ads/AdManager.h"
#include "game/ads/BuildSetting.h"
#include "game/framework/GameState.h"
#include "game/framework/NumberText.h"

ADInterface::ADInterface() {
    acceptMessage("FinishAdvertisement", [this](const std::string&) { FinishAdvertisement(); });
    acceptMessage("FailAdvertisement", [this](const std::string&) { FailAdvertisement(); });
    acceptMessage("AdGamePause", [this](const std::string&) { AdGamePause(); });
    acceptMessage("AdGameResume", [this](const std::string&) { AdGameResume(); });
    acceptMessage("ResetNativeLTimer", [this](const std::string&) { ResetNativeLTimer(); });
}

void ADInterface::Init() {
    // Until this is set, onLateUpdate does nothing, so neither the limit timer nor the periodic
    // ads advance there.
    isInit = true;
    engine::dontDestroyOnLoad(gameObject());
    gameObject()->setName(ObjectName);
    AdConfigData::Instance()->JustInit();
    // The check keeps a second Init from adding a second pump to the same object.
    if (!gameObject()->getComponent<AdEventPump>()) gameObject()->addComponent<AdEventPump>();
    try {
        AdEventInterface::Instance()->Init();
    } catch (const std::exception&) {
        // The game runs without host ad callbacks then.
    }
}

ADInterface::HostHandles& ADInterface::hostHandles() { return gameState<HostHandles>(); }

// Each handle is tested and filled on its own, so when the host throws at the second step the
// class is kept and the next call retries only the activity.
void ADInterface::EnsureActivity() {
    HostHandles& h = hostHandles();
    if (!h.androidJC) h.androidJC = engine::HostClass(engine::HostRegistry::PlayerClassName);
    if (!h.androidJO) h.androidJO = h.androidJC.getStatic<engine::HostObject>("currentActivity");
}

// Lets host errors through: ShowAd and CloseAd call it inside their own try blocks, and a new
// caller has to do the same.
engine::HostObject& ADInterface::AdCaller() {
    HostHandles& h = hostHandles();
    if (!h.adAndroidJC) h.adAndroidJC = engine::HostClass(AdCallClassName);
    if (!h.adAndroidJO) h.adAndroidJO = h.adAndroidJC.callStatic<engine::HostObject>("getInstance");
    return h.adAndroidJO;
}

void ADInterface::ResetHostHandles() { hostHandles() = HostHandles{}; }

bool ADInterface::IsADEnable(ADSpot adSpot) {
    try {
        EnsureActivity();
        return hostHandles().androidJO.call<bool>("IsADEnable", ToString(adSpot));
    } catch (const std::exception& error) {
        engine::Log::error(error.what());
        return true;
    }
}

void ADInterface::ShowAd(ADType adType, ADSpot adSpot, const std::string& mark, std::function<void(bool)> callback) {
    // MayShow closes other ads and restarts timers as it decides, so it must run just once per
    // request.
    if (!MayShow(adType, adSpot, mark)) {
        if (callback) callback(false);
        return;
    }
    // A large native ad shown anew: a close asked for an earlier one is past.
    if (adType == ADType::NativeAD_L) std::erase(_largeClosesAsked, adSpot);
    engine::Log::info(
        engine::format("<color=#00FF00>展示广告-{0}-{1}-{2}</color>", ToString(adType), ToString(adSpot), mark));
    // While the host call runs, _asking points at this call's own parameter, so an answer given at
    // once finds it. The outer pointer is kept because that answer's callback may call ShowAd
    // again; it must be put back before this function returns, or _asking would point at a dead
    // local.
    std::function<void(bool)>* outer = std::exchange(_asking, &callback);
    bool asked = true;
    try {
        AdCaller().call("showAd", ToString(adType), ToString(adSpot), mark);
    } catch (const std::exception& error) {
        engine::Log::error(error.what());
        asked = false;
    }
    _asking = outer;
    // Empty when none was given or the host answered within the call.
    if (!callback) return;
    // The request already waiting is untouched here: only one the host took may replace it, which
    // is why Await comes last.
    if (!asked) {
        callback(false);
        return;
    }
    Await(std::move(callback), adType, adSpot);
}

// The order matters: a placement that is switched off closes nothing, while a request the XIAOMI
// limit refuses has already closed its neighbours.
bool ADInterface::MayShow(ADType adType, ADSpot adSpot, const std::string& mark) {
    const AdChannelsType channel = BuildSetting::Instance()->adChannel;
    if (channel == AdChannelsType::VIVO && adType == ADType::NativeAD_S) return false;
    if (!AdManager::Instance()->IsEnable(adSpot)) {
        engine::Log::info(
            engine::format("<color=#FF9900>广告未开启-{0}-{1}-{2}</color>", ToString(adType), ToString(adSpot), mark));
        return false;
    }

    switch (adType) {
        case ADType::NativeStartAD:
        case ADType::NativeAD_L:
            CloseAd(ADType::NativeAD_M_End, adSpot, mark);
            CloseAd(ADType::NativeAD_S_End, adSpot, mark);
            CloseAd(ADType::BannerEndAD, adSpot, mark);
            break;
        case ADType::BannerStartAD:
            CloseAd(ADType::NativeAD_M_End, adSpot, mark);
            CloseAd(ADType::NativeAD_S_End, adSpot, mark);
            break;
        // The NativeAD_L_End close also notes the placement in _largeClosesAsked, so when the host
        // reports that close, onAdClose does not ask for a medium ad a second time.
        case ADType::NativeAD_M:
            CloseAd(ADType::NativeAD_L_End, adSpot, mark);
            CloseAd(ADType::NativeAD_S_End, adSpot, mark);
            CloseAd(ADType::BannerEndAD, adSpot, mark);
            break;
        case ADType::NativeAD_S:
            CloseAd(ADType::NativeAD_L_End, adSpot, mark);
            CloseAd(ADType::NativeAD_M_End, adSpot, mark);
            CloseAd(ADType::BannerEndAD, adSpot, mark);
            break;
        default: break;
    }

    if (channel == AdChannelsType::XIAOMI && IsLimitedKind(adType)) {
        // The timer starts at 100, so the first limited ad passes at once. One asked for 12
        // seconds after it is refused (12 < 30) without restarting the wait; at exactly 30 it
        // passes and the timer goes back to 0, whatever the host then does with the call.
        if (_timerLimit < kLimitSeconds) {
            engine::Log::info(engine::format("<color=red>展示失败 {0}  未达30秒 {1}/30</color>", ToString(adType),
                                             NumberText::general(_timerLimit)));
            return false;
        }
        _timerLimit = 0;
    }
    // On every channel, a limited ad let through puts the periodic large ad off by a full 43
    // seconds.
    if (IsLimitedKind(adType)) _timerNativeL = 0;
    return true;
}

void ADInterface::CloseAd(ADType adType, ADSpot adSpot, const std::string& mark) {
    engine::Log::info(
        engine::format("<color=#FF0033>关闭广告-{0}-{1}-{2}</color>", ToString(adType), ToString(adSpot), mark));
    // Noted before the host is called and at most once per placement, so two closes asked for in a
    // row are used up by a single TakeAskedLargeClose.
    if (adType == ADType::NativeAD_L_End &&
        std::find(_largeClosesAsked.begin(), _largeClosesAsked.end(), adSpot) == _largeClosesAsked.end()) {
        _largeClosesAsked.push_back(adSpot);
    }
    try {
        AdCaller().call("closeAd", ToString(adType), ToString(adSpot), mark);
    } catch (const std::exception& error) {
        engine::Log::error(error.what());
    }
}

void ADInterface::ShowToast(const std::string& info) {
    engine::Log::info(info);
    if (!BuildSetting::Instance()->isVeltoShowToast) return;
    EnsureActivity();
    HostHandles& h = hostHandles();
    if (!h.Toast) h.Toast = engine::HostClass(ToastClassName);
    // The runnable runs on the host's UI thread, so it gets its own copies of
    // everything it reads.
    auto runnable = std::make_shared<engine::HostRunnable>([activity = h.androidJO, toast = h.Toast, info] {
        const auto duration = toast.getStatic<int32_t>("LENGTH_LONG");
        toast.callStatic<engine::HostObject>("makeText", activity, info, duration).call("show");
    });
    h.androidJO.call("runOnUiThread", std::shared_ptr<engine::HostProxy>(runnable));
}

// With no kind given, NoteAdEvent never records a placement for this request, so the placement
// check in Answer cannot drop its message.
void ADInterface::SetCallBack(std::function<void(bool)> callback) { Await(std::move(callback)); }

// The host took a rewarded request: it becomes the waiting one. The host
// shows one rewarded ad at a time and sends nothing for one it replaced, so
// a request still waiting is answered false now.
void ADInterface::Await(std::function<void(bool)> callback, std::optional<ADType> adType,
                        std::optional<ADSpot> adSpot) {
    // The new request is stored in full before the old callback runs: that callback may ask for
    // another ad, and its request must replace this one rather than be overwritten by it. The
    // noted placement is cleared because it belonged to the old request.
    const std::function<void(bool)> replaced = std::exchange(adFinishCallBack, std::move(callback));
    _awaitingType = adType;
    _awaitingSpot = adSpot;
    _answerSpot.reset();
    if (!replaced) return;
    engine::Log::warning("ADInterface: a new rewarded request replaces one still waiting; that one is answered false");
    replaced(false);
}

void ADInterface::NoteAdEvent(const std::string& adType, const std::string& adSpot) {
    // A later event overwrites an earlier one. The placement stays as text, so a name that is no
    // ADSpot member still counts as a different place.
    if (adFinishCallBack && _awaitingType && adType == ToString(*_awaitingType)) _answerSpot = adSpot;
}

bool ADInterface::TakeAskedLargeClose(ADSpot adSpot) {
    auto asked = std::find(_largeClosesAsked.begin(), _largeClosesAsked.end(), adSpot);
    if (asked == _largeClosesAsked.end()) return false;
    _largeClosesAsked.erase(asked);
    return true;
}

void ADInterface::FinishAdvertisement() { Answer(true, "FinishAdvertisement"); }

void ADInterface::FailAdvertisement() { Answer(false, "FailAdvertisement"); }

// The callback is taken out before it runs, so a request it makes itself
// keeps its own answer.
void ADInterface::Answer(bool result, const char* message) {
    engine::Log::info(message);
    // The host sends an ad's callbacks before its message; they may still be
    // queued here (they come on the host's threads).
    AdEventInterface::Instance()->RunQueuedCallbacks();
    // Taken only after the queued callbacks ran, since they may set it, and cleared so that it
    // judges this one message and not the next.
    const std::optional<std::string> answerSpot = std::exchange(_answerSpot, std::nullopt);
    std::function<void(bool)> callback;
    if (_asking) {
        // The host answered the ad it is being asked for, at once.
        callback = std::exchange(*_asking, nullptr);
    } else if (adFinishCallBack && answerSpot && _awaitingSpot && *answerSpot != ToString(*_awaitingSpot)) {
        // If the request waits at UseTip and the last event of its kind named SkipCurLevel, the
        // message ends here and the request goes on waiting. The placement is already used up, so
        // the next message answers it unless another event names a different place.
        engine::Log::warning(
            engine::format("ADInterface: {0} is for an ad at {1}, but the request waiting is at {2}; "
                           "dropped",
                           message, *answerSpot, ToString(*_awaitingSpot)));
        return;
    } else {
        callback = std::exchange(adFinishCallBack, nullptr);
    }
    if (!callback) return;
    callback(result);
    engine::Log::info(std::string(message) + " end");
}

// Works on the same timer as MayShow but on any channel, and a false result restarts it: asking
// counts as showing, so a second check right after returns true.
bool ADInterface::IsLimitAd(ADType adType) {
    if (!IsLimitedKind(adType)) return false;
    if (_timerLimit < kLimitSeconds) return true;
    _timerLimit = 0;
    return false;
}

void ADInterface::Update_AdLimit() { _timerLimit += engine::Time::deltaTime(); }

void ADInterface::onLateUpdate() {
    if (!isInit) return;
    const float deltaTime = engine::Time::deltaTime();
    _timerLimit += deltaTime;
    LoopNativeSUpdate(deltaTime);
    LoopNativeLUpdate(deltaTime);
}

// The count starts at 37, so the first update with canLoopBanner set asks at once and then every
// 37 seconds. While the flag is off the count stands still: stopped at 20, it goes on from 20.
void ADInterface::LoopNativeSUpdate(float deltaTime) {
    if (!canLoopBanner) return;
    bannerCT += deltaTime;
    if (bannerCT >= bannerTime) {
        bannerCT = 0;
        ShowAd(ADType::NativeAD_S, ADSpot::Banner, "");
    }
}

void ADInterface::LoopNativeLUpdate(float deltaTime) {
    _timerNativeL += deltaTime;
    if (_timerNativeL >= kNativeLSeconds) {
        // Reset before asking, so an ad that MayShow refuses waits another 43 seconds instead of
        // being asked for again each frame.
        _timerNativeL = 0;
        ShowAd(ADType::NativeAD_L, ADSpot::LoopNativeL, "");
    }
}
