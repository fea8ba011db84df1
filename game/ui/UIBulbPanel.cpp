/*
 * Supplies what sets the hint offer apart: its show, click and finish counters with their events,
 * its two ad spots, and its reward.
 */
#include "game/ui/UIBulbPanel.h"

#include "game/data/PlayerData.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelService.h"

using EventType = CollectInfoEvent::EventType;

const OfferPanel::Offer& UIBulbPanel::offer() const {
    // Built on the first call and shared afterwards. The lambdas ask for PlayerData each time they
    // run, so no player pointer is kept.
    static const Offer hint{
        {[] { return PlayerData::Instance()->ADTipsShow(); }, [](int v) { PlayerData::Instance()->SetADTipsShow(v); },
         EventType::ADTipsShow},
        {[] { return PlayerData::Instance()->ADTipsClick(); }, [](int v) { PlayerData::Instance()->SetADTipsClick(v); },
         EventType::ADTipsClick},
        {[] { return PlayerData::Instance()->ADTipsFinish(); },
         [](int v) { PlayerData::Instance()->SetADTipsFinish(v); }, EventType::ADTipsFinish},
        ADSpot::UIOpenTipPanel,
        ADSpot::UseTip,
    };
    return hint;
}

void UIBulbPanel::GiveReward() {
    // Without a level controller the reward does nothing.
    if (LevelController* level = LevelService::Instance()->_levelController.get()) level->ShowBuckTX();
}
