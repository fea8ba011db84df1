#pragma once
// The game's callback object for the host's ad SDK, implementing the host
// interface "com.ad.AdEventInterface". It logs every ad event, tracks whether
// the current ad earned its reward, answers a callback registered with it
// when the ad closes, and asks ADInterface for follow-up ads.
//
// The host may call it on any thread: the host-facing methods only queue the
// event, and AdEventPump runs the queue on the main thread early in the next
// frame. The public on* methods do the work and are main-thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/HostProxy.h"
#include "game/ads/HostCallbackQueue.h"

class AdEventInterface : public engine::HostProxy {
public:
    static constexpr const char* InterfaceName = "com.ad.AdEventInterface";
    static constexpr const char* HostClassName = "com.ad.AdEvent";

    AdEventInterface();

    static AdEventInterface* Instance();
    // Drops the instance (tests; the game keeps it for the life of the process).
    static void ResetInstance();

    // Registers the instance with the host's "com.ad.AdEvent". A failure is
    // dropped: the game then runs without host ad callbacks.
    void Init();
    void SetAdCallBack(std::function<void(bool)> callback);

    void onAdLoad(const std::string& adType, const std::string& adSpot);
    void onAdShow(const std::string& adType, const std::string& adSpot);
    void onUserReward(const std::string& adType, const std::string& adSpot);
    void onAdClose(const std::string& adType, const std::string& adSpot);
    // Raises ConfigValueError when either text names no member.
    void onAdShowFail(const std::string& adType, const std::string& adSpot);

    // Main thread: the host callbacks that arrived since the last call.
    void RunQueuedCallbacks() { queued_.runPending(); }
    size_t QueuedCallbackCount() const { return queued_.size(); }

    bool hasReward = false;
    std::function<void(bool)> adCallBack;

private:
    using Handler = void (AdEventInterface::*)(const std::string&, const std::string&);
    void bindQueued(const std::string& method, Handler handler);

    struct Stored {
        std::shared_ptr<AdEventInterface> instance;
    };
    static std::shared_ptr<AdEventInterface>& stored();
    HostCallbackQueue queued_;
};
