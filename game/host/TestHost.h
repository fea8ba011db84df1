#pragma once
// A host for tests: implements every host class the game calls, records each
// call with its arguments in order, and answers as the test scripts it
// (IsADEnable, ad outcomes, failures, a null instance). It also plays the
// host's side of the ad protocol: callbacks to the registered
// "com.ad.AdEventInterface" object, on this thread or another, and the
// messages to "ADInterface" and "PlatformSetting".
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/HostProxy.h"
#include "engine/platform/HostValue.h"

class TestHost {
public:
    // The activity object's class (the player class's "currentActivity").
    static constexpr const char* ActivityClassName = "com.cinch.player.GameActivity";

    struct Call {
        std::string className;
        std::string member;
        enum class Kind { StaticCall, StaticField, ObjectCall };
        Kind kind = Kind::ObjectCall;
        std::vector<engine::HostValue> args;
        // "com.ad.AdCall::getInstance()", "android.widget.Toast::LENGTH_LONG",
        // and for object calls "showAd(RewardVideoAD,UseTip,)".
        std::string text() const;
    };

    enum class AdOutcome {
        Watched,     // onAdShow, onUserReward, onAdClose, then "FinishAdvertisement"
        Closed,      // onAdShow, onAdClose, then "FailAdvertisement"
        ShowFailed,  // onAdShowFail, then "FailAdvertisement"
    };

    // Registers this host for every class of the contract, replacing any
    // host installed before. Game code caches host handles: tests also reset
    // those (ADInterface::ResetHostHandles, CollectInfoEvent::ResetHostHandles).
    static std::shared_ptr<TestHost> install();
    // Unregisters every class.
    static void uninstall();

    // Every call so far, in order.
    std::vector<Call> calls() const;
    // The object calls on objects of `className`, as Call::text().
    std::vector<std::string> objectCalls(std::string_view className) const;
    // Every call as Call::text() with the class name in front of object calls.
    std::vector<std::string> callTexts() const;
    void clearCalls();

    // Called with each call as it is made, on the calling thread, so a test
    // can look at the game's state at that moment.
    void setCallObserver(std::function<void(const Call&)> observer);

    // Scripting.
    // The activity's "IsADEnable" answer for a placement name (true until set).
    void setAdEnableAnswer(std::function<bool(const std::string& adSpot)> answer);
    void setAdEnable(bool enabled) {
        setAdEnableAnswer([enabled](const std::string&) { return enabled; });
    }
    // Every later call of `member` (a method or static field) on `className` throws.
    void failCall(const std::string& className, const std::string& member,
                  const std::string& message = "scripted host failure");
    // The class's static "getInstance" answers the host's null.
    void returnNullInstance(const std::string& className);
    // Unregisters one class, as if the host application lacked it.
    void removeClass(const std::string& className);
    // Each later "showAd" of a full-screen kind (rewarded video, scene video,
    // interstitial) is answered at once, inside the call, with this outcome.
    void setAutoOutcome(std::optional<AdOutcome> outcome);
    // From now on the host reports the closes the game asks for, as a phone
    // host does: a "closeAd" of an end kind at a placement where its native
    // ad is shown calls "onAdClose" for that ad.
    void reportAskedCloses();

    // The host's side of an ad's end, now, on this thread.
    void answerAd(AdOutcome outcome, const std::string& adType, const std::string& adSpot);
    // One callback of the registered "com.ad.AdEventInterface" object.
    void invokeCallback(const std::string& method, const std::string& adType, const std::string& adSpot);
    // The same from a thread of the host's own, joined before returning.
    void invokeCallbackFromThread(const std::string& method, const std::string& adType, const std::string& adSpot);
    // A setting message as the host pushes it to "PlatformSetting".
    void pushSetting(const std::string& method, const std::string& text);

    // What the game registered through "com.ad.AdEvent"'s "setAdInterface".
    std::shared_ptr<engine::HostProxy> adInterface() const;
    // The texts of the toasts shown so far.
    std::vector<std::string> toasts() const;

    // Called by the host classes and objects (the bridge's side).
    engine::HostValue classCall(const std::string& className, const std::string& method, engine::HostArgs args);
    engine::HostValue classField(const std::string& className, const std::string& field);
    engine::HostValue objectCall(const std::string& className, const std::string& method, engine::HostArgs args);

private:
    void record(const std::string& className, const std::string& member, Call::Kind kind, engine::HostArgs args);
    void throwIfScripted(const std::string& className, const std::string& member) const;
    engine::HostValue instanceOf(const std::string& className);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::function<bool(const std::string&)> adEnable_;
    std::function<void(const Call&)> observer_;
    std::map<std::pair<std::string, std::string>, std::string> failures_;
    std::set<std::string> nullInstances_;
    std::optional<AdOutcome> autoOutcome_;
    bool reportAskedCloses_ = false;
    std::set<std::pair<std::string, std::string>> shownNative_;  // kind, placement
    std::shared_ptr<engine::HostProxy> adInterface_;
    std::vector<std::string> toasts_;
};
