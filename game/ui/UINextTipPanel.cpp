/*
 * Supplies the skip offer's counters, events and ad spots, and passes its reward to the home
 * panel.
 */
#include "game/ui/UINextTipPanel.h"

#include "game/data/PlayerData.h"
#include "game/ui/UIManage.h"

using EventType = CollectInfoEvent::EventType;

const OfferPanel::Offer& UINextTipPanel::offer() const {
    // One shared object, built on the first call; its lambdas look up PlayerData whenever they
    // run.
    static const Offer skip{
        {[] { return PlayerData::Instance()->ADSkipCurLevelShow(); },
         [](int v) { PlayerData::Instance()->SetADSkipCurLevelShow(v); }, EventType::ADSkipCurLevelShow},
        {[] { return PlayerData::Instance()->ADSkipCurLevelClick(); },
         [](int v) { PlayerData::Instance()->SetADSkipCurLevelClick(v); }, EventType::ADSkipCurLevelClick},
        {[] { return PlayerData::Instance()->ADSkipCurLevelFinish(); },
         [](int v) { PlayerData::Instance()->SetADSkipCurLevelFinish(v); }, EventType::ADSkipCurLevelFinish},
        ADSpot::UIOpenSkipPanel,
        ADSpot::SkipCurLevel,
    };
    return skip;
}

void UINextTipPanel::GiveReward() {
    // NextDo lives on the home panel because that panel owns the countdown to be stopped. Without
    // a home panel, Find logs the error and no level is skipped.
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "UINextTipPanel")) home->NextDo();
}
