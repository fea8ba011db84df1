#include "game/ui/PendingReward.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/gameplay/LevelService.h"

PendingReward::PendingReward(BasePanel* panel, ADSpot rewardSpot)
    : panel_(panel),
      opening_(panel->Openings()),
      level_(LevelService::Instance()->CurLevelGo()),
      hadLevel_(level_ != nullptr),
      rewardSpot_(rewardSpot) {}

bool PendingReward::StillDue() const {
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    // A level destroyed with none placed after it counts as replaced too.
    const bool levelReplaced = hadLevel_ ? !level_ || level_.get() != level : level != nullptr;
    const char* gone = nullptr;
    if (!panel_ || !panel_->m_IsShowing || panel_->Openings() != opening_) {
        gone = "its panel was closed";
    } else if (levelReplaced) {
        gone = "its level was replaced";
    }
    if (!gone) return true;
    engine::Log::warning(engine::format("The reward of {0} came after {1}; dropped", ToString(rewardSpot_), gone));
    return false;
}
