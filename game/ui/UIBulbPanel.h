#pragma once
// The hint offer: after a rewarded ad the level's buckles blink in their
// hint colours.
#include "game/ui/OfferPanel.h"

class UIBulbPanel : public OfferPanel {
public:
    void onCreate() override { RegisterButtons(Btn_UseBulb); }
    void BtnOnClick_UseBulb() { TakeOffer(); }

    engine::Handle<engine::ui::Button> Btn_UseBulb;

protected:
    const Offer& offer() const override;
    void GiveReward() override;
};
