package com.cinch.player;

import com.ad.AdEventInterface;

/** The game's ad callbacks as the SDK sees them: each one handed to the page, in order. */
final class PageAdInterface implements AdEventInterface {
    private final PageRunner page;

    PageAdInterface(PageRunner page) {
        this.page = page;
    }

    @Override public void onAdLoad(String adType, String adSpot) { send("onAdLoad", adType, adSpot); }
    @Override public void onAdShow(String adType, String adSpot) { send("onAdShow", adType, adSpot); }
    @Override public void onUserReward(String adType, String adSpot) { send("onUserReward", adType, adSpot); }
    @Override public void onAdClose(String adType, String adSpot) { send("onAdClose", adType, adSpot); }
    @Override public void onAdShowFail(String adType, String adSpot) { send("onAdShowFail", adType, adSpot); }

    private void send(String method, String adType, String adSpot) {
        page.run(PageCall.callback(method, adType, adSpot));
    }
}
