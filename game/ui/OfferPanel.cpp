#include "game/ui/OfferPanel.h"

#include <string>

#include "game/ads/AdManager.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelKey.h"
#include "game/ui/PendingReward.h"

void OfferPanel::RegisterButtons(engine::ui::Button* offerButton) {
    if (offerButton) offerButton->addClickListener([this] { TakeOffer(); });
    if (Btn_Close) Btn_Close->addClickListener([this] { BtnOnClick_Close(); });
}

void OfferPanel::Count(const Counter& counter) {
    counter.set(PlayerData::OneMore(counter.get()));
    EventHelperData data;
    data.val1 = std::to_string(counter.get());
    data.val2 = CurrentLevelKey();
    SendEventService::Instance()->TriggerEvent(counter.event, data);
}

void OfferPanel::OpenPanel() {
    BasePanel::OpenPanel();
    Count(offer().shown);
    AdManager::Instance()->ShowAD(offer().openSpot, nullptr, false);
}

void OfferPanel::ClosePanel() {
    BasePanel::ClosePanel();
    AdManager::Instance()->ClosePanelAD(offer().openSpot);
}

void OfferPanel::TakeOffer() {
    Count(offer().taken);
    // The answer may come at once or with a later host message; it pays as
    // long as its level is in play, also after the panel was closed (its
    // close work then runs again).
    engine::Handle<OfferPanel> self = this;
    AdManager::Instance()->ShowAD(
        offer().rewardSpot,
        [self, due = PendingReward(offer().rewardSpot)](bool isSuccess) {
            if (!isSuccess || !self || !due.StillDue()) return;
            Count(self->offer().granted);
            self->GiveReward();
            // A reward the player watched an ad for is kept at once.
            PlayerData::Instance()->SavePlayerData();
            self->ClosePanel();
        },
        false);
}
