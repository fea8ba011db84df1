#pragma once
// The skip offer: after a rewarded ad the level counts as won and the win
// panel opens over the home panel.
#include "game/ui/OfferPanel.h"

class UINextTipPanel : public OfferPanel {
public:
    void onCreate() override { RegisterButtons(Btn_Next); }
    void BtnOnClick_Next() { TakeOffer(); }

    engine::Handle<engine::ui::Button> Btn_Next;

protected:
    const Offer& offer() const override;
    void GiveReward() override;
};
