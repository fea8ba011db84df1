#pragma once
// The panels' one entry point to ads: a placement is resolved to an ad kind
// through the ad table under the build's channel, reported to analytics, and
// either answered at once or handed to ADInterface. Main thread only.
#include <functional>

#include "game/ads/ADSpot.h"
#include "game/ads/ADType.h"
#include "game/framework/MonoSingletonBase.h"

class AdManager : public MonoSingletonBase<AdManager> {
public:
    void Init() override {}

    bool IsEnable(ADType, ADSpot) { return true; }
    // False when BuildSetting turns ads off (the host is then not asked).
    bool IsEnable(ADSpot adSpot);

    // Answers `callback` false at once for a placement without an ad, true at
    // once when BuildSetting grants ads by default; otherwise the callback (or
    // none) becomes ADInterface's pending answer, replacing what was pending,
    // and the host is asked to show the ad. A table cell that names no ad kind
    // is logged as an error and ends the request: no report, no answer.
    // `isAuto` has no effect.
    void ShowAD(ADSpot adSpot, std::function<void(bool)> callback = nullptr, bool isAuto = false);
    void CloseAD(ADType adType, ADSpot adSpot);

    // SceneVideoAD on the win panel past level 9, else NoAd.
    ADType ChangeAdTypeByNeed(ADSpot adSpot);
};
