#pragma once
// The bridge between the game and the host's ad SDK: turns a request for an
// ad kind at a placement into host calls, closing what must not stay on
// screen beside it, applies the XIAOMI 30-second rule, drives the two
// periodic native ads from the after-frame call, and holds the one pending
// answer for the rewarded request AdManager.ShowAD handed over. The host
// answers by the messages "FinishAdvertisement" / "FailAdvertisement" to the
// object named "ADInterface".
//
// Every rewarded request gets exactly one answer. One the host is not asked
// for (a channel rule, ads off, a failing host call) is answered false at
// once. A message that arrives while the host is being asked for an ad is
// that ad's answer. The host shows one rewarded ad at a time and sends no
// message for a request it replaced: a newer rewarded request it takes
// replaces the waiting one, which is answered false then. A later message
// answers the waiting request, unless the host's own ad callbacks, which
// name the ad's placement and come before its message, put it at another
// placement since the request was made: then it answers nothing and is
// logged and dropped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HostClass.h"
#include "engine/platform/HostObject.h"
#include "game/ads/ADSpot.h"
#include "game/ads/ADType.h"
#include "game/framework/MonoSingletonBase.h"

class ADInterface : public MonoSingletonBase<ADInterface> {
public:
    static constexpr const char* ObjectName = "ADInterface";
    static constexpr const char* AdCallClassName = "com.ad.AdCall";
    static constexpr const char* ToastClassName = "android.widget.Toast";

    ADInterface();

    // Keeps the object across scene loads as "ADInterface", loads the ad
    // table and registers the ad callbacks with the host.
    void Init() override;

    // The host activity's answer; true when the host cannot be asked.
    bool IsADEnable(ADSpot adSpot);
    // Asks the host for the ad unless a channel rule or AdManager.IsEnable
    // refuses it. `callback`, when given, is the request's answer: it becomes
    // the pending one once the host took the request (a request still pending
    // then is answered false), or is answered false at once when the host was
    // not asked.
    void ShowAd(ADType adType, ADSpot adSpot, const std::string& mark, std::function<void(bool)> callback = nullptr);
    void CloseAd(ADType adType, ADSpot adSpot, const std::string& mark);
    // A long host toast when BuildSetting allows it. Host failures raise HostError.
    static void ShowToast(const std::string& info);
    void SetCallBack(std::function<void(bool)> callback);

    // What the host's ad callbacks say of an ad (its kind and placement), in
    // the order the host sent them; the answer message that follows them is
    // matched to the waiting request by it.
    void NoteAdEvent(const std::string& adType, const std::string& adSpot);
    // True, once, when the host reports closed a large native ad at `adSpot`
    // that the game itself asked it to close.
    bool TakeAskedLargeClose(ADSpot adSpot);

    // Host messages.
    void FinishAdvertisement();
    void FailAdvertisement();
    void AdGamePause() {}
    void AdGameResume() {}
    void ResetNativeLTimer() { _timerNativeL = 0; }

    // The XIAOMI rule's check on its own: refuses a limited kind within 30 s
    // of the last one let through.
    bool IsLimitAd(ADType adType);
    void Update_AdLimit();

    void onLateUpdate() override;

    // Forgets the cached host handles (tests install a fresh host each time;
    // the game keeps them for the life of the process).
    static void ResetHostHandles();

    bool isInit = false;
    std::function<void(bool)> adFinishCallBack;
    // The home panel sets it while it is shown.
    bool canLoopBanner = false;
    static constexpr float bannerTime = 37.0f;
    float bannerCT = 37.0f;

private:
    static constexpr float kLimitSeconds = 30.0f;
    static constexpr float kNativeLSeconds = 43.0f;

    void LoopNativeSUpdate(float deltaTime);
    void LoopNativeLUpdate(float deltaTime);
    // False (after logging why) when no host call may be made for the ad.
    bool MayShow(ADType adType, ADSpot adSpot, const std::string& mark);
    void Await(std::function<void(bool)> callback, std::optional<ADType> adType = std::nullopt,
               std::optional<ADSpot> adSpot = std::nullopt);
    void Answer(bool result, const char* message);

    static void EnsureActivity();
    static engine::HostObject& AdCaller();

    float _timerLimit = 100.0f;
    float _timerNativeL = 0.0f;
    // The answer of the request whose ad the host is being asked for right now.
    std::function<void(bool)>* _asking = nullptr;
    // The kind and placement of the waiting request (none given to SetCallBack).
    std::optional<ADType> _awaitingType;
    std::optional<ADSpot> _awaitingSpot;
    // The placement the host's callbacks named for an ad of the waiting kind
    // since the request was made or the last message came.
    std::optional<std::string> _answerSpot;
    // Placements whose large native ad the game asked the host to close and
    // whose close the host has not reported yet.
    std::vector<ADSpot> _largeClosesAsked;

    // Cached for the life of the game state.
    struct HostHandles {
        engine::HostClass androidJC;
        engine::HostObject androidJO;
        engine::HostClass adAndroidJC;
        engine::HostObject adAndroidJO;
        engine::HostClass Toast;
    };
    static HostHandles& hostHandles();
};
