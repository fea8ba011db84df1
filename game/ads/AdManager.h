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
    // False when BuildSetting turns ads off (the host is then not asked),
    // else the host's answer for the placement. ADInterface asks it before
    // every ad it shows.
    bool IsEnable(ADSpot adSpot);

    // Answers `callback` false at once for a placement without an ad, true at
    // once when BuildSetting grants ads by default; otherwise ADInterface
    // shows the ad and answers the callback, exactly once: false at once when
    // the ad may not or cannot be shown, else with the host's outcome. A
    // request without a callback leaves a pending one alone. A table cell
    // that names no ad kind is logged as an error and ends the request with
    // no report and a false answer. `isAuto` has no effect.
    void ShowAD(ADSpot adSpot, std::function<void(bool)> callback = nullptr, bool isAuto = false);
    void CloseAD(ADType adType, ADSpot adSpot);
    // What a panel that asked for its placement's ad on opening closes as it
    // goes: the medium native ad and, when the placement's kind is the large
    // native ad, that one too (no later request would close it before the
    // next level).
    void ClosePanelAD(ADSpot adSpot);

    // SceneVideoAD on the win panel past level 9, else NoAd.
    ADType ChangeAdTypeByNeed(ADSpot adSpot);
};
