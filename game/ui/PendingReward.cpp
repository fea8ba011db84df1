/*
 * Notes the level and its result flags when the ad is requested, and compares them with the
 * current ones when the answer comes.
 */
#include "game/ui/PendingReward.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/gameplay/LevelService.h"

PendingReward::PendingReward(ADSpot rewardSpot)
    : level_(LevelService::Instance()->CurLevelGo()),
      hadLevel_(level_ != nullptr),
      succeeded_(LevelService::Instance()->_isSucceed),
      failed_(LevelService::Instance()->_isFail),
      rewardSpot_(rewardSpot) {}

bool PendingReward::StillDue() const {
    const LevelService* levels = LevelService::Instance();
    engine::GameObject* level = levels->CurLevelGo();
    // A level destroyed with none placed after it counts as replaced too.
    const bool sameLevel = hadLevel_ ? level_ && level_.get() == level : level == nullptr;
    // Compared with the request, not with false: a reward asked for after a fail still pays while
    // that fail stands.
    const bool sameResult = levels->_isSucceed == succeeded_ && levels->_isFail == failed_;
    if (sameLevel && sameResult) return true;
    engine::Log::warning(engine::format("The reward of {0} came after its level was no longer in play ({1}); dropped",
                                        ToString(rewardSpot_), sameLevel ? "won or lost since" : "replaced"));
    return false;
}
