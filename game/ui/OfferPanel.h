#pragma once
// The pattern the hint and skip panels share: count and report the panel
// being shown, the offer being taken and the reward being granted, ask for
// the placement's ad when opening, and close that placement's native ad when
// closing. A subclass names its counters, events, placements and
// reward.
#include "engine/ui/Button.h"
#include "game/ads/ADSpot.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/ui/BasePanel.h"

class OfferPanel : public BasePanel {
public:
    void OpenPanel() override;
    void ClosePanel() override;
    void BtnOnClick_Close() { ClosePanel(); }

    engine::Handle<engine::ui::Button> Btn_Close;

protected:
    struct Counter {
        int (*get)();
        void (*set)(int);
        CollectInfoEvent::EventType event;
    };
    struct Offer {
        Counter shown, taken, granted;
        ADSpot openSpot, rewardSpot;
    };
    virtual const Offer& offer() const = 0;
    virtual void GiveReward() = 0;

    void RegisterButtons(engine::ui::Button* offerButton);
    // The offer button's handler.
    void TakeOffer();

private:
    static void Count(const Counter& counter);
};
